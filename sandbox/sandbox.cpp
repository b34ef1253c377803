/*
 * Handles each request in a fixed order. A request under /_sandbox/ goes straight to its route
 * under the lock. Any other is journaled, may take the first matching injected fault, waits the
 * configured latency without the lock, and is then routed under the lock again. Routing answers
 * 404 or 405 when no handler fits, checks the bearer token on token routes and turns a handler's
 * exception into a 400.
 */
#include "sandbox/sandbox.h"

#include <chrono>
#include <thread>

namespace lumora::sandbox {
namespace {

// Past this many entries, requests are still served but no longer journaled.
constexpr size_t kJournalLimit = 200000;
const std::string kControlPrefix = "/_sandbox/";

bool FaultMatches(const Fault& f, const Request& req) {
  if (!f.method.empty() && f.method != req.method) return false;
  // A trailing "*" makes the rest a prefix: "/admin/topics*" matches "/admin/topics/t1" and
  // "/admin/topics" itself.
  if (!f.path.empty() && f.path.back() == '*') {
    return req.path.compare(0, f.path.size() - 1, f.path, 0, f.path.size() - 1) == 0;
  }
  return f.path == req.path;
}

nlohmann::json JournalEntry(const Request& req) {
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [k, v] : req.headers) headers[k] = v;
  return {{"method", req.method}, {"path", req.path},     {"query", req.query},
          {"params", req.params}, {"headers", headers},   {"body", req.body},
          {"time_ms", Sandbox::NowMs()}};
}

}  // namespace

// start_settings_ is declared before settings_, so it copies the settings before settings_ moves
// them; RestoreSettings brings this copy back.
Sandbox::Sandbox(Settings settings) : start_settings_(settings), settings_(std::move(settings)) {
  Reseed(settings_.seed.kind, settings_.seed.extra_topics);
  AddStatusRoutes(*this);
  AddClusterRoutes(*this);
  AddTopicRoutes(*this);
  AddGroupRoutes(*this);
  AddEntityRoutes(*this);
  AddIamRoutes(*this);
  AddResourceControllerRoutes(*this);
  AddControlRoutes(*this);
  AddGeoRoutes(*this);
  AddMirroringRoutes(*this);
  AddAclRoutes(*this);
  AddKubeRoutes(*this);
  AddKafkaUserRoutes(*this);
  AddConnectorRoutes(*this);
  AddSchemaRoutes(*this);
  AddCertificateRoutes(*this);
  AddPlatformIamRoutes(*this);
}

long long Sandbox::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

long long Sandbox::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Takes the seed options from the current settings with the kind and topic count overridden. The
// kube cluster is always replaced, so "empty" also resets it to the namespace "default" alone.
void Sandbox::Reseed(const std::string& kind, int extra_topics) {
  SeedOptions o = settings_.seed;
  o.kind = kind;
  o.extra_topics = extra_topics;
  o.now_ms = NowMs();
  state_ = MakeSeed(o);
  if (kind == "demo") SeedGeo(state_);
  state_.kube = MakeKubeSeed(kind);
  if (kind == "demo") SeedDemoSchemas(state_.registry);
}

Reply Sandbox::Handle(Request req) {
  const bool control = req.path.compare(0, kControlPrefix.size(), kControlPrefix) == 0;
  Fault fault;
  bool faulted = false;
  long long latency_ms = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Control requests are never journaled, faulted or delayed.
    if (control) return Route(req);
    latency_ms = settings_.latency_ms;
    if (journal_.size() < kJournalLimit) journal_.push_back(JournalEntry(req));
    // Only the first matching fault applies; its count drops by one and it is removed at zero, so
    // a count of 2 applies to two matching requests.
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      if (!FaultMatches(*it, req)) continue;
      fault = *it;
      faulted = true;
      if (--it->count <= 0) faults_.erase(it);
      break;
    }
  }
  // The network's share of the answer: waited out here, with no lock held,
  // so that concurrent clients see it once, not once per request ahead.
  if (latency_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latency_ms));
  if (faulted) {
    if (fault.stall_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault.stall_ms));
    // A fault with status 0 only stalls, and the request is then routed as usual.
    if (fault.status > 0) {
      Reply r;
      r.status = fault.status;
      r.body = fault.body;
      r.content_type = fault.content_type;
      r.headers = fault.headers;
      return r;
    }
  }
  std::lock_guard<std::mutex> lock(mu_);
  return Route(req);
}

Reply Sandbox::Route(Request& req) {
  auto m = router_.Find(req);
  if (m.handler == nullptr) {
    // A path the router knows under another method gives 405 rather than 404.
    if (m.path_known) {
      return Error(405, 40500, "Method " + req.method + " is not allowed on " + req.path + ".");
    }
    return Error(404, codes::kNotFound, "No resource at " + req.path + ".");
  }
  if (m.access == Router::Access::kToken) {
    Reply denied = CheckAccess(req);
    if (denied.status != 0) return denied;
  }
  try {
    return (*m.handler)(req);
  } catch (const std::exception& e) {
    // A body of the right shape with values of the wrong type.
    return Error(400, codes::kInvalidRequest, std::string("Invalid request: ") + e.what());
  }
}

// Status 0 means allowed. With auth "none" no token is checked; otherwise the bearer token must be
// valid for Realm() at the current second.
Reply Sandbox::CheckAccess(const Request& req) const {
  Reply ok;
  ok.status = 0;
  if (settings_.auth == "none") return ok;
  switch (tokens_.CheckBearer(req.Header("Authorization"), Realm(), Now())) {
    case TokenCheck::kValid: return ok;
    case TokenCheck::kMissing:
      return Error(401, codes::kUnauthorized, "Unauthorized: no access token was given.");
    case TokenCheck::kExpired:
      return Error(401, codes::kUnauthorized, "Unauthorized: the access token has expired.");
    case TokenCheck::kWrongRealm:
      return Error(401, codes::kUnauthorized,
                   "Unauthorized: the access token was not issued for this service.");
    case TokenCheck::kInvalid: break;
  }
  return Error(401, codes::kUnauthorized, "Unauthorized: the access token is not valid.");
}

}  // namespace lumora::sandbox
