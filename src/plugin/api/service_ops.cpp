#include "plugin/api/service_ops.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

Expected<std::vector<std::string>> GetMirroringTopicSelection(const APIClient& client) {
  auto selection = FetchRecord<models::MirroringTopicSelection>(
      client, rest::GetRequest(client.GetEndpoint() + "/admin/mirroring/topic-selection"));
  if (!selection) return selection.error();
  return selection->Includes.value_or(std::vector<std::string>{});
}

Expected<std::vector<std::string>> GetMirroringActiveTopics(const APIClient& client) {
  auto active = FetchRecord<models::MirroringActiveTopics>(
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
  return FetchRecord<models::KormConnectorConfigResponse>(
      client, rest::PostRequest(client.GetEndpoint() + "/admin/connectors/kormsink").Body(models::EncodeText(request)));
}

Expected<models::KormConnectorConfigResponse> CreateKormSourceConfig(
    const APIClient& client, const models::KormConnectorConfigRequest& request) {
  return FetchRecord<models::KormConnectorConfigResponse>(
      client,
      rest::PostRequest(client.GetEndpoint() + "/admin/connectors/kormsource").Body(models::EncodeText(request)));
}

}  // namespace lumora::api
