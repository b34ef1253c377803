/*
 * Builds the admin API URLs for geo-replication destination clusters and their replicators.
 * Encodes request bodies with the wire codec and sends them through Exchange or Fetch. Reads
 * return Raw records, so raw-JSON mode can keep the body text. Writes whose reply is not read are
 * reduced to a Status by ErrorOf. Both calls that add a cluster end in the same POST to the
 * cluster collection.
 */
#include "plugin/api/geo_ops.h"

#include "util/strings.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

namespace {

std::string ClustersURL(const APIClient& client) {
  return client.GetEndpoint() + "/georeplication/destinationclusters";
}

// For example, destination "east" and replicator "r1" give
// <endpoint>/georeplication/destinationclusters/east/georeplicators/r1.
std::string ReplicatorURL(const APIClient& client, const std::string& destination, const std::string& replicator) {
  return ClustersURL(client) + "/" + PathSegment(destination) + "/georeplicators/" + PathSegment(replicator);
}

// The body arrives already encoded. In raw-JSON mode Fetch leaves the decoded record empty, so the
// id is empty and the text carries the answer.
Expected<CreatedId> PostCluster(const APIClient& client, std::string body, bool json) {
  auto created = Fetch<models::GeoClusterDetail>(client, rest::PostRequest(ClustersURL(client)).Body(std::move(body)),
                                                 json);
  if (!created) return created.error();
  return CreatedId{created->value.Id, std::move(created->text)};
}

}  // namespace

Expected<CreatedId> AddGeoCluster(const APIClient& client, const std::string& name, const std::string& api_address,
                                  const std::string& api_key, bool skip_ssl_validation, bool json) {
  const models::GeoClusterAdd body{name, api_address, api_key, skip_ssl_validation};
  return PostCluster(client, models::EncodeText(body), json);
}

Expected<CreatedId> AddGeoClusterConn(const APIClient& client, const models::GeoClusterAddConn& connection,
                                      bool /*unused*/, bool json) {
  return PostCluster(client, models::EncodeText(connection), json);
}

Expected<Raw<models::GeoClusters>> GeoClusters(const APIClient& client, bool json) {
  return Fetch<models::GeoClusters>(client, rest::GetRequest(ClustersURL(client)), json);
}

Expected<Raw<models::GeoClusterDetail>> GetGeoCluster(const APIClient& client, const std::string& name, bool json) {
  return Fetch<models::GeoClusterDetail>(client, rest::GetRequest(ClustersURL(client) + "/" + PathSegment(name)),
                                         json);
}

Expected<Raw<models::GeoClusterApiKeyResp>> GetGeoClusterApiKey(const APIClient& client, const std::string& name,
                                                                bool json) {
  const models::GeoClusterApiKeyReq body{name};
  // The cluster name travels in the POST body, not in the path, so it is not escaped here.
  return Fetch<models::GeoClusterApiKeyResp>(
      client, rest::PostRequest(client.GetEndpoint() + "/georeplication/apikey").Body(models::EncodeText(body)), json);
}

Expected<std::string> GetGeoClusterConn(const APIClient& client) {
  // The body is returned without decoding. Exchange only lets a 2xx answer through.
  Expected<hostsdk::http::Response> answer =
      Exchange(client, rest::GetRequest(client.GetEndpoint() + "/georeplication/cluster"));
  if (!answer) return answer.error();
  return std::move(answer->body);
}

Status RemoveGeoCluster(const APIClient& client, const std::string& name, bool force) {
  rest::Request request = rest::DeleteRequest(ClustersURL(client) + "/" + PathSegment(name));
  // The force query is added only when force is set; otherwise the DELETE carries no query.
  if (force) request.Query("force", "true");
  return ErrorOf(Exchange(client, request));
}

Expected<Raw<models::GeoReplicatorDetail>> CreateGeoReplicator(const APIClient& client,
                                                               const std::string& destination,
                                                               const std::string& topics,
                                                               const std::string& topic_prefix,
                                                               const std::string& initial_offset, bool json) {
  models::GeoReplicatorAdd body;
  // Topics is engaged before the loop, so the record carries a list even if Split yields no
  // pieces.
  body.Topics.emplace();
  // For example, "a,,b" gives three topics: "a", "" and "b".
  for (auto& name : Split(topics, ',')) body.Topics->push_back(models::GeoReplicatedTopic{std::move(name)});
  body.DestinationTopicPrefix = topic_prefix;
  body.InitialConsumerOffset = initial_offset;
  // Only the destination is escaped; the "/georeplicators" tail is fixed.
  const std::string url = ClustersURL(client) + "/" + PathSegment(destination) + "/georeplicators";
  return Fetch<models::GeoReplicatorDetail>(client, rest::PostRequest(url).Body(models::EncodeText(body)), json);
}

Status DeleteGeoReplicator(const APIClient& client, const std::string& destination, const std::string& replicator) {
  return ErrorOf(Exchange(client, rest::DeleteRequest(ReplicatorURL(client, destination, replicator))));
}

Status UpdateGeoReplicatorStatus(const APIClient& client, const std::string& destination,
                                 const std::string& replicator, const std::string& status) {
  const models::GeoReplicatorStatus body{status};
  // The new status goes as a JSON body in a PUT to the replicator's status subresource.
  return ErrorOf(Exchange(client, rest::PutRequest(ReplicatorURL(client, destination, replicator) + "/status")
                                  .Body(models::EncodeText(body))));
}

Status UpdateGeoReplicatorTopics(const APIClient& client, const std::string& destination,
                                 const std::string& replicator, const std::string& operation,
                                 const std::string& topics) {
  // The operation word and the split topic list go together in one body, sent as a PATCH to the
  // replicator's topics subresource.
  const models::GeoReplicatorTopicsUpdate body{operation, Split(topics, ',')};
  return ErrorOf(Exchange(client, rest::PatchRequest(ReplicatorURL(client, destination, replicator) + "/topics")
                                  .Body(models::EncodeText(body))));
}

}  // namespace lumora::api
