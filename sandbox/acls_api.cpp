// /admin/acls: the Kafka ACL bindings, narrowed the way Kafka's binding
// filters narrow them, page by page.
#include "sandbox/sandbox.h"
#include "sandbox/wire.h"
#include "util/strings.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// True only on an exact, case-sensitive match with one of the listed values; List lower-cases its
// parameters first, so for its callers the check ignores case.
bool OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed) {
    if (value == a) return true;
  }
  return false;
}

// A pattern filter: "literal" and "prefixed" select bindings of that kind
// with the exact name; no kind (or "any") any binding with the exact name;
// "match" every binding that applies to the named resource: the literal
// name, the literal wildcard "*", and prefixes of the name.
bool NameMatches(const AclBinding& b, const std::string& name, const std::string& pattern_type) {
  // Example for name "orders-eu": literal "orders-eu" and literal "*" match, prefixed "orders"
  // matches, prefixed "orders-us" does not. An empty name selects every binding.
  if (pattern_type == "match") {
    if (name.empty()) return true;
    if (b.pattern_type == "literal") return b.name == name || b.name == "*";
    // A prefix longer than the name never matches, because compare then sets the whole name
    // against the longer prefix.
    return b.pattern_type == "prefixed" && name.compare(0, b.name.size(), b.name) == 0;
  }
  // Outside "match", the kind filter applies only when a kind is given and is not "any"; the name
  // must then be equal, unless no name was given.
  if (!pattern_type.empty() && pattern_type != "any" && b.pattern_type != pattern_type) return false;
  return name.empty() || b.name == name;
}

OJson BindingJson(const AclBinding& b) {
  OJson pattern;
  pattern["resource_type"] = b.resource_type;
  pattern["name"] = b.name;
  pattern["pattern_type"] = b.pattern_type;
  OJson entry;
  entry["principal"] = b.principal;
  entry["host"] = b.host;
  entry["operation"] = b.operation;
  entry["permission_type"] = b.permission_type;
  OJson j;
  j["pattern"] = pattern;
  j["entry"] = entry;
  return j;
}

Reply List(Sandbox& sb, const Request& req) {
  // Type, pattern kind, operation and permission are lower-cased, so they match only binding
  // fields that are stored in lower case; name, principal and host compare exactly as given.
  const std::string type = Lower(req.Param("resource_type"));
  const std::string pattern_type = Lower(req.Param("resource_pattern_type"));
  if (!type.empty() && !OneOf(type, {"cluster", "topic", "group", "transactional_id", "delegation_token", "any"})) {
    return sb.Error(400, codes::kInvalidRequest, "Unknown resource_type '" + req.Param("resource_type") + "'.");
  }
  if (!pattern_type.empty() && !OneOf(pattern_type, {"literal", "prefixed", "any", "match"})) {
    return sb.Error(400, codes::kInvalidRequest,
                    "Unknown resource_pattern_type '" + req.Param("resource_pattern_type") + "'.");
  }
  const std::string name = req.Param("resource_name");
  const std::string principal = req.Param("principal");
  const std::string host = req.Param("host");
  const std::string operation = Lower(req.Param("operation"));
  const std::string permission = Lower(req.Param("permission_type"));
  // Pointers into sb.State().geo.acls; they stay valid only while that list is not changed during
  // this request.
  std::vector<const AclBinding*> found;
  for (const AclBinding& b : sb.State().geo.acls) {
    if (!type.empty() && type != "any" && b.resource_type != type) continue;
    if (!NameMatches(b, name, pattern_type)) continue;
    if (!principal.empty() && b.principal != principal) continue;
    if (!host.empty() && b.host != host) continue;
    if (!operation.empty() && b.operation != operation) continue;
    if (!permission.empty() && b.permission_type != permission) continue;
    found.push_back(&b);
  }
  std::string error;
  // Paginate windows the count of filtered bindings; on a bad page parameter it fills error, which
  // becomes the text of a 400 reply.
  auto w = Paginate(req, found.size(), sb.Config().default_per_page, sb.Config().max_per_page, &error);
  if (!w) return sb.Error(400, codes::kInvalidRequest, error);
  OJson body = OJson::array();
  for (size_t i = w->begin; i < w->end; ++i) body.push_back(BindingJson(*found[i]));
  Reply r;
  r.body = body.dump();
  // The Link header is built from the same window as the body, so both describe the same page.
  r.headers.emplace_back("Link", LinkHeader(req, *w));
  return r;
}

}  // namespace

void AddAclRoutes(Sandbox& sb) {
  sb.Routes().Add("GET", "/admin/acls", Access::kToken, [&sb](const Request& q) { return List(sb, q); });
}

}  // namespace lumora::sandbox
