// /georeplication/...: the destination clusters this instance replicates
// to, and, with this instance as a destination, the API keys and connection
// details it hands to an origin. The replicators are in
// geo_replicators_api.cpp.
#include "sandbox/geo_kit.h"
#include "sandbox/kube_state.h"
#include "util/strings.h"

namespace lumora::sandbox {
namespace geo {

nlohmann::json Body(const Request& req) {
  return nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
}

std::string Text(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

namespace {

std::string Bootstrap(const ClusterState& st) {
  std::string servers;
  for (const Broker& b : st.brokers) {
    if (!servers.empty()) servers += ',';
    servers += b.host + ":" + std::to_string(b.port);
  }
  return servers;
}

}  // namespace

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

DestinationCluster* FindDestination(Sandbox& sb, const std::string& id) {
  auto it = sb.State().geo.destinations.find(id);
  return it == sb.State().geo.destinations.end() ? nullptr : &it->second;
}

Reply NoDestination(Sandbox& sb, const std::string& id) {
  return sb.Error(404, kDestinationNotFound, "Destination cluster '" + id + "' not found.");
}

bool AsConnectors(const DestinationCluster& d, const Request& req) {
  if (d.connected) return true;
  const std::string host = Lower(req.Header("Host"));
  return host.substr(0, host.rfind(':')) == kOperatorInstallationHost;
}

GeoReplicator* FindReplicator(DestinationCluster& d, const std::string& name, bool as_connectors) {
  for (GeoReplicator& r : d.replicators) {
    if (r.name == name) return &r;
    // The alias too: the installation's views show the connectors under it.
    if (as_connectors && (name == kOriginAlias || name == kOriginAlias + kSourceSuffix ||
                          name == kOriginAlias + kCheckpointSuffix)) {
      return &r;
    }
  }
  return nullptr;
}

}  // namespace geo

namespace {

using namespace geo;
using Access = Router::Access;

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

void AddReplicatorEntries(const ClusterState& st, const GeoReplicator& r, bool as_connectors, OJson& out) {
  if (!as_connectors) {
    out.push_back(ReplicatorEntry(st, r.name, r, true));
    return;
  }
  out.push_back(ReplicatorEntry(st, kOriginAlias + kSourceSuffix, r, true));
  out.push_back(ReplicatorEntry(st, kOriginAlias + kCheckpointSuffix, r, false));
}

OJson DestinationJson(const ClusterState& st, const DestinationCluster& d, bool as_connectors) {
  OJson j;
  if (!d.name.empty()) j["name"] = d.name;
  j["id"] = d.id;
  j["api_address"] = d.api_address;
  if (d.skip_ssl_validation) j["skip_ssl_validation"] = true;
  OJson replicators = OJson::array();
  for (const GeoReplicator& r : d.replicators) AddReplicatorEntries(st, r, as_connectors, replicators);
  if (!replicators.empty()) j["georeplicators"] = replicators;
  return j;
}

Reply List(Sandbox& sb) {
  OJson ids = OJson::array();
  for (const auto& [id, d] : sb.State().geo.destinations) ids.push_back(id);
  return OrderedJson(200, ids);
}

Reply Show(Sandbox& sb, const Request& req) {
  DestinationCluster* d = FindDestination(sb, req.Var("destination"));
  if (d == nullptr) return NoDestination(sb, req.Var("destination"));
  return OrderedJson(200, DestinationJson(sb.State(), *d, AsConnectors(*d, req)));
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
  OJson answer = DestinationJson(sb.State(), d, AsConnectors(d, req));
  sb.State().geo.destinations[d.id] = d;
  return OrderedJson(201, answer);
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
  if (geo.api_keys.count(name)) return sb.Error(409, kKeyExists, "API key '" + name + "' already exists.");
  static const char* hex = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) key += hex[((n >> ((i * 5) % 60)) & 15) ^ static_cast<unsigned>(i & 15)];
  geo.api_keys[name] = key;
  OJson j;
  j["name"] = name;
  j["api_address"] = req.base_url;
  j["api_key"] = key;
  return OrderedJson(200, j);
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
  return OrderedJson(200, j);
}

}  // namespace

void AddGeoRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  const std::string clusters = "/georeplication/destinationclusters";
  r.Add("GET", clusters, Access::kToken, [&sb](const Request&) { return List(sb); });
  r.Add("POST", clusters, Access::kToken, [&sb](const Request& q) { return Add(sb, q); });
  r.Add("GET", clusters + "/{destination}", Access::kToken, [&sb](const Request& q) { return Show(sb, q); });
  r.Add("DELETE", clusters + "/{destination}", Access::kToken, [&sb](const Request& q) { return Remove(sb, q); });
  r.Add("POST", "/georeplication/apikey", Access::kToken, [&sb](const Request& q) { return IssueApiKey(sb, q); });
  geo::AddReplicatorRoutes(sb);
  r.Add("GET", "/georeplication/cluster", Access::kToken, [](const Request& q) { return ConnectionDetails(q); });
}

}  // namespace lumora::sandbox
