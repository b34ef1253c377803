/*
 * Builds and sends the admin API's topic requests under the client's endpoint, escaping each topic
 * name as one path segment. Listing and reading are split into a request builder and a decoder
 * (TopicsRequest with TopicsPageOf, GetTopicRequest), so several can be sent together. Topics and
 * GetTopic send one request and decode its answer. Writes fill a model record, leave out empty
 * maps, encode it with EncodeText and reduce the exchange to a Status with ErrorOf.
 */
#include "plugin/api/topics_ops.h"

#include "plugin/api/client_helpers.h"
#include "plugin/api/exchange.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

namespace {

std::string TopicURL(const APIClient& client, const std::string& name) {
  // Shared by read, update, partition, record-deletion and delete calls, so all of them escape the
  // name the same way.
  return client.GetEndpoint() + "/admin/topics/" + PathSegment(name);
}

}  // namespace

rest::Request TopicsRequest(const APIClient& client, bool json, bool include_internal, const std::string& filter,
                            int64_t page) {
  rest::Request request = rest::GetRequest(client.GetEndpoint() + "/admin/topics");
  if (!filter.empty()) request.Query("topic_filter", filter);
  if (include_internal) request.Query("include_internal", "true");
  // For example, page 3 in raw-JSON mode sends page=3&per_page=1000, and outside it sends only
  // page=3. Page 0 or below sends neither.
  if (page > 0) {
    request.Query("page", std::to_string(page));
    if (json) request.Query("per_page", "1000");
  }
  // Added to every listing request, after any other query.
  request.Query("mode", "cli");
  return request;
}

Expected<TopicsPage> TopicsPageOf(Expected<hostsdk::http::Response> answer, bool json) {
  if (!answer) return answer.error();
  Expected<Raw<models::Topics>> raw = DecodeRaw<models::Topics>(*answer, json);
  if (!raw) return raw.error();
  // next comes from the answer's Link header through NextPageNumber (0 when none). pages starts at
  // 1.
  TopicsPage page{std::move(raw->value), 1, std::move(raw->text), NextPageNumber(*answer)};
  // Only outside raw-JSON mode is the total page count read from the answer; in raw-JSON mode it
  // stays 1.
  if (!json) page.pages = TotalPagesCount(&*answer);
  return page;
}

Expected<TopicsPage> Topics(const APIClient& client, bool json, bool include_internal,
                            const std::string& filter, int64_t page) {
  return TopicsPageOf(Exchange(client, TopicsRequest(client, json, include_internal, filter, page)), json);
}

rest::Request GetTopicRequest(const APIClient& client, const std::string& name) {
  // In mode "cli" the admin path gets ?mode=cli added to its text; any other mode reads the
  // console's /ui/topics path.
  const std::string url = client.Mode() == "cli" ? TopicURL(client, name) + "?mode=cli"
                                                 : client.GetEndpoint() + "/ui/topics/" + PathSegment(name);
  return rest::GetRequest(url);
}

Expected<Raw<models::TopicDetail>> GetTopic(const APIClient& client, const std::string& name, bool json) {
  Expected<hostsdk::http::Response> answer = Exchange(client, GetTopicRequest(client, name));
  if (!answer) return answer.error();
  return DecodeRaw<models::TopicDetail>(*answer, json);
}

Status CreateTopic(const APIClient& client, const std::string& name, int64_t partitions,
                   int64_t replication_factor, const std::map<std::string, std::string>& configs) {
  models::TopicDetail body;
  body.Name = name;
  body.PartitionCount = partitions;
  body.ReplicationFactor = replication_factor;
  // The counts are always copied into the body. Only the config map is left unset when empty.
  if (!configs.empty()) body.Configs = SortedConfigDetails(configs);
  return ErrorOf(Exchange(client, rest::PostRequest(client.GetEndpoint() + "/admin/topics")
                                  .Body(models::EncodeText(body))));
}

Status UpdateTopic(const APIClient& client, const std::string& name,
                   const std::map<std::string, std::string>& configs, bool reset) {
  models::TopicUpdate body;
  // With an empty map no configs are set, so `reset` has no effect.
  if (!configs.empty()) body.Configs = SortedConfigUpdateDetails(configs, reset);
  return ErrorOf(Exchange(client, rest::PatchRequest(TopicURL(client, name)).Body(models::EncodeText(body))));
}

Status SetTopicPartitions(const APIClient& client, const std::string& name, int64_t partitions,
                          const std::map<int64_t, std::vector<int64_t>>& assignments) {
  models::TopicUpdate body;
  body.PartitionCount = partitions;
  // Assignments are keyed by partition number and passed in the std::map's ascending key order.
  if (!assignments.empty()) body.ReplicaAssignments = ReplicaAssignments(assignments);
  return ErrorOf(Exchange(client, rest::PatchRequest(TopicURL(client, name)).Body(models::EncodeText(body))));
}

Status DeleteRecordsTopic(const APIClient& client, const std::string& name,
                          const std::map<int64_t, int64_t>& offsets) {
  models::TopicDeleteRecords body;
  // The offsets travel as a DELETE body on the topic's /records path; the topic itself is not
  // deleted.
  if (!offsets.empty()) body.RecordsToDelete = SortedPartitionOffsets(offsets);
  return ErrorOf(
      Exchange(client, rest::DeleteRequest(TopicURL(client, name) + "/records").Body(models::EncodeText(body))));
}

Status DeleteTopic(const APIClient& client, const std::string& name) {
  return ErrorOf(Exchange(client, rest::DeleteRequest(TopicURL(client, name))));
}

}  // namespace lumora::api
