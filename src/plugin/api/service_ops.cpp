/*
 * Sends admin API calls for mirroring topic selection and connector configuration templates under
 * the client's endpoint. Reads go through FetchRecord and return only the list the service sent,
 * moved out of the decoded record. Writes encode a model with EncodeText and send it through
 * Exchange. The mirroring write reduces the exchange to a Status with ErrorOf, while the connector
 * calls decode the answer with FetchRecord.
 */
#include "plugin/api/service_ops.h"

#include "util/strings.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

Expected<models::List<std::string>> GetMirroringTopicSelection(const APIClient& client) {
  auto selection = FetchRecord<models::MirroringTopicSelection>(
      client, rest::GetRequest(client.GetEndpoint() + "/admin/mirroring/topic-selection"));
  if (!selection) return selection.error();
  // Moved out as a List, so the difference between an absent list and an empty one reaches the
  // caller unchanged.
  return std::move(selection->Includes);
}

Expected<models::List<std::string>> GetMirroringActiveTopics(const APIClient& client) {
  auto active = FetchRecord<models::MirroringActiveTopics>(
      client, rest::GetRequest(client.GetEndpoint() + "/admin/mirroring/active-topics"));
  if (!active) return active.error();
  return std::move(active->ActiveTopics);
}

Status PostMirroringTopicSelection(const APIClient& client, const std::string& names) {
  // For example, "a,b" gives the includes ["a","b"]. Only the exact empty text takes the
  // empty-list branch.
  const models::MirroringTopicSelection body{names.empty() ? std::vector<std::string>{} : Split(names, ',')};
  return ErrorOf(Exchange(client, rest::PostRequest(client.GetEndpoint() + "/admin/mirroring/topic-selection")
                                  .Body(models::EncodeText(body))));
}

Expected<models::KormConnectorConfigResponse> CreateKormSinkConfig(const APIClient& client,
                                                                   const models::KormConnectorConfigRequest& request) {
  // Sink and source send the same request record and expect the same response record; only the
  // path differs.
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
