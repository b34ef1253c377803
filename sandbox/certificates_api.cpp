// The certificate area: the cluster's CA certificate as PEM, as a JKS
// truststore (older installations) or a PKCS #12 truststore (operator-based
// ones), and the client-authentication service that signs certificate
// requests for real with the sandbox's own CA.
#include "sandbox/cluster_ca.h"
#include "sandbox/sandbox.h"
#include "util/base64.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// A binary truststore when the client asks for bytes, the PEM text else.
Reply Download(const Request& req, const std::string& truststore) {
  ClusterCA& ca = ClusterCA::Get();
  Reply r;
  if (req.Header("Accept").find("application/octet-stream") != std::string::npos) {
    r.body = truststore;
    r.content_type = "application/octet-stream";
    r.headers.emplace_back("Truststore-Password", EncodeBase64Std(ca.TruststorePassword()));
    return r;
  }
  r.body = ca.Pem();
  r.content_type = "text/plain";
  return r;
}

Reply SignRequest(Sandbox& sb, const Request& req) {
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (!body.is_object() || !body.value("csrpem", nlohmann::json()).is_string()) {
    return sb.Error(400, codes::kInvalidRequest, "The body must hold \"apikey\" and \"csrpem\".");
  }
  const auto apikey = body.value("apikey", nlohmann::json());
  if (!apikey.is_string() || apikey.get<std::string>().empty()) {
    return sb.Error(401, codes::kUnauthorized, "An API key is required to sign a certificate request.");
  }
  std::string pem = ClusterCA::Get().Sign(body["csrpem"].get<std::string>());
  if (pem.empty()) return sb.Error(400, codes::kInvalidRequest, "The certificate request is not valid.");
  return Json(200, {{"certpem", pem}});
}

}  // namespace

void AddCertificateRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("GET", "/admin/certificates", Access::kToken,
        [](const Request& req) { return Download(req, ClusterCA::Get().P12()); });
  r.Add("GET", "/files/ca-certificates", Access::kToken,
        [](const Request& req) { return Download(req, ClusterCA::Get().Jks()); });
  // The client-authentication service is announced (node ports, routes) at
  // its own root, so its one operation sits at the root too.
  r.Add("POST", "/sign-csr", Access::kToken, [&sb](const Request& req) { return SignRequest(sb, req); });
}

}  // namespace lumora::sandbox
