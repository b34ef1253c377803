#include "plugin/api/cluster_ops.h"

#include "plugin/api/client_helpers.h"
#include "plugin/api/common/api_error.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

namespace {

template <class Record>
std::string ConfigsBody(const ConfigMap& configs, bool reset) {
  Record record;
  if (!configs.empty()) record.Configs = SortedConfigUpdateDetails(configs, reset);
  return models::EncodeText(record);
}

Status Patch(const APIClient& client, const std::string& url, std::string body) {
  return Exchange(client, rest::PatchRequest(url).Body(std::move(body))).error;
}

}  // namespace

Expected<Raw<models::ClusterDetail>> GetCluster(const APIClient& client, bool json) {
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
  return Patch(client, client.GetEndpoint() + "/kubernetes/configmap/cluster",
               ConfigsBody<models::ClusterConfigsUpdate>(configs, reset));
}

Expected<Raw<models::BrokerDetail>> GetBroker(const APIClient& client, int64_t broker_id, bool json) {
  return Fetch<models::BrokerDetail>(
      client, rest::GetRequest(client.GetEndpoint() + "/admin/brokers/" + std::to_string(broker_id)), json);
}

Expected<Raw<models::BrokerConfigs>> GetBrokerConfig(const APIClient& client, int64_t broker_id,
                                                     const std::string& filter, bool verbose, bool json) {
  rest::Request request = rest::GetRequest(BrokerConfigEndpoint(client, broker_id, verbose));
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

StatusAnswer GetStatus(const APIClient& client) {
  StatusAnswer result;
  auto ask = [&](const std::string& path, APIError& api_error, rest::Reply& reply) -> bool {
    rest::ByteBuffer body;
    reply = client.GetClient().Do(rest::GetRequest(client.GetEndpoint() + path), &body, &api_error);
    if (reply.error && !api_error.Present()) {
      result.error = reply.error;
      return false;
    }
    if (!api_error.Present() && body.data.find_first_not_of(" \t\r\n") != std::string::npos) {
      Expected<models::Status> status = models::DecodeText<models::Status>(body.data);
      if (!status) {
        result.error = status.error();
        return false;
      }
      result.status = std::move(status.value());
    }
    return true;
  };
  APIError api_error;
  rest::Reply reply;
  if (!ask("/liveness", api_error, reply)) return result;
  if (reply.response && reply.response->status_code == 404) {
    api_error = APIError{};
    if (!ask("/status", api_error, reply)) return result;
  }
  if (result.status.Status.empty() && reply.response) {
    result.status.Status = std::to_string(reply.response->status_code);
  }
  result.error = AnswerError(api_error, reply);
  return result;
}

}  // namespace lumora::api
