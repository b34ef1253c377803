// Admin API operations on geo-replication: destination clusters and their
// replicators. Cluster and replicator names are escaped as path segments.
#pragma once

#include <string>

#include "plugin/api/exchange.h"
#include "plugin/models/georeplication.h"

namespace lumora::api {

// The created cluster's id (empty in raw-JSON mode) and the raw body.
struct CreatedId {
  std::string id;
  std::string text;
};

Expected<CreatedId> AddGeoCluster(const APIClient& client, const std::string& name, const std::string& api_address,
                                  const std::string& api_key, bool skip_ssl_validation, bool json);
// The second argument is accepted for callers' symmetry and not used.
Expected<CreatedId> AddGeoClusterConn(const APIClient& client, const models::GeoClusterAddConn& connection,
                                      bool unused, bool json);
Expected<Raw<models::GeoClusters>> GeoClusters(const APIClient& client, bool json);
Expected<Raw<models::GeoClusterDetail>> GetGeoCluster(const APIClient& client, const std::string& name, bool json);
Expected<Raw<models::GeoClusterApiKeyResp>> GetGeoClusterApiKey(const APIClient& client, const std::string& name,
                                                                bool json);
// This cluster's connection description, the answer body as it came.
Expected<std::string> GetGeoClusterConn(const APIClient& client);
Status RemoveGeoCluster(const APIClient& client, const std::string& name, bool force);

// `topics` is split at every comma, empty pieces kept.
Expected<Raw<models::GeoReplicatorDetail>> CreateGeoReplicator(const APIClient& client,
                                                               const std::string& destination,
                                                               const std::string& topics,
                                                               const std::string& topic_prefix,
                                                               const std::string& initial_offset, bool json);
Status DeleteGeoReplicator(const APIClient& client, const std::string& destination, const std::string& replicator);
Status UpdateGeoReplicatorStatus(const APIClient& client, const std::string& destination,
                                 const std::string& replicator, const std::string& status);
Status UpdateGeoReplicatorTopics(const APIClient& client, const std::string& destination,
                                 const std::string& replicator, const std::string& operation,
                                 const std::string& topics);

}  // namespace lumora::api
