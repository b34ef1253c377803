// The certificate area of the admin service: the cluster's CA certificate
// and signing of client-authentication requests. Each operation fills the
// caller's Result and never prints.
#pragma once

#include <string>

#include "plugin/api/client.h"
#include "plugin/api/common/result.h"

namespace lumora::api::certificates {

// GET base/admin/certificates (operator-based) or base/files/ca-certificates;
// binary formats (jks, p12, any case) ask for application/octet-stream,
// others for text/plain. An empty base means the client's admin endpoint.
void Get(const APIClient& client, Result& result, const std::string& format, bool operator_based,
         const std::string& base = "");
// POST base/sign-csr with the API key and the request's PEM text.
void Sign(const APIClient& client, Result& result, const std::string& base, const std::string& api_key,
          const std::string& csr);

}  // namespace lumora::api::certificates
