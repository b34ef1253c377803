// /georeplication/destinationclusters/{destination}/georeplicators: create
// a replicator, change its state or its topics, delete it.
#include <algorithm>
#include <optional>

#include "sandbox/geo_kit.h"
#include "util/strings.h"

namespace lumora::sandbox::geo {
namespace {

using Access = Router::Access;

// Origin topics checked against this cluster: the names, or the error
// answer for an empty or unknown one.
struct TopicNames {
  std::vector<std::string> names;
  std::optional<Reply> refused;
};

TopicNames ReadTopics(Sandbox& sb, const nlohmann::json& list, bool as_records) {
  TopicNames read;
  if (!list.is_array() || list.empty()) {
    read.refused = sb.Error(400, codes::kInvalidRequest, "topics must be a non-empty list.");
    return read;
  }
  for (const auto& item : list) {
    const std::string name = as_records ? (item.is_object() ? Text(item, "name") : "")
                                        : (item.is_string() ? item.get<std::string>() : "");
    if (name.empty()) {
      read.refused = sb.Error(400, codes::kInvalidRequest, "Topic names must not be empty.");
      return read;
    }
    if (!sb.State().topics.count(name)) {
      read.refused = sb.Error(404, codes::kTopicNotFound, "Topic '" + name + "' not found.");
      return read;
    }
    read.names.push_back(name);
  }
  return read;
}

void AddTopics(GeoReplicator& r, const std::vector<std::string>& names, const std::string& prefix, bool as_connectors) {
  for (const std::string& name : names) {
    bool present = std::any_of(r.topics.begin(), r.topics.end(), [&](const GeoTopic& t) { return t.origin == name; });
    if (present) continue;
    r.topics.push_back({name, as_connectors ? kOriginAlias + "." + name : prefix + name});
  }
}

Reply CreateReplicator(Sandbox& sb, const Request& req) {
  DestinationCluster* d = FindDestination(sb, req.Var("destination"));
  if (d == nullptr) return NoDestination(sb, req.Var("destination"));
  auto body = Body(req);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
  TopicNames read = ReadTopics(sb, body.value("topics", nlohmann::json()), true);
  if (read.refused) return *read.refused;
  const std::string offset = Lower(Text(body, "initial_consumer_offset"));
  if (!offset.empty() && offset != "earliest" && offset != "latest") {
    return sb.Error(400, codes::kInvalidRequest, "initial_consumer_offset must be 'earliest' or 'latest'.");
  }
  const std::string prefix = Text(body, "georeplicated_topic_prefix");
  const bool as_connectors = AsConnectors(*d, req);
  if (as_connectors && !prefix.empty()) {
    return sb.Error(400, codes::kInvalidRequest, "A topic prefix is not supported by this destination cluster.");
  }
  if (!d->replicators.empty()) {
    return sb.Error(409, kReplicatorExists,
                    "A geo-replicator to destination cluster '" + d->id + "' already exists; add topics to it instead.");
  }
  GeoReplicator r;
  r.name = as_connectors ? kOriginAlias : kOriginAlias + "-to-" + d->id;
  AddTopics(r, read.names, prefix, as_connectors);
  d->replicators.push_back(r);
  return OrderedJson(201, ReplicatorEntry(sb.State(), r.name, r, true));
}

// The destination and replicator of a path, or the reply that says which
// is missing.
struct Target {
  DestinationCluster* destination = nullptr;
  GeoReplicator* replicator = nullptr;
  Reply missing;
};

Target FindTarget(Sandbox& sb, const Request& req) {
  Target t;
  t.destination = FindDestination(sb, req.Var("destination"));
  if (t.destination == nullptr) {
    t.missing = NoDestination(sb, req.Var("destination"));
    return t;
  }
  t.replicator = FindReplicator(*t.destination, req.Var("replicator"), AsConnectors(*t.destination, req));
  if (t.replicator == nullptr) {
    t.missing = sb.Error(404, kReplicatorNotFound, "Geo-replicator '" + req.Var("replicator") + "' not found.");
  }
  return t;
}

Reply SetStatus(Sandbox& sb, const Request& req) {
  Target t = FindTarget(sb, req);
  if (t.replicator == nullptr) return t.missing;
  auto body = Body(req);
  const std::string status = body.is_object() ? Text(body, "status") : "";
  if (status == "PAUSED") {
    t.replicator->status = "PAUSED";
  } else if (status == "RUNNING" || status == "RESTART") {
    t.replicator->status = "RUNNING";
  } else {
    return sb.Error(400, codes::kInvalidRequest, "status must be PAUSED, RUNNING or RESTART.");
  }
  return Empty(202);
}

Reply UpdateTopics(Sandbox& sb, const Request& req) {
  Target t = FindTarget(sb, req);
  if (t.replicator == nullptr) return t.missing;
  auto body = Body(req);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
  const std::string operation = Text(body, "operation");
  if (operation != "ADD" && operation != "REMOVE") {
    return sb.Error(400, codes::kInvalidRequest, "operation must be ADD or REMOVE.");
  }
  TopicNames read = ReadTopics(sb, body.value("topics", nlohmann::json()), false);
  if (read.refused) return *read.refused;
  const std::vector<std::string>& names = read.names;
  std::vector<GeoTopic>& topics = t.replicator->topics;
  if (operation == "ADD") {
    AddTopics(*t.replicator, names, "", AsConnectors(*t.destination, req));
    return Empty(202);
  }
  for (const std::string& name : names) {
    auto it = std::find_if(topics.begin(), topics.end(), [&](const GeoTopic& g) { return g.origin == name; });
    if (it == topics.end()) {
      return sb.Error(404, kReplicatorNotFound,
                      "Topic '" + name + "' is not replicated by geo-replicator '" + t.replicator->name + "'.");
    }
  }
  for (const std::string& name : names) {
    topics.erase(std::remove_if(topics.begin(), topics.end(), [&](const GeoTopic& g) { return g.origin == name; }),
                 topics.end());
  }
  return Empty(202);
}

Reply DeleteReplicator(Sandbox& sb, const Request& req) {
  Target t = FindTarget(sb, req);
  if (t.replicator == nullptr) return t.missing;
  auto& list = t.destination->replicators;
  list.erase(list.begin() + (t.replicator - list.data()));
  return Empty(202);
}

}  // namespace

void AddReplicatorRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  const std::string replicators = "/georeplication/destinationclusters/{destination}/georeplicators";
  const std::string replicator = replicators + "/{replicator}";
  r.Add("POST", replicators, Access::kToken, [&sb](const Request& q) { return CreateReplicator(sb, q); });
  r.Add("DELETE", replicator, Access::kToken, [&sb](const Request& q) { return DeleteReplicator(sb, q); });
  r.Add("PUT", replicator + "/status", Access::kToken, [&sb](const Request& q) { return SetStatus(sb, q); });
  r.Add("PATCH", replicator + "/topics", Access::kToken, [&sb](const Request& q) { return UpdateTopics(sb, q); });
}

}  // namespace lumora::sandbox::geo
