/*
 * Asks the resource controller for the service instances of one catalog resource id and decodes
 * its JSON page into ServiceInstance records. NewRCAPIClient gives a REST client the host's HTTP
 * client and fixed default headers, then wraps it in the private ResourceControllerClient. Its
 * GetServiceInstances sends one GET and lets the client decode the body through the from_json
 * overloads below. The list decoder passes each element of "resources" to the single-instance
 * decoder. A missing field, or one of another JSON type, becomes an empty string or zero, while a
 * non-object throws.
 */
#include "plugin/api/public/rc_client.h"

#include <algorithm>

#include "hostsdk/authentication/transaction_id.h"
#include "hostsdk/common/rest/client.h"
#include "hostsdk/common/rest/request.h"
#include "plugin/api/client.h"
#include "plugin/api/common/api_error.h"
#include "plugin/version/version.h"

namespace lumora::api {
namespace {

// Gives the empty string when the key is absent or its value is not a JSON string, so {"name": 5}
// yields "" for "name" instead of throwing.
std::string TextOf(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

class ResourceControllerClient : public RCAPIClient {
 public:
  ResourceControllerClient(std::string endpoint, hostsdk::rest::Client client)
      : endpoint_(std::move(endpoint)), client_(std::move(client)) {}

  Expected<std::vector<ServiceInstance>> GetServiceInstances(const std::string& resource_id,
                                                             const std::string& name) override {
    auto request = hostsdk::rest::GetRequest(endpoint_ + "/v2/resource_instances");
    request.Query("resource_id", resource_id).Query("type", "service_instance");
    if (!name.empty()) request.Query("name", name);
    ServiceInstances answer;
    // The client fills `answer` from the body; a failed call comes back as reply's error, which
    // AnswerError turns into the plugin's error.
    const auto reply = client_.Do(request, &answer);
    if (!reply) return AnswerError(reply.error());
    // Only the first page's instances are returned; the page's next_url is decoded but no further
    // request is made.
    if (reply->status_code == 200) return std::move(answer.Instances);
    // Another success carries no instances; it fails as an empty error body.
    return MakeError(APIError{}.Error());
  }

 private:
  std::string endpoint_;
  hostsdk::rest::Client client_;
};

}  // namespace

void from_json(const nlohmann::json& j, ServiceInstance& s) {
  // A non-object throws the library's type_error 302, which fails the whole decode. "extensions"
  // is kept only as a non-empty object, so {} or a string leaves Extensions unset and Empty() can
  // still hold.
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a service instance must be an object", &j);
  s.GUID = TextOf(j, "guid");
  s.Name = TextOf(j, "name");
  s.ResourceID = TextOf(j, "resource_id");
  s.State = TextOf(j, "state");
  auto ext = j.find("extensions");
  if (ext != j.end() && ext->is_object() && !ext->empty()) s.Extensions = *ext;
}

void from_json(const nlohmann::json& j, ServiceInstances& s) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the instance list must be an object", &j);
  auto rows = j.find("rows_count");
  // Read only when it is an integer, so a missing key or a value such as 3.5 gives 0.
  s.RowCount = rows != j.end() && rows->is_number_integer() ? rows->get<int64_t>() : 0;
  auto next = j.find("next_url");
  if (next != j.end() && next->is_string()) s.NextUrl = next->get<std::string>();
  auto resources = j.find("resources");
  // Each element goes through the single-instance decoder, so one non-object element fails the
  // page. A missing or non-array "resources" leaves Instances empty.
  if (resources != j.end() && resources->is_array()) s.Instances = resources->get<std::vector<ServiceInstance>>();
}

void SortServiceInstancesByName(std::vector<ServiceInstance>& instances) {
  std::sort(instances.begin(), instances.end(),
            [](const ServiceInstance& a, const ServiceInstance& b) { return a.Name < b.Name; });
}

std::unique_ptr<RCAPIClient> NewRCAPIClient(hostsdk::PluginContext& context, const std::string& rc_endpoint) {
  hostsdk::rest::Client client;
  client.HTTPClient = NewHTTPClient(context);
  const std::string token = context.IAMToken();
  // The token is sent as the host gives it; no "Bearer " prefix is added here.
  if (!token.empty()) client.DefaultHeader.Set("Authorization", token);
  client.DefaultHeader.Set("User-Agent", version::UserAgent());
  // Read once here, so every request this client sends carries the same id.
  client.DefaultHeader.Set("Transaction-Id", hostsdk::authentication::GetTransactionID());
  return std::make_unique<ResourceControllerClient>(rc_endpoint, std::move(client));
}

}  // namespace lumora::api
