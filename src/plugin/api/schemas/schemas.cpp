/*
 * Builds the schema registry's REST requests under the client's schema registry endpoint and sends
 * them through CallService, which hands back the registry's answer. Each write encodes its body
 * first and returns the encoding error before anything is logged or sent. It then logs the
 * endpoint and a curl line that names the key only as a placeholder, with the body masked by
 * MaskForLog. Every name and version goes through PathSegment, so each stays one path segment.
 * ListRequest builds List's request without sending it, so reads can be batched.
 */
#include "plugin/api/schemas/schemas.h"

#include "hostsdk/common/rest/request.h"
#include "plugin/api/exchange.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api::schemas {
namespace {

namespace rest = hostsdk::rest;

// The command lines in the log are for a user to repeat by hand: they name
// the key only as a placeholder and mask secrets in the body.
void LogPost(const std::string& endpoint, bool verify, const std::string& body) {
  // The logged URL carries the same verify flag that the POST sends as its query parameter.
  lmlog::Infof(
      "curl -k -X POST -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s?verify=%t --data '%s'",
      endpoint, verify, MaskForLog(body));
}

// Names and versions come from the command line or from an archive: each is
// one path segment, so "a/b" with a version reaches the same schema as "a/b"
// without one, and no name can climb to another resource.
std::string SchemaPath(const APIClient& client, const std::string& name, const std::string& version,
                       const char* what) {
  const std::string encoded = PathSegment(name);
  // The versioned path is built without a log line here. The name-only path logs the encoded name,
  // with `what` ("modify" or "delete") in the message.
  if (!version.empty()) {
    return client.GetSchemaRegEndpoint() + "/schemas/" + encoded + "/versions/" + PathSegment(version);
  }
  lmlog::Infof(std::string("Encoded schema name to ") + what + " : %s", encoded);
  return client.GetSchemaRegEndpoint() + "/schemas/" + encoded;
}

}  // namespace

Expected<ServiceAnswer> List(const APIClient& client, const std::string& name, const std::string& version) {
  return CallService(client, ListRequest(client, name, version));
}

rest::Request ListRequest(const APIClient& client, const std::string& name, const std::string& version) {
  std::string endpoint = client.GetSchemaRegEndpoint() + "/schemas";
  // With an empty name the version is ignored even when given: name "" with version "2" still asks
  // for /schemas.
  if (!name.empty()) {
    // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
    endpoint.append("/").append(PathSegment(name));
    if (!version.empty()) endpoint += "/versions/" + PathSegment(version);
  }
  lmlog::Infof("Schemas API endpoint : %s", endpoint);
  lmlog::Infof("curl -k -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s", endpoint);
  return rest::GetRequest(endpoint);
}

Expected<ServiceAnswer> Create(const APIClient& client, const models::NewSchema& schema, bool verify) {
  const std::string endpoint = client.GetSchemaRegEndpoint() + "/schemas";
  // Encoding comes before the endpoint log, so a record that cannot be encoded leaves no curl line
  // for a request that was never sent.
  const Expected<std::string> body = EncodeRequestBody(schema);
  if (!body) return body.error();
  lmlog::Infof("Schemas API endpoint : %s", endpoint);
  LogPost(endpoint, verify, *body);
  return CallService(client, rest::PostRequest(endpoint).Query("verify", verify ? "true" : "false").Body(*body));
}

Expected<ServiceAnswer> NewVersion(const APIClient& client, const models::NewSchema& schema, bool verify) {
  const std::string endpoint = client.GetSchemaRegEndpoint() + "/schemas/" + PathSegment(schema.Name) + "/versions";
  // The body carries only these five fields of the schema. The name travels in the path instead.
  models::NewSchemaVersion version;
  version.Version = schema.Version;
  version.Definition = schema.Definition;
  version.VersionID = schema.VersionID;
  version.VersionEnabled = schema.VersionEnabled;
  version.VersionState = schema.VersionState;
  const Expected<std::string> body = EncodeRequestBody(version);
  if (!body) return body.error();
  lmlog::Infof("Schema API endpoint : %s", endpoint);
  LogPost(endpoint, verify, *body);
  return CallService(client, rest::PostRequest(endpoint).Query("verify", verify ? "true" : "false").Body(*body));
}

Expected<ServiceAnswer> Modify(const APIClient& client, const std::string& name, const std::string& version,
                                      const std::vector<models::SchemaModification>& modifications) {
  // Encoded before SchemaPath is called, so a failed encoding also skips SchemaPath's log line.
  const Expected<std::string> body = EncodeRequestBody(modifications);
  if (!body) return body.error();
  const std::string endpoint = SchemaPath(client, name, version, "modify");
  lmlog::Infof("Schemas API endpoint : %s", endpoint);
  lmlog::Infof(
      "curl -k -X PATCH -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s --data '%s'",
      endpoint, MaskForLog(*body));
  // Unlike Create and NewVersion, this PATCH has no verify query.
  return CallService(client, rest::PatchRequest(endpoint).Body(*body));
}

Expected<NoAnswer> Delete(const APIClient& client, const std::string& name, const std::string& version) {
  const std::string endpoint = SchemaPath(client, name, version, "delete");
  lmlog::Infof("Schemas API endpoint : %s", endpoint);
  lmlog::Infof("curl -k -X DELETE -H \"Accept:application/json\" -H \"Authorization:Bearer <api key>\" %s",
               endpoint);
  // A delete expects no body back, so the result holds NoAnswer instead of the registry's text.
  return CallServiceWithoutAnswer(client, rest::DeleteRequest(endpoint));
}

}  // namespace lumora::api::schemas
