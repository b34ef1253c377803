// Signing of client-authentication certificate requests.
#pragma once

#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Both the key and the PEM text are written even when empty, under the lowercase keys "apikey" and
// "csrpem".
struct SignCSRRequest {
  std::string Apikey;
  std::string CsrPem;
  bool operator==(const SignCSRRequest&) const = default;
};
LM_WIRE_RECORD(SignCSRRequest,
               Field("apikey", &R::Apikey),
               Field("csrpem", &R::CsrPem));

struct SignCSRResponse {
  // The signed certificate comes back as PEM text under "certpem".
  std::string CertPem;
  bool operator==(const SignCSRResponse&) const = default;
};
LM_WIRE_RECORD(SignCSRResponse, Field("certpem", &R::CertPem));

}  // namespace lumora::models
