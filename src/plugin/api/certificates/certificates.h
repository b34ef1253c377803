// The certificate area of the admin service: the cluster's CA certificate
// and signing of client-authentication requests. Operations never print.
#pragma once

#include <string>

#include "plugin/api/client.h"
#include "plugin/api/common/service_call.h"

namespace lumora::api::certificates {

// GET base/admin/certificates (operator-based) or base/files/ca-certificates;
// binary formats (jks, p12, any case) ask for application/octet-stream,
// others for text/plain. An empty base means the client's admin endpoint.
// The download is the answer's `bytes`, with its `header` (a truststore
// comes with its password there).
Expected<ServiceAnswer> Get(const APIClient& client, const std::string& format, bool operator_based,
                                   const std::string& base = "");
// POST base/sign-csr with the API key and the request's PEM text; the answer
// decodes into a SignCSRResponse.
Expected<ServiceAnswer> Sign(const APIClient& client, const std::string& base, const std::string& api_key,
                                    const std::string& csr);

}  // namespace lumora::api::certificates
