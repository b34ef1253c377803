// /georeplication/...: the destination clusters this instance replicates
// to and their geo-replicators, and, with this instance as a destination,
// the API keys and connection details it hands to an origin.
#include <algorithm>
#include <cctype>
#include <optional>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

constexpr long long kDestinationNotFound = 40410;
constexpr long long kReplicatorNotFound = 40411;
constexpr long long kDestinationExists = 40910;
constexpr long long kReplicatorExists = 40911;
constexpr long long kDestinationUnreachable = 50310;

// The name this origin goes by on its destinations.
const std::string kOriginAlias = "sandbox";
const std::string kSourceSuffix = ".MirrorSourceConnector";
const std::string kCheckpointSuffix = ".MirrorCheckpointConnector";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

nlohmann::json Body(const Request& req) {
  return nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
}

std::string Text(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

// The host of an http or https address; empty when it is not one.
std::string HostOf(const std::string& address) {
  const std::string lower = Lower(address);
  size_t start = 0;
  if (lower.rfind("https://", 0) == 0) {
    start = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    start = 7;
  } else {
    return "";
  }
  std::string authority = address.substr(start, address.find_first_of("/?#", start) - start);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (size_t colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
  return authority;
}

std::string Bootstrap(const ClusterState& st) {
  std::string servers;
  for (const Broker& b : st.brokers) {
    if (!servers.empty()) servers += ',';
    servers += b.host + ":" + std::to_string(b.port);
  }
  return servers;
}

OJson ReplicatorEntry(const ClusterState& st, const std::string& name, const GeoReplicator& r, bool with_topics) {
  OJson j;
  j["name"] = name;
  j["status"] = r.status;
  j["origin_bootstrap_servers"] = Bootstrap(st);
  if (with_topics && !r.topics.empty()) {
    OJson topics = OJson::array();
    for (const GeoTopic& t : r.topics) {
      topics.push_back({{"origin_topic_name", t.origin}, {"destination_topic_name", t.destination}});
    }
    j["topics"] = topics;
  }
  return j;
}

// A replicator on a connected destination is reported as its connectors.
void AddReplicatorEntries(const ClusterState& st, const DestinationCluster& d, const GeoReplicator& r, OJson& out) {
  if (!d.connected) {
    out.push_back(ReplicatorEntry(st, r.name, r, true));
    return;
  }
  out.push_back(ReplicatorEntry(st, r.name + kSourceSuffix, r, true));
  out.push_back(ReplicatorEntry(st, r.name + kCheckpointSuffix, r, false));
}

OJson DestinationJson(const ClusterState& st, const DestinationCluster& d) {
  OJson j;
  if (!d.name.empty()) j["name"] = d.name;
  j["id"] = d.id;
  j["api_address"] = d.api_address;
  if (d.skip_ssl_validation) j["skip_ssl_validation"] = true;
  OJson replicators = OJson::array();
  for (const GeoReplicator& r : d.replicators) AddReplicatorEntries(st, d, r, replicators);
  if (!replicators.empty()) j["georeplicators"] = replicators;
  return j;
}

Reply Answer(int status, const OJson& j) {
  Reply r;
  r.status = status;
  r.body = j.dump();
  return r;
}

DestinationCluster* FindDestination(Sandbox& sb, const std::string& id) {
  auto it = sb.State().geo.destinations.find(id);
  return it == sb.State().geo.destinations.end() ? nullptr : &it->second;
}

Reply NoDestination(Sandbox& sb, const std::string& id) {
  return sb.Error(404, kDestinationNotFound, "Destination cluster '" + id + "' not found.");
}

// A connector name of a connected destination names its replicator too.
GeoReplicator* FindReplicator(DestinationCluster& d, const std::string& name) {
  for (GeoReplicator& r : d.replicators) {
    if (r.name == name) return &r;
    if (d.connected && (name == r.name + kSourceSuffix || name == r.name + kCheckpointSuffix)) return &r;
  }
  return nullptr;
}

Reply List(Sandbox& sb) {
  OJson ids = OJson::array();
  for (const auto& [id, d] : sb.State().geo.destinations) ids.push_back(id);
  return Answer(200, ids);
}

Reply Show(Sandbox& sb, const Request& req) {
  DestinationCluster* d = FindDestination(sb, req.Var("destination"));
  if (d == nullptr) return NoDestination(sb, req.Var("destination"));
  return Answer(200, DestinationJson(sb.State(), *d));
}

// Checks connection details as a destination issues them; empty when fine.
std::string ConnectionProblem(const nlohmann::json& body) {
  const std::string auth = Lower(Text(body, "auth"));
  if (auth == "scram-sha-512") {
    if (Text(body, "scram_sha_512_username").empty() || Text(body, "scram_sha_512_password").empty()) {
      return "SCRAM credentials are required for auth 'scram-sha-512'.";
    }
  } else if (auth == "tls") {
    if (Text(body, "tls_cert").empty() || Text(body, "tls_key").empty()) {
      return "A client certificate and key are required for auth 'tls'.";
    }
  } else {
    return "auth must be 'scram-sha-512' or 'tls'.";
  }
  if (Text(body, "api_cert").empty()) return "api_cert is required.";
  return "";
}

Reply Add(Sandbox& sb, const Request& req) {
  auto body = Body(req);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
  DestinationCluster d;
  d.api_address = Text(body, "api_address");
  const std::string host = HostOf(d.api_address);
  if (host.empty()) {
    return sb.Error(400, codes::kInvalidRequest, "api_address '" + d.api_address + "' is not an http or https URL.");
  }
  d.skip_ssl_validation = body.value("skip_ssl_validation", false);
  if (body.contains("api_key")) {
    if (Text(body, "api_key").empty()) return sb.Error(400, codes::kInvalidRequest, "api_key is required.");
    d.name = Text(body, "name");
  } else {
    if (std::string problem = ConnectionProblem(body); !problem.empty()) {
      return sb.Error(400, codes::kInvalidRequest, problem);
    }
    d.connected = true;
  }
  d.id = d.name.empty() ? host.substr(0, host.find('.')) : d.name;
  if (FindDestination(sb, d.id) != nullptr) {
    return sb.Error(409, kDestinationExists, "Destination cluster '" + d.id + "' already exists.");
  }
  OJson answer = DestinationJson(sb.State(), d);
  sb.State().geo.destinations[d.id] = d;
  return Answer(201, answer);
}

Reply Remove(Sandbox& sb, const Request& req) {
  const std::string id = req.Var("destination");
  DestinationCluster* d = FindDestination(sb, id);
  if (d == nullptr) return NoDestination(sb, id);
  if (!d->reachable && req.Param("force") != "true") {
    return sb.Error(503, kDestinationUnreachable,
                    "Destination cluster '" + id + "' cannot be reached. Remove it with force to drop it anyway.");
  }
  sb.State().geo.destinations.erase(id);
  return Empty(202);
}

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

void AddTopics(const DestinationCluster& d, GeoReplicator& r, const std::vector<std::string>& names,
               const std::string& prefix) {
  for (const std::string& name : names) {
    bool present = std::any_of(r.topics.begin(), r.topics.end(), [&](const GeoTopic& t) { return t.origin == name; });
    if (present) continue;
    r.topics.push_back({name, d.connected ? kOriginAlias + "." + name : prefix + name});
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
  if (d->connected && !prefix.empty()) {
    return sb.Error(400, codes::kInvalidRequest, "A topic prefix is not supported by this destination cluster.");
  }
  if (!d->replicators.empty()) {
    return sb.Error(409, kReplicatorExists,
                    "A geo-replicator to destination cluster '" + d->id + "' already exists; add topics to it instead.");
  }
  GeoReplicator r;
  r.name = d->connected ? kOriginAlias : kOriginAlias + "-to-" + d->id;
  AddTopics(*d, r, read.names, prefix);
  d->replicators.push_back(r);
  return Answer(201, ReplicatorEntry(sb.State(), r.name, r, true));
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
  t.replicator = FindReplicator(*t.destination, req.Var("replicator"));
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
    AddTopics(*t.destination, *t.replicator, names, "");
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

// A name of five letters and a key of 32 hexadecimal digits; the same on
// every run from the same seed, so tests can state what they expect.
Reply IssueApiKey(Sandbox& sb, const Request& req) {
  auto body = Body(req);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
  GeoState& geo = sb.State().geo;
  unsigned long long n = ++geo.issued_keys * 0x9E3779B97F4A7C15ULL;
  std::string name = Text(body, "name");
  if (name.empty()) {
    for (int i = 0; i < 5; ++i) name += static_cast<char>('a' + (n >> (7 * i)) % 26);
  }
  if (geo.api_keys.count(name)) return sb.Error(409, kDestinationExists, "API key '" + name + "' already exists.");
  static const char* hex = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) key += hex[((n >> ((i * 5) % 60)) & 15) ^ static_cast<unsigned>(i & 15)];
  geo.api_keys[name] = key;
  OJson j;
  j["name"] = name;
  j["api_address"] = req.base_url;
  j["api_key"] = key;
  return Answer(200, j);
}

// This instance's connection details as a destination: a SCRAM identity for
// the origin's replicator and the certificates it needs.
Reply ConnectionDetails(const Request& req) {
  OJson j;
  j["api_address"] = req.base_url;
  j["api_cert"] = "-----BEGIN CERTIFICATE-----\nU0FOREJPWCBBUEkgQ0E=\n-----END CERTIFICATE-----\n";
  j["auth"] = "scram-sha-512";
  j["scram_sha_512_username"] = "georep-sandbox";
  j["scram_sha_512_password"] = "Sandbox-Scram-Secret-7f3a";
  j["tls_cert"] = "-----BEGIN CERTIFICATE-----\nU0FOREJPWCBLQUZLQSBDQQ==\n-----END CERTIFICATE-----\n";
  j["tls_key"] = "-----BEGIN PRIVATE KEY-----\nU0FOREJPWCBQUklWQVRFIEtFWQ==\n-----END PRIVATE KEY-----\n";
  return Answer(200, j);
}

}  // namespace

void SeedGeo(ClusterState& c) {
  DestinationCluster frankfurt;
  frankfurt.id = "frankfurt";
  frankfurt.name = "frankfurt";
  frankfurt.api_address = "https://lm-frankfurt.example.net:9443";
  GeoReplicator to_frankfurt;
  to_frankfurt.name = kOriginAlias + "-to-frankfurt";
  to_frankfurt.topics = {{"orders", "orders"}, {"payments", "payments"}};
  frankfurt.replicators.push_back(to_frankfurt);

  DestinationCluster dublin;
  dublin.id = "dublin";
  dublin.api_address = "https://dublin.lm.example.net";
  dublin.connected = true;
  dublin.skip_ssl_validation = true;
  GeoReplicator to_dublin;
  to_dublin.name = kOriginAlias;
  to_dublin.status = "PAUSED";
  to_dublin.topics = {{"invoices", kOriginAlias + ".invoices"}};
  dublin.replicators.push_back(to_dublin);

  DestinationCluster tokyo;
  tokyo.id = "tokyo";
  tokyo.name = "tokyo";
  tokyo.api_address = "https://lm-tokyo.example.net:9443";
  tokyo.reachable = false;

  for (DestinationCluster* d : {&frankfurt, &dublin, &tokyo}) c.geo.destinations[d->id] = *d;
  c.geo.mirroring_includes = std::vector<std::string>{"orders.*", "payments"};
  c.geo.acls = {
      {"topic", "orders", "literal", "User:alice", "*", "read", "allow"},
      {"topic", "orders", "literal", "User:alice", "*", "describe", "allow"},
      {"topic", "orders-", "prefixed", "User:order-service", "*", "write", "allow"},
      {"topic", "*", "literal", "User:auditor", "*", "describe", "allow"},
      {"group", "billing", "literal", "User:alice", "*", "read", "allow"},
      {"group", "order-", "prefixed", "User:order-service", "*", "read", "allow"},
      {"transactional_id", "order-tx", "literal", "User:order-service", "*", "write", "allow"},
      {"cluster", "kafka-cluster", "literal", "User:admin", "*", "alter", "allow"},
      {"cluster", "kafka-cluster", "literal", "User:alice", "10.0.0.7", "alter", "deny"},
      {"delegation_token", "token-1", "literal", "User:admin", "*", "describe", "allow"},
  };
}

void AddGeoRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  const std::string clusters = "/georeplication/destinationclusters";
  const std::string replicator = clusters + "/{destination}/georeplicators/{replicator}";
  r.Add("GET", clusters, Access::kToken, [&sb](const Request&) { return List(sb); });
  r.Add("POST", clusters, Access::kToken, [&sb](const Request& q) { return Add(sb, q); });
  r.Add("GET", clusters + "/{destination}", Access::kToken, [&sb](const Request& q) { return Show(sb, q); });
  r.Add("DELETE", clusters + "/{destination}", Access::kToken, [&sb](const Request& q) { return Remove(sb, q); });
  r.Add("POST", clusters + "/{destination}/georeplicators", Access::kToken,
        [&sb](const Request& q) { return CreateReplicator(sb, q); });
  r.Add("DELETE", replicator, Access::kToken, [&sb](const Request& q) { return DeleteReplicator(sb, q); });
  r.Add("PUT", replicator + "/status", Access::kToken, [&sb](const Request& q) { return SetStatus(sb, q); });
  r.Add("PATCH", replicator + "/topics", Access::kToken, [&sb](const Request& q) { return UpdateTopics(sb, q); });
  r.Add("POST", "/georeplication/apikey", Access::kToken, [&sb](const Request& q) { return IssueApiKey(sb, q); });
  r.Add("GET", "/georeplication/cluster", Access::kToken, [](const Request& q) { return ConnectionDetails(q); });
}

}  // namespace lumora::sandbox
