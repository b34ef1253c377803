/*
 * Fetches CA certificates and signs certificate requests: each function builds one REST request
 * and hands it to CallService, which returns the service's answer or an error.
 */
#include "plugin/api/certificates/certificates.h"

#include "hostsdk/common/rest/request.h"
#include "plugin/lmlog/lmlog.h"
#include "plugin/models/certificates.h"
#include "util/strings.h"

namespace lumora::api::certificates {

Expected<ServiceAnswer> Get(const APIClient& client, const std::string& format, bool operator_based,
                                   const std::string& base) {
  // An empty base falls back to the client's own endpoint, so callers pass a base only to reach
  // another service.
  const std::string root = base.empty() ? client.GetEndpoint() : base;
  const std::string endpoint = root + (operator_based ? "/admin/certificates" : "/files/ca-certificates");
  const std::string kind = Lower(format);
  // The format is compared in lower case, so "JKS" or "P12" ask for binary bytes, while any other
  // format, "PEM" for example, asks for text.
  const std::string accept = kind == "jks" || kind == "p12" ? "application/octet-stream" : "text/plain";
  lmlog::Infof("Certificates API endpoint : %s", endpoint);
  lmlog::Infof("curl -k -H \"Accept: %s\" %s", accept, endpoint);
  return CallService(client, hostsdk::rest::GetRequest(endpoint).Set("Accept", accept));
}

Expected<ServiceAnswer> Sign(const APIClient& client, const std::string& base, const std::string& api_key,
                                    const std::string& csr) {
  const models::SignCSRRequest request{api_key, csr};
  const Expected<std::string> body = EncodeRequestBody(request);
  // An encoding failure is returned before any request is sent.
  if (!body) return body.error();
  return CallService(client, hostsdk::rest::PostRequest(base + "/sign-csr")
                                 .Set("Content-Type", "application/json")
                                 .Set("Accept", "application/json")
                                 .Body(*body));
}

}  // namespace lumora::api::certificates
