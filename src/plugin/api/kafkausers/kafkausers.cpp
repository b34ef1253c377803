#include "plugin/api/kafkausers/kafkausers.h"

#include "hostsdk/common/rest/request.h"
#include "plugin/api/exchange.h"
#include "plugin/api/schemas/request_body.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api::kafkausers {
namespace {

namespace rest = hostsdk::rest;

constexpr const char* kCurlGet =
    "curl -k -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s";

std::string UserEndpoint(const APIClient& client, const std::string& name, const char* what) {
  const std::string encoded = PathSegment(name);
  lmlog::Infof(std::string("Encoded ") + what + " : %s", encoded);
  const std::string endpoint = client.GetEndpoint() + "/strimzi/kafkauser/" + encoded;
  lmlog::Infof("Kafkauser API endpoint : %s", endpoint);
  return endpoint;
}

}  // namespace

void List(const APIClient& client, Result& result) {
  const std::string endpoint = client.GetEndpoint() + "/strimzi/kafkauser";
  lmlog::Infof("Kafkauser API endpoint : %s", endpoint);
  lmlog::Infof(kCurlGet, endpoint);
  result.DoRequest(client, rest::GetRequest(endpoint));
}

void Get(const APIClient& client, Result& result, const std::string& name) {
  const std::string endpoint = UserEndpoint(client, name, "KafkaUser name to get");
  lmlog::Infof(kCurlGet, endpoint);
  result.DoRequest(client, rest::GetRequest(endpoint));
}

void CreateWithConfig(const APIClient& client, Result& result, const models::KafkauserWithConfig& user) {
  auto body = detail::EncodeBody(user, result);
  if (!body) return;
  const std::string endpoint = client.GetEndpoint() + "/strimzi/ui/kafkauser";
  lmlog::Infof("Kafkauser API endpoint : %s", endpoint);
  lmlog::Infof(
      "curl -k -X POST -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s --data '%s'",
      endpoint, MaskForLog(*body));
  result.DoRequest(client, rest::PostRequest(endpoint).Body(*body));
}

void ModifyUser(const APIClient& client, Result& result, const std::string& name,
                const std::string& authentication, const std::string& authorization_type,
                const std::vector<models::Acl>& acls) {
  models::KafkauserPatch patch;
  patch.Authentication = authentication;
  patch.Authorization.Type = authorization_type;
  patch.Authorization.Acls = acls;
  auto body = detail::EncodeBody(patch, result);
  if (!body) return;
  const std::string endpoint = UserEndpoint(client, name, "kafkauser name to modify");
  lmlog::Infof(
      "curl -k -X PATCH -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s --data '%s'",
      endpoint, MaskForLog(*body));
  result.DoRequest(client, rest::PatchRequest(endpoint).Body(*body));
}

void Delete(const APIClient& client, Result& result, const std::string& name) {
  const std::string endpoint = UserEndpoint(client, name, "kafkauser name to delete");
  lmlog::Infof("curl -k -X DELETE -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s",
               endpoint);
  result.DoRequest(client, rest::DeleteRequest(endpoint));
}

}  // namespace lumora::api::kafkausers
