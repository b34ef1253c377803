/*
 * Builds the Kafka user requests against the client's endpoint under strimzi/kafkauser and sends
 * each through CallService. Before sending, each request is logged as an equivalent curl command,
 * with the API key left as a placeholder and any body passed through MaskForLog. Get, ModifyUser
 * and Delete share UserEndpoint, which puts the name into a single path segment. Creation posts to
 * the separate strimzi/ui path. A body that fails to encode returns its error before anything is
 * logged or sent.
 */
#include "plugin/api/kafkausers/kafkausers.h"

#include "hostsdk/common/rest/request.h"
#include "plugin/api/exchange.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api::kafkausers {
namespace {

namespace rest = hostsdk::rest;

// The key is never substituted into this template, so the logged line never carries the
// credential; %s takes the endpoint.
constexpr const char* kCurlGet =
    "curl -k -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s";

// The name is encoded as one path segment, so a "/" in it cannot reach a deeper path. Both the
// encoded name, labelled by `what`, and the full endpoint are logged.
std::string UserEndpoint(const APIClient& client, const std::string& name, const char* what) {
  const std::string encoded = PathSegment(name);
  lmlog::Infof(std::string("Encoded ") + what + " : %s", encoded);
  const std::string endpoint = client.GetEndpoint() + "/strimzi/kafkauser/" + encoded;
  lmlog::Infof("Kafkauser API endpoint : %s", endpoint);
  return endpoint;
}

}  // namespace

Expected<ServiceAnswer> List(const APIClient& client) {
  const std::string endpoint = client.GetEndpoint() + "/strimzi/kafkauser";
  lmlog::Infof("Kafkauser API endpoint : %s", endpoint);
  lmlog::Infof(kCurlGet, endpoint);
  return CallService(client, rest::GetRequest(endpoint));
}

Expected<ServiceAnswer> Get(const APIClient& client, const std::string& name) {
  const std::string endpoint = UserEndpoint(client, name, "KafkaUser name to get");
  lmlog::Infof(kCurlGet, endpoint);
  return CallService(client, rest::GetRequest(endpoint));
}

Expected<ServiceAnswer> CreateWithConfig(const APIClient& client, const models::KafkauserWithConfig& user) {
  // Encoding comes first, so an encoding failure returns before anything is logged or sent.
  const Expected<std::string> body = EncodeRequestBody(user);
  if (!body) return body.error();
  const std::string endpoint = client.GetEndpoint() + "/strimzi/ui/kafkauser";
  lmlog::Infof("Kafkauser API endpoint : %s", endpoint);
  lmlog::Infof(
      "curl -k -X POST -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s --data '%s'",
      endpoint, MaskForLog(*body));
  return CallService(client, rest::PostRequest(endpoint).Body(*body));
}

Expected<ServiceAnswer> ModifyUser(const APIClient& client, const std::string& name,
                                          const std::string& authentication, const std::string& authorization_type,
                                          const std::vector<models::Acl>& acls) {
  // The patch is built from the arguments alone; nothing reads the user's current state first.
  models::KafkauserPatch patch;
  patch.Authentication = authentication;
  patch.Authorization.Type = authorization_type;
  patch.Authorization.Acls = acls;
  const Expected<std::string> body = EncodeRequestBody(patch);
  if (!body) return body.error();
  const std::string endpoint = UserEndpoint(client, name, "kafkauser name to modify");
  lmlog::Infof(
      "curl -k -X PATCH -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s --data '%s'",
      endpoint, MaskForLog(*body));
  return CallService(client, rest::PatchRequest(endpoint).Body(*body));
}

Expected<NoAnswer> Delete(const APIClient& client, const std::string& name) {
  const std::string endpoint = UserEndpoint(client, name, "kafkauser name to delete");
  lmlog::Infof("curl -k -X DELETE -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s",
               endpoint);
  // Success carries no body here, so there is nothing for DecodeAnswer to read.
  return CallServiceWithoutAnswer(client, rest::DeleteRequest(endpoint));
}

}  // namespace lumora::api::kafkausers
