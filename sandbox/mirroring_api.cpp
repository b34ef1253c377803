// /admin/mirroring/...: which topics this instance's mirroring source
// replicates (regular expressions over topic names) and which it mirrors
// now.
#include <re2/re2.h>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

OJson NamesOrNull(const std::optional<std::vector<std::string>>& names) {
  if (!names) return nullptr;
  return OJson(*names);
}

Reply Selection(Sandbox& sb) {
  OJson j;
  j["includes"] = NamesOrNull(sb.State().geo.mirroring_includes);
  Reply r;
  r.body = j.dump();
  return r;
}

// The whole selection is replaced; an empty list turns mirroring off. A
// pattern must be a non-empty regular expression: an empty one would match
// every topic.
Reply Replace(Sandbox& sb, const Request& req) {
  auto body = nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  if (!body.is_object() || !body.contains("includes") || !body["includes"].is_array()) {
    return sb.Error(400, codes::kInvalidRequest, "includes must be a list of patterns.");
  }
  std::vector<std::string> patterns;
  for (const auto& item : body["includes"]) {
    if (!item.is_string() || item.get<std::string>().empty()) {
      return sb.Error(400, codes::kInvalidRequest, "A topic pattern must be a non-empty text.");
    }
    const std::string pattern = item.get<std::string>();
    RE2 re(pattern, RE2::Quiet);
    if (!re.ok()) {
      return sb.Error(400, codes::kInvalidRequest, "Topic pattern '" + pattern + "' is not valid: " + re.error());
    }
    patterns.push_back(pattern);
  }
  sb.State().geo.mirroring_includes = patterns;
  return Empty(202);
}

// Every topic outside the internal ones whose whole name a pattern matches,
// in name order.
Reply ActiveTopics(Sandbox& sb) {
  OJson j;
  const auto& includes = sb.State().geo.mirroring_includes;
  if (!includes) {
    j["active_topics"] = nullptr;
  } else {
    std::vector<std::unique_ptr<RE2>> patterns;
    for (const std::string& p : *includes) patterns.push_back(std::make_unique<RE2>(p, RE2::Quiet));
    OJson names = OJson::array();
    for (const auto& [name, topic] : sb.State().topics) {
      if (topic.internal) continue;
      for (const auto& re : patterns) {
        if (re->ok() && RE2::FullMatch(name, *re)) {
          names.push_back(name);
          break;
        }
      }
    }
    j["active_topics"] = names;
  }
  Reply r;
  r.body = j.dump();
  return r;
}

}  // namespace

void AddMirroringRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("GET", "/admin/mirroring/topic-selection", Access::kToken, [&sb](const Request&) { return Selection(sb); });
  r.Add("POST", "/admin/mirroring/topic-selection", Access::kToken,
        [&sb](const Request& q) { return Replace(sb, q); });
  r.Add("GET", "/admin/mirroring/active-topics", Access::kToken, [&sb](const Request&) { return ActiveTopics(sb); });
}

}  // namespace lumora::sandbox
