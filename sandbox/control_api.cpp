// /_sandbox/...: the test-facing controls (journal, reset, faults, tokens,
// settings). Never journalled, never faulted, never authenticated.
#include "sandbox/sandbox.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

nlohmann::json Body(const Request& req) {
  auto j = nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}

Reply Bad(const std::string& message) {
  return ApiError(false, 400, codes::kInvalidRequest, message);
}

Reply Reset(Sandbox& sb, const Request& req) {
  auto body = Body(req);
  std::string seed = body.value("seed", sb.StartSettings().seed.kind);
  if (seed != "demo" && seed != "empty") return Bad("seed must be demo or empty");
  int topics = body.value("topics", sb.StartSettings().seed.extra_topics);
  sb.RestoreSettings();
  sb.Reseed(seed, topics);
  sb.Journal().clear();
  sb.Faults().clear();
  return Json(200, {{"seed", seed}, {"topics", sb.State().topics.size()}});
}

Reply AddFault(Sandbox& sb, const Request& req) {
  auto b = Body(req);
  Fault f;
  f.path = b.value("path", "");
  f.method = b.value("method", "");
  f.status = b.value("status", 0);
  f.body = b.value("body", "");
  f.content_type = b.value("content_type", "application/json");
  f.count = b.value("count", 1);
  f.stall_ms = b.value("stall_ms", 0);
  if (auto h = b.find("headers"); h != b.end() && h->is_object()) {
    for (const auto& [name, value] : h->items()) {
      if (!value.is_string()) return Bad("fault header values are texts");
      f.headers.emplace_back(name, value.get<std::string>());
    }
  }
  // Trailing white space keeps a JSON body valid at any size, so a test can
  // send an answer far larger than it would want to upload.
  const long long pad = b.value("pad_bytes", 0LL);
  if (pad < 0 || pad > (1LL << 30)) return Bad("pad_bytes is 0 to 1 GiB");
  f.body.append(static_cast<size_t>(pad), ' ');
  if (f.path.empty()) return Bad("a fault needs a path");
  if (f.status == 0 && f.stall_ms <= 0) return Bad("a fault needs a status or a stall");
  sb.Faults().push_back(f);
  return Json(200, {{"faults", sb.Faults().size()}});
}

Reply IssueToken(Sandbox& sb, const Request& req) {
  auto b = Body(req);
  TokenGrant g;
  g.realm = b.value("realm", sb.Realm());
  g.lifetime = b.value("lifetime", sb.Config().token_lifetime);
  g.refresh_lifetime = b.value("refresh_lifetime", sb.Config().refresh_lifetime);
  return Json(200, sb.Tokens().Issue(g, Sandbox::Now()));
}

Reply ChangeSettings(Sandbox& sb, const Request& req) {
  auto b = Body(req);
  auto& s = sb.Config();
  if (b.contains("auth")) {
    std::string auth = b.value("auth", "");
    if (auth != "public" && auth != "private" && auth != "none") return Bad("auth must be public, private or none");
    s.auth = auth;
  }
  s.token_lifetime = b.value("token_lifetime", s.token_lifetime);
  s.refresh_lifetime = b.value("refresh_lifetime", s.refresh_lifetime);
  s.default_per_page = b.value("default_per_page", s.default_per_page);
  if (b.contains("latency_ms")) {
    const long long ms = b.value("latency_ms", -1LL);
    if (ms < 0 || ms > 60000) return Bad("latency_ms must be 0 to 60000");
    s.latency_ms = ms;
  }
  s.max_per_page = b.value("max_per_page", s.max_per_page);
  if (s.max_per_page < 1) s.max_per_page = 1;
  return Json(200, {{"auth", s.auth},
                    {"latency_ms", s.latency_ms},
                    {"token_lifetime", s.token_lifetime},
                    {"refresh_lifetime", s.refresh_lifetime},
                    {"default_per_page", s.default_per_page},
                    {"max_per_page", s.max_per_page}});
}

}  // namespace

void AddControlRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("GET", "/_sandbox/requests", Access::kOpen, [&sb](const Request&) {
    Reply rep;
    rep.body = nlohmann::json(sb.Journal()).dump();
    return rep;
  });
  r.Add("DELETE", "/_sandbox/requests", Access::kOpen, [&sb](const Request&) {
    sb.Journal().clear();
    return Json(200, nlohmann::json::object());
  });
  r.Add("POST", "/_sandbox/reset", Access::kOpen, [&sb](const Request& q) { return Reset(sb, q); });
  r.Add("POST", "/_sandbox/faults", Access::kOpen, [&sb](const Request& q) { return AddFault(sb, q); });
  r.Add("DELETE", "/_sandbox/faults", Access::kOpen, [&sb](const Request&) {
    sb.Faults().clear();
    return Json(200, nlohmann::json::object());
  });
  r.Add("POST", "/_sandbox/token", Access::kOpen, [&sb](const Request& q) { return IssueToken(sb, q); });
  r.Add("POST", "/_sandbox/settings", Access::kOpen, [&sb](const Request& q) { return ChangeSettings(sb, q); });
}

}  // namespace lumora::sandbox
