// The sandbox service: one object holding the settings, the cluster state,
// the IAM token issuer, the request journal and the injected faults, with
// the routes of every service area. Handle() is thread-safe: routes run
// under one lock, so service areas read and change the state freely.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sandbox/http_kit.h"
#include "sandbox/state.h"
#include "sandbox/tokens.h"

namespace lumora::sandbox {

struct Settings {
  // "public": admin requests need an IAM token of the public realm;
  // "private": the private platform's access token; "none": no check.
  std::string auth = "public";
  long long token_lifetime = 3600;
  long long refresh_lifetime = 86400;
  SeedOptions seed;
  // Catalog resource ids the resource controller answers for; empty: any.
  std::vector<std::string> resource_ids;
  // The resource controller's instances; null: the built-in three. Set
  // through POST /_sandbox/instances; a reset brings the start value back.
  nlohmann::json instances;
  // When set, the apikey grant accepts only this key; otherwise any
  // non-empty key (a local stand-in has no account database).
  std::string apikey;
  long long default_per_page = 20;
  // Every answer of the services waits this long, outside the lock, so
  // requests sent together overlap as they do against a remote service.
  long long latency_ms = 0;
  // The most a listing gives on one page whatever per_page asks, as the
  // service caps it: a lower cap lets a test page a --json listing through
  // a few items.
  long long max_per_page = 1000;
};

struct Fault {
  std::string path;    // exact, or a prefix when it ends in "*"
  std::string method;  // empty: any
  int status = 0;      // 0: answer normally after the stall
  std::string body;
  std::string content_type = "application/json";
  int count = 1;
  int stall_ms = 0;
  // Extra response headers, so a test can hand the client a secret in one.
  std::vector<std::pair<std::string, std::string>> headers;
};

class Sandbox {
 public:
  explicit Sandbox(Settings settings);

  Reply Handle(Request req);

  // For the service areas; called with the lock held.
  ClusterState& State() { return state_; }
  Settings& Config() { return settings_; }
  TokenIssuer& Tokens() { return tokens_; }
  bool PublicMode() const { return settings_.auth == "public"; }
  std::string Realm() const { return settings_.auth == "private" ? "private" : "public"; }
  Reply Error(int http_status, long long code, const std::string& message) const {
    return ApiError(PublicMode(), http_status, code, message);
  }
  void Reseed(const std::string& kind, int extra_topics);
  std::vector<nlohmann::json>& Journal() { return journal_; }
  std::vector<Fault>& Faults() { return faults_; }
  const Settings& StartSettings() const { return start_settings_; }
  void RestoreSettings() { settings_ = start_settings_; }
  Router& Routes() { return router_; }

  static long long Now();    // seconds since the epoch
  static long long NowMs();

 private:
  Reply Route(Request& req);
  Reply CheckAccess(const Request& req) const;  // status 0 when allowed

  std::mutex mu_;
  Settings start_settings_;
  Settings settings_;
  ClusterState state_;
  TokenIssuer tokens_;
  std::vector<nlohmann::json> journal_;
  std::vector<Fault> faults_;
  Router router_;
};

// Route registration, one function per service area.
void AddStatusRoutes(Sandbox& sb);
void AddClusterRoutes(Sandbox& sb);
void AddTopicRoutes(Sandbox& sb);
void AddGroupRoutes(Sandbox& sb);
void AddEntityRoutes(Sandbox& sb);
void AddIamRoutes(Sandbox& sb);
void AddResourceControllerRoutes(Sandbox& sb);
void AddControlRoutes(Sandbox& sb);
void AddGeoRoutes(Sandbox& sb);
void AddMirroringRoutes(Sandbox& sb);
void AddAclRoutes(Sandbox& sb);
void AddKubeRoutes(Sandbox& sb);
void AddKafkaUserRoutes(Sandbox& sb);
void AddConnectorRoutes(Sandbox& sb);
void AddSchemaRoutes(Sandbox& sb);
void AddCertificateRoutes(Sandbox& sb);
void AddPlatformIamRoutes(Sandbox& sb);

}  // namespace lumora::sandbox
