/*
 * Admin operations on the cluster, its brokers, entity configurations and health, each sent as one
 * REST request. Reads go through Fetch with the caller's json flag. Updates encode a configuration
 * record and send it through Patch, which keeps only the error. GetStatus works differently: it
 * asks /liveness first, falls back to /status on a kept 404, and reads a possibly empty body
 * itself.
 */
#include "plugin/api/cluster_ops.h"

#include "plugin/api/client_helpers.h"
#include "plugin/api/common/api_error.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

namespace {

template <class Record>
std::string ConfigsBody(const ConfigMap& configs, bool reset) {
  Record record;
  // An empty map leaves Configs at the record's default instead of filling it with an empty list
  // built here.
  if (!configs.empty()) record.Configs = SortedConfigUpdateDetails(configs, reset);
  return models::EncodeText(record);
}

// One health question. A refusal that carried an error body stays an
// answer, for the fallback to read its status and the check to report it;
// any other refusal ends the check.
Expected<hostsdk::http::Response> AskHealth(const APIClient& client, const std::string& path) {
  Expected<hostsdk::http::Response> answer = client.GetClient().Send({}, rest::GetRequest(client.GetEndpoint() + path));
  // A transport failure or a 2xx answer is returned unchanged.
  if (!answer || rest::IsSuccess(*answer)) return answer;
  const RefusalBody read = ReadRefusal(answer->body);
  // A 404 whose body is {"error_code":404,"message":"not found"} is kept as an answer, so
  // GetStatus sees the 404 and tries /status. A 404 with a non-JSON body becomes the ErrorResponse
  // error instead, and no fallback is tried.
  if (read.whole || read.api_error.Present()) return answer;
  return rest::ErrorResponse(*answer);
}

Status Patch(const APIClient& client, const std::string& url, std::string body) {
  // Only the exchange's error reaches the caller; any answer body is dropped.
  return ErrorOf(Exchange(client, rest::PatchRequest(url).Body(std::move(body))));
}

}  // namespace

Expected<Raw<models::ClusterDetail>> GetCluster(const APIClient& client, bool json) {
  // GetCluster and GetClusterConfig read the same /admin/cluster answer and decode it into
  // different records.
  return Fetch<models::ClusterDetail>(client, rest::GetRequest(client.GetEndpoint() + "/admin/cluster"), json);
}

Expected<Raw<models::ClusterConfigs>> GetClusterConfig(const APIClient& client, bool json) {
  return Fetch<models::ClusterConfigs>(client, rest::GetRequest(client.GetEndpoint() + "/admin/cluster"), json);
}

Status UpdateClusterConfig(const APIClient& client, const ConfigMap& configs, bool reset) {
  return Patch(client, client.GetEndpoint() + "/admin/cluster",
               ConfigsBody<models::ClusterConfigsUpdate>(configs, reset));
}

Status UpdateStaticClusterConfig(const APIClient& client, const ConfigMap& configs, bool reset) {
  // This sends the same record shape as UpdateClusterConfig, but to the platform's cluster
  // configmap path.
  return Patch(client, client.GetEndpoint() + "/kubernetes/configmap/cluster",
               ConfigsBody<models::ClusterConfigsUpdate>(configs, reset));
}

rest::Request GetBrokerRequest(const APIClient& client, int64_t broker_id) {
  return rest::GetRequest(client.GetEndpoint() + "/admin/brokers/" + std::to_string(broker_id));
}

Expected<Raw<models::BrokerDetail>> GetBroker(const APIClient& client, int64_t broker_id, bool json) {
  return Fetch<models::BrokerDetail>(client, GetBrokerRequest(client, broker_id), json);
}

Expected<Raw<models::BrokerConfigs>> GetBrokerConfig(const APIClient& client, int64_t broker_id,
                                                     const std::string& filter, bool verbose, bool json) {
  rest::Request request = rest::GetRequest(BrokerConfigEndpoint(client, broker_id, verbose));
  // An empty filter sends no config_filter parameter at all.
  if (!filter.empty()) request.Query("config_filter", filter);
  return Fetch<models::BrokerConfigs>(client, request, json);
}

Status UpdateBrokerConfig(const APIClient& client, int64_t broker_id, const ConfigMap& configs, bool reset) {
  return Patch(client, client.GetEndpoint() + "/admin/brokers/" + std::to_string(broker_id),
               ConfigsBody<models::BrokerConfigsUpdate>(configs, reset));
}

Expected<Raw<models::EntityConfigs>> GetEntityConfig(const APIClient& client, const EntityPath& entity,
                                                     bool json) {
  return Fetch<models::EntityConfigs>(client, rest::GetRequest(EntityConfigEndpoint(client, entity)), json);
}

Status UpdateEntityConfig(const APIClient& client, const EntityPath& entity, const ConfigMap& configs,
                          bool reset) {
  // The entity endpoint takes the bare list, without a wrapping record.
  const models::List<models::ConfigUpdateDetail> list = SortedConfigUpdateDetails(configs, reset);
  return Patch(client, PatchEntityConfigEndpoint(client, entity), models::EncodeText(list));
}

Expected<models::Status> GetStatus(const APIClient& client) {
  Expected<hostsdk::http::Response> answer = AskHealth(client, "/liveness");
  // The fallback happens only on a 404 that AskHealth kept as an answer, meaning one with an error
  // body. A refusal from either path is handled below.
  if (answer && answer->status_code == 404) answer = AskHealth(client, "/status");
  if (!answer) return answer.error();
  // A refusal that AskHealth kept is turned into the service's error text by AnswerError.
  if (!rest::IsSuccess(*answer)) return AnswerError(rest::ErrorResponse(*answer));
  // A health answer may say nothing; its status code speaks for it then.
  const std::optional<std::string_view> body = AdminBody(answer->body);
  // A body of nothing but white space gives a default Status, instead of the "empty response body"
  // failure that DecodeBody would return.
  Expected<models::Status> status = body ? DecodeBody<models::Status>(body) : models::Status{};
  // For an empty 200 answer, Status becomes "200".
  if (status && status->Status.empty()) status->Status = std::to_string(answer->status_code);
  return status;
}

}  // namespace lumora::api
