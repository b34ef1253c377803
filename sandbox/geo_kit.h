// What the sandbox's geo-replication routes share: error codes, request
// reading, and the destination and replicator records as the service
// writes them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox::geo {

inline constexpr long long kDestinationNotFound = 40410;
inline constexpr long long kReplicatorNotFound = 40411;
inline constexpr long long kDestinationExists = 40910;
inline constexpr long long kReplicatorExists = 40911;
inline constexpr long long kKeyExists = 40912;
inline constexpr long long kDestinationUnreachable = 50310;

inline const std::string kSourceSuffix = ".MirrorSourceConnector";
inline const std::string kCheckpointSuffix = ".MirrorCheckpointConnector";

// The body as JSON (an empty body is an empty object); discarded when not JSON.
nlohmann::json Body(const Request& req);
// A text member, or the empty text when absent or not a text.
std::string Text(const nlohmann::json& body, const char* key);

// One replicator entry under `name`, with its topics when asked.
OJson ReplicatorEntry(const ClusterState& st, const std::string& name, const GeoReplicator& r, bool with_topics);
DestinationCluster* FindDestination(Sandbox& sb, const std::string& id);
Reply NoDestination(Sandbox& sb, const std::string& id);
// Whether the replicators to `d` show as the connectors that replicate for
// them, named after the origin alias, as operator-based installations name
// them: on a destination added with connection details, and on every
// destination when the request comes through the operator-based
// installation the demo cluster announces (kOperatorInstallationHost).
bool AsConnectors(const DestinationCluster& d, const Request& req);
// A replicator by its name, or, shown as connectors, by the origin alias or
// a connector's name.
GeoReplicator* FindReplicator(DestinationCluster& d, const std::string& name, bool as_connectors);

// The replicator routes below a destination.
void AddReplicatorRoutes(Sandbox& sb);

}  // namespace lumora::sandbox::geo
