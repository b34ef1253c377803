#include "plugin/api/service_ops.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

namespace {

template <class T>
Expected<T> Get(const APIClient& client, const rest::Request& request) {
  auto answer = Fetch<T>(client, request, false);
  if (!answer) return answer.error();
  return std::move(answer->value);
}

template <class T>
Expected<T> IAMListing(const APIClient& client, const std::string& url, const std::string& bound_to, int64_t page,
                       int64_t page_size) {
  rest::Request request = rest::GetRequest(url);
  request.Query("boundTo", bound_to).Query("currentpage", std::to_string(page)).Query("pagesize",
                                                                                      std::to_string(page_size));
  return Get<T>(client, request);
}

}  // namespace

Expected<std::vector<std::string>> GetMirroringTopicSelection(const APIClient& client) {
  auto selection = Get<models::MirroringTopicSelection>(
      client, rest::GetRequest(client.GetEndpoint() + "/admin/mirroring/topic-selection"));
  if (!selection) return selection.error();
  return selection->Includes.value_or(std::vector<std::string>{});
}

Expected<std::vector<std::string>> GetMirroringActiveTopics(const APIClient& client) {
  auto active = Get<models::MirroringActiveTopics>(
      client, rest::GetRequest(client.GetEndpoint() + "/admin/mirroring/active-topics"));
  if (!active) return active.error();
  return active->ActiveTopics.value_or(std::vector<std::string>{});
}

Status PostMirroringTopicSelection(const APIClient& client, const std::string& names) {
  const models::MirroringTopicSelection body{SplitCommas(names)};
  return Exchange(client, rest::PostRequest(client.GetEndpoint() + "/admin/mirroring/topic-selection")
                              .Body(models::EncodeText(body)))
      .error;
}

Expected<models::KormConnectorConfigResponse> CreateKormSinkConfig(const APIClient& client,
                                                                   const models::KormConnectorConfigRequest& request) {
  return Get<models::KormConnectorConfigResponse>(
      client, rest::PostRequest(client.GetEndpoint() + "/admin/connectors/kormsink").Body(models::EncodeText(request)));
}

Expected<models::KormConnectorConfigResponse> CreateKormSourceConfig(
    const APIClient& client, const models::KormConnectorConfigRequest& request) {
  return Get<models::KormConnectorConfigResponse>(
      client,
      rest::PostRequest(client.GetEndpoint() + "/admin/connectors/kormsource").Body(models::EncodeText(request)));
}

Expected<models::IAMServiceIDsResponse> GetIAMServiceIDs(const APIClient& client, const std::string& base,
                                                         const std::string& bound_to, int64_t page,
                                                         int64_t page_size) {
  return IAMListing<models::IAMServiceIDsResponse>(client, base + "/iam-token/serviceids", bound_to, page, page_size);
}

Expected<models::IAMServiceAPIKeysResponse> GetIAMServiceAPIKeys(const APIClient& client, const std::string& base,
                                                                 const std::string& bound_to, int64_t page,
                                                                 int64_t page_size) {
  return IAMListing<models::IAMServiceAPIKeysResponse>(client, base + "/iam-token/apikeys", bound_to, page,
                                                       page_size);
}

Expected<models::IAMServiceIDDetail> GetIAMServiceID(const APIClient& client, const std::string& base,
                                                     const std::string& service_id) {
  return Get<models::IAMServiceIDDetail>(
      client, rest::GetRequest(base + "/iam-token/serviceids/" + PathSegment(service_id)));
}

Expected<models::IAMServicePoliciesResponse> GetIAMServicePolicies(const APIClient& client, const std::string& base,
                                                                   const std::string& account_id,
                                                                   const std::string& service_id) {
  // The scope is itself an escaped path ("n/{account}") escaped once more.
  const std::string url = base + "/iam-pap/acms/v1/scopes/n%252f" + PathSegment(account_id) + "/service_ids/iam-" +
                          PathSegment(service_id) + "/policies";
  return Get<models::IAMServicePoliciesResponse>(client, rest::GetRequest(url));
}

}  // namespace lumora::api
