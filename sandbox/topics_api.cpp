// /admin/topics and the console view /ui/topics/{name}.
#include <algorithm>
#include <regex>
#include <set>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// An empty body is treated as "{}", so routes whose fields are all optional accept no body.
// Malformed JSON yields a discarded value, which the callers' is_object checks reject.
nlohmann::json ParseBody(const Request& req) {
  return nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
}

// Allows 1 to 249 letters, digits, '.', '_' or '-'. The names "." and ".." match the pattern, so
// they are excluded separately.
bool ValidTopicName(const std::string& name) {
  static const std::regex re("[A-Za-z0-9._-]{1,249}");
  return name != "." && name != ".." && std::regex_match(name, re);
}

// An absent or null key returns the fallback and leaves *bad alone. A present non-integer value,
// such as 3.5 or "3", sets *bad and also returns the fallback. *bad is never cleared, so one flag
// can collect the result of several fields.
long long IntOr(const nlohmann::json& j, const char* key, long long fallback, bool* bad) {
  if (!j.contains(key) || j[key].is_null()) return fallback;
  if (!j[key].is_number_integer()) {
    *bad = true;
    return fallback;
  }
  return j[key].get<long long>();
}

// topics is a std::map, so the listed names come out sorted. Internal topics are skipped unless
// include_internal is exactly "true", and the name filter applies before paging.
Reply List(Sandbox& sb, const Request& req) {
  std::string error;
  auto filter = NameFilter::Make(req.Param("topic_filter"), &error);
  if (!filter) return sb.Error(400, codes::kInvalidRequest, error);
  const bool internal = req.Param("include_internal") == "true";
  std::vector<const Topic*> names;
  for (const auto& [name, t] : sb.State().topics) {
    if (t.internal && !internal) continue;
    if (filter->Matches(name)) names.push_back(&t);
  }
  // The page window is computed over the filtered list, so page counts and the Link header
  // describe only the matching topics.
  auto w = Paginate(req, names.size(), sb.Config().default_per_page, sb.Config().max_per_page, &error);
  if (!w) return sb.Error(400, codes::kInvalidRequest, error);
  OJson body = OJson::array();
  // In "cli" mode each entry is a bare name string; otherwise it is a summary object.
  const bool cli = req.Param("mode") == "cli";
  for (size_t i = w->begin; i < w->end; ++i) {
    if (cli) {
      body.push_back(names[i]->name);
    } else {
      OJson s;
      s["name"] = names[i]->name;
      if (names[i]->internal) s["is_internal"] = true;
      s["partition_count"] = names[i]->partitions.size();
      s["replication_factor"] = names[i]->replication_factor;
      body.push_back(s);
    }
  }
  Reply r;
  r.body = body.dump();
  r.headers.emplace_back("Link", LinkHeader(req, *w));
  return r;
}

// Checks run in a fixed order: the body shape, the name, the integer types, the ranges, the
// configs, and finally whether the topic already exists. A request can therefore get a 400 for bad
// input even when the name is taken.
Reply Create(Sandbox& sb, const Request& req) {
  auto body = ParseBody(req);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
  std::string name = body.value("name", "");
  if (!ValidTopicName(name)) {
    return sb.Error(400, codes::kInvalidRequest,
                    "Topic name '" + name + "' is not valid: use 1 to 249 letters, digits, '.', '_' or '-'.");
  }
  bool bad = false;
  long long partitions = IntOr(body, "partition_count", kDefaultPartitions, &bad);
  long long rf = IntOr(body, "replication_factor", kDefaultReplicationFactor, &bad);
  if (bad) return sb.Error(400, codes::kInvalidRequest, "Partition count and replication factor must be integers.");
  // An explicit 0 means "use the default", so {"partition_count": 0} creates kDefaultPartitions
  // partitions. Negative values fall through to the range checks below.
  if (partitions == 0) partitions = kDefaultPartitions;
  if (rf == 0) rf = kDefaultReplicationFactor;
  auto& st = sb.State();
  if (partitions < 1 || partitions > kMaxPartitions) {
    return sb.Error(400, codes::kInvalidPartitions,
                    "Partition count must be between 1 and " + std::to_string(kMaxPartitions) + ".");
  }
  // The replication factor cannot exceed the number of brokers. With 3 brokers, a replication
  // factor of 4 is rejected.
  if (rf < 1 || rf > static_cast<long long>(st.brokers.size())) {
    return sb.Error(400, codes::kInvalidRequest,
                    "Replication factor must be between 1 and " + std::to_string(st.brokers.size()) +
                        ", the number of brokers.");
  }
  std::vector<ConfigChange> changes;
  if (body.contains("configs")) {
    std::string error;
    // A nonzero return is the error code to send back. All config names are checked before
    // anything changes.
    if (long long code = ParseConfigChanges(body["configs"], ConfigScope::kTopic, &changes, &error)) {
      return sb.Error(400, code, error);
    }
  }
  // A duplicate name gets 422, and only after every validation above has passed.
  if (st.topics.count(name)) return sb.Error(422, codes::kTopicExists, "Topic '" + name + "' already exists.");
  Topic t;
  t.name = name;
  t.replication_factor = static_cast<int>(rf);
  // Each partition gets a round-robin placement from PlacePartition, based on its index.
  for (int p = 0; p < partitions; ++p) {
    t.partitions.push_back(st.PlacePartition(p, t.replication_factor, Sandbox::NowMs()));
  }
  // Overrides go into the new Topic before it enters the map, so the stored topic never exists
  // without them.
  ApplyConfigChanges(changes, &t.overrides);
  st.topics[name] = std::move(t);
  return Empty(202);
}

// view is "cli" or "console". TopicJson writes config flags and sources only for "console".
Reply Show(Sandbox& sb, const Request& req, const std::string& view) {
  auto it = sb.State().topics.find(req.Var("name"));
  if (it == sb.State().topics.end()) {
    return sb.Error(404, codes::kTopicNotFound, "Topic '" + req.Var("name") + "' not found.");
  }
  Reply r;
  r.body = TopicJson(it->second, view).dump();
  return r;
}

// Partitions can only be added. The new total must be greater than the current count and at most
// kMaxPartitions. For example, a topic with 3 partitions rejects a total of 3, while a total of 5
// adds partitions 3 and 4. Every check runs before the topic is touched, so an error leaves it
// unchanged.
Reply AddPartitions(Sandbox& sb, Topic& t, const nlohmann::json& body) {
  // Called only after Update has seen the key, so this lookup finds an existing value.
  if (!body["new_total_partition_count"].is_number_integer()) {
    return sb.Error(400, codes::kInvalidPartitions, "new_total_partition_count must be an integer.");
  }
  long long total = body["new_total_partition_count"].get<long long>();
  long long current = static_cast<long long>(t.partitions.size());
  if (total <= current || total > kMaxPartitions) {
    return sb.Error(400, codes::kInvalidPartitions,
                    "Topic '" + t.name + "' has " + std::to_string(current) +
                        " partitions; the new total must be larger and at most " +
                        std::to_string(kMaxPartitions) + ".");
  }
  std::map<long long, std::vector<int>> assigned;
  if (body.contains("replica_assignments") && !body["replica_assignments"].is_null()) {
    for (const auto& a : body["replica_assignments"]) {
      if (!a.is_object() || !a.contains("id") || !a["id"].is_number_integer()) {
        return sb.Error(400, codes::kInvalidRequest, "Each replica assignment needs an integer \"id\".");
      }
      long long id = a["id"].get<long long>();
      // Assignments may name only the new partitions, current through total-1.
      if (id < current || id >= total) {
        return sb.Error(400, codes::kInvalidRequest,
                        "Replica assignment for partition " + std::to_string(id) +
                            " is outside the new partitions " + std::to_string(current) + " to " +
                            std::to_string(total - 1) + ".");
      }
      std::vector<int> brokers;
      // The broker list is built as the leader first, then the replicas. If "brokers" is missing
      // or is not an object, the list stays empty and the partition keeps its round-robin
      // placement.
      const auto& b = a.contains("brokers") ? a["brokers"] : nlohmann::json();
      if (b.is_object()) {
        // A missing leader counts as broker 0.
        brokers.push_back(b.value("leader", 0));
        if (b.contains("replicas") && b["replicas"].is_array()) {
          for (const auto& r : b["replicas"]) brokers.push_back(r.get<int>());
        }
      }
      // Each broker must exist and appear only once, counting the leader. So leader 1 with
      // replicas [1, 2] is rejected for broker 1.
      std::set<int> seen;
      for (int id_b : brokers) {
        if (!sb.State().FindBroker(id_b) || !seen.insert(id_b).second) {
          return sb.Error(400, codes::kInvalidRequest,
                          "Replica assignment for partition " + std::to_string(id) +
                              " names an unknown or repeated broker " + std::to_string(id_b) + ".");
        }
      }
      // A later assignment for the same partition id replaces an earlier one.
      assigned[id] = brokers;
    }
  }
  for (long long p = current; p < total; ++p) {
    Partition part = sb.State().PlacePartition(static_cast<int>(p), t.replication_factor, Sandbox::NowMs());
    auto it = assigned.find(p);
    // An explicit assignment replaces the placed replicas. Its first broker becomes the leader,
    // and the ISR starts equal to the replica list.
    if (it != assigned.end() && !it->second.empty()) {
      part.replicas = it->second;
      part.leader = it->second.front();
      part.isr = it->second;
    }
    t.partitions.push_back(part);
  }
  return Empty(202);
}

// Configs are parsed before partitions are added, and they are applied only after the partitions
// succeed. So a failed partition change leaves the overrides untouched.
Reply Update(Sandbox& sb, const Request& req) {
  auto it = sb.State().topics.find(req.Var("name"));
  if (it == sb.State().topics.end()) {
    return sb.Error(404, codes::kTopicNotFound, "Topic '" + req.Var("name") + "' not found.");
  }
  auto body = ParseBody(req);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
  std::vector<ConfigChange> changes;
  if (body.contains("configs")) {
    std::string error;
    if (long long code = ParseConfigChanges(body["configs"], ConfigScope::kTopic, &changes, &error)) {
      return sb.Error(400, code, error);
    }
  }
  if (body.contains("new_total_partition_count")) {
    Reply r = AddPartitions(sb, it->second, body);
    // Any status other than 202 is an error reply from AddPartitions, returned as it is.
    if (r.status != 202) return r;
  } else if (body.contains("replica_assignments")) {
    return sb.Error(400, codes::kInvalidRequest, "Replica assignments need new_total_partition_count.");
  }
  ApplyConfigChanges(changes, &it->second.overrides);
  return Empty(202);
}

// Internal topics cannot be deleted (403). Committed offsets for the topic are removed from every
// group first, so no group keeps offsets for a topic that no longer exists.
Reply Delete(Sandbox& sb, const Request& req) {
  auto& topics = sb.State().topics;
  auto it = topics.find(req.Var("name"));
  if (it == topics.end()) return sb.Error(404, codes::kTopicNotFound, "Topic '" + req.Var("name") + "' not found.");
  if (it->second.internal) {
    return sb.Error(403, codes::kForbidden, "Internal topic '" + it->first + "' cannot be deleted.");
  }
  for (auto& [id, g] : sb.State().groups) {
    for (auto c = g.committed.begin(); c != g.committed.end();) {
      // erase returns the next iterator, which lets entries be removed while walking the map.
      c = c->first.first == it->first ? g.committed.erase(c) : std::next(c);
    }
  }
  // The topic is erased only after the loop, because the loop reads it->first.
  topics.erase(it);
  return Empty(202);
}

// Every entry is validated before any start offset moves, so one bad entry leaves every partition
// unchanged.
Reply DeleteRecords(Sandbox& sb, const Request& req) {
  auto it = sb.State().topics.find(req.Var("name"));
  if (it == sb.State().topics.end()) {
    return sb.Error(404, codes::kTopicNotFound, "Topic '" + req.Var("name") + "' not found.");
  }
  auto body = ParseBody(req);
  if (!body.is_object() || !body.contains("records_to_delete") || !body["records_to_delete"].is_array() ||
      body["records_to_delete"].empty()) {
    return sb.Error(400, codes::kInvalidRequest, "records_to_delete must list at least one partition.");
  }
  auto& parts = it->second.partitions;
  std::vector<std::pair<size_t, long long>> moves;
  for (const auto& d : body["records_to_delete"]) {
    if (!d.is_object() || !d.value("partition", nlohmann::json()).is_number_integer() ||
        !d.value("before_offset", nlohmann::json()).is_number_integer()) {
      return sb.Error(400, codes::kInvalidRequest, "Each entry needs integer partition and before_offset.");
    }
    long long p = d["partition"].get<long long>();
    long long off = d["before_offset"].get<long long>();
    if (p < 0 || p >= static_cast<long long>(parts.size())) {
      return sb.Error(400, codes::kInvalidPartitions,
                      "Topic '" + it->first + "' has no partition " + std::to_string(p) + ".");
    }
    const auto& part = parts[static_cast<size_t>(p)];
    if (off == -1) off = part.end_offset;  // -1 asks for everything up to the end
    // After the -1 substitution, the offset must lie between 0 and end_offset inclusive.
    if (off < 0 || off > part.end_offset) {
      return sb.Error(400, codes::kInvalidRequest,
                      "Offset " + std::to_string(off) + " is out of range for partition " + std::to_string(p) +
                          " (end offset " + std::to_string(part.end_offset) + ").");
    }
    moves.emplace_back(static_cast<size_t>(p), off);
  }
  // start_offset only moves forward. With start 40 and before_offset 10, it stays at 40. If a
  // partition is listed twice, the larger offset wins.
  for (auto [p, off] : moves) parts[p].start_offset = std::max(parts[p].start_offset, off);
  return Empty(202);
}

}  // namespace

// Every route requires a token. The same topic record is shown in the "cli" view under /admin and
// in the "console" view under /ui.
void AddTopicRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("GET", "/admin/topics", Access::kToken, [&sb](const Request& q) { return List(sb, q); });
  r.Add("POST", "/admin/topics", Access::kToken, [&sb](const Request& q) { return Create(sb, q); });
  r.Add("GET", "/admin/topics/{name}", Access::kToken, [&sb](const Request& q) { return Show(sb, q, "cli"); });
  r.Add("GET", "/ui/topics/{name}", Access::kToken, [&sb](const Request& q) { return Show(sb, q, "console"); });
  r.Add("PATCH", "/admin/topics/{name}", Access::kToken, [&sb](const Request& q) { return Update(sb, q); });
  r.Add("DELETE", "/admin/topics/{name}", Access::kToken, [&sb](const Request& q) { return Delete(sb, q); });
  r.Add("DELETE", "/admin/topics/{name}/records", Access::kToken,
        [&sb](const Request& q) { return DeleteRecords(sb, q); });
}

}  // namespace lumora::sandbox
