// The geo-replication, mirroring and ACL state of the sandbox instance:
// the destination clusters this origin replicates to, the credentials it
// hands out as a destination itself, the mirroring topic selection and the
// Kafka ACL bindings.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumora::sandbox {

struct ClusterState;

// The name this origin goes by on its destinations.
inline const std::string kOriginAlias = "sandbox";

struct GeoTopic {
  std::string origin;
  std::string destination;
};

struct GeoReplicator {
  // On a destination added by connection details this is the origin alias
  // and the replicator shows as its family of connectors.
  std::string name;
  std::string status = "RUNNING";
  std::vector<GeoTopic> topics;
};

struct DestinationCluster {
  std::string id;
  std::string name;
  std::string api_address;
  bool skip_ssl_validation = false;
  // Added with connection details (operator-based installations) rather
  // than an API key.
  bool connected = false;
  // An unreachable destination is removed only when forced.
  bool reachable = true;
  std::vector<GeoReplicator> replicators;
};

struct AclBinding {
  std::string resource_type;  // cluster, topic, group, transactional_id, delegation_token
  std::string name;
  std::string pattern_type;  // literal, prefixed
  std::string principal;
  std::string host;
  std::string operation;
  std::string permission_type;  // allow, deny
};

struct GeoState {
  std::map<std::string, DestinationCluster> destinations;
  // API keys this cluster handed out as a destination: name -> key.
  std::map<std::string, std::string> api_keys;
  unsigned long long issued_keys = 0;
  // Absent until the selection is first set.
  std::optional<std::vector<std::string>> mirroring_includes;
  std::vector<AclBinding> acls;
};

// The demo seed's destinations, mirroring selection and ACLs.
void SeedGeo(ClusterState& cluster);

}  // namespace lumora::sandbox
