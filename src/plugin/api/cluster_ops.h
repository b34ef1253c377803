// Admin API operations on the cluster, its brokers, entity configurations
// and the service's health.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugin/api/exchange.h"
#include "plugin/models/cluster.h"

namespace lumora::api {

using ConfigMap = std::map<std::string, std::string>;
// Each group is an entity type followed by its name, e.g. {{"users", "alice"}}.
using EntityPath = std::vector<std::vector<std::string>>;

Expected<Raw<models::ClusterDetail>> GetCluster(const APIClient& client, bool json);
Expected<Raw<models::ClusterConfigs>> GetClusterConfig(const APIClient& client, bool json);
Status UpdateClusterConfig(const APIClient& client, const ConfigMap& configs, bool reset);
// The configuration the cluster starts with, kept by the platform.
Status UpdateStaticClusterConfig(const APIClient& client, const ConfigMap& configs, bool reset);

Expected<Raw<models::BrokerDetail>> GetBroker(const APIClient& client, int64_t broker_id, bool json);
// The request GetBroker sends, for reads sent together (ExchangeAll).
hostsdk::rest::Request GetBrokerRequest(const APIClient& client, int64_t broker_id);
Expected<Raw<models::BrokerConfigs>> GetBrokerConfig(const APIClient& client, int64_t broker_id,
                                                     const std::string& filter, bool verbose, bool json);
Status UpdateBrokerConfig(const APIClient& client, int64_t broker_id, const ConfigMap& configs, bool reset);

Expected<Raw<models::EntityConfigs>> GetEntityConfig(const APIClient& client, const EntityPath& entity,
                                                     bool json);
Status UpdateEntityConfig(const APIClient& client, const EntityPath& entity, const ConfigMap& configs,
                          bool reset);

// GET /liveness; an instance without it (404 with an error body) is asked
// for /status instead. A health answer without a status says its HTTP
// status code.
Expected<models::Status> GetStatus(const APIClient& client);

}  // namespace lumora::api
