// The private platform's IAM (service ids, API keys, access policies) and
// identity management (teams), as the IAM commands of private installations
// use them.
#include <cstdio>
#include <set>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// Maps the role ids a policy may name to their display names; CreatePolicy refuses any other id.
const std::map<std::string, std::string>& Roles() {
  static const std::map<std::string, std::string> roles = {
      {"crn:v1:orvis:private:iam::::role:Viewer", "Viewer"},
      {"crn:v1:orvis:private:iam::::role:Editor", "Editor"},
      {"crn:v1:orvis:private:iam::::role:Operator", "Operator"},
      {"crn:v1:orvis:private:iam::::role:Administrator", "Administrator"},
  };
  return roles;
}

// Ids look like the platform's: 32 hex digits, here counted up.
std::string NewUuid(PlatformIam& iam) {
  char text[40];
  // Four fixed hex digits plus 28 from the counter make 32. Each call advances next_id, so ids
  // never repeat within this state and sort in creation order.
  std::snprintf(text, sizeof text, "5a1d%028llx", iam.next_id++);
  return text;
}

// Every record gets the same fixed timestamp, so created and modified times never differ.
std::string Timestamp() { return "2026-12-16T10:00:00Z"; }

// errorCode is "BXNIM" followed by the HTTP status, so a 404 gives "BXNIM404".
Reply IamError(int status, const std::string& message) {
  return Json(status, {{"errorCode", "BXNIM" + std::to_string(status)}, {"errorMessage", message}});
}

// The request's body as an object of texts, or an error.
bool Fields(const Request& req, const std::vector<std::string>& required, nlohmann::json* body, Reply* error) {
  *body = nlohmann::json::parse(req.body, nullptr, false);
  // Text that is not valid JSON parses to a discarded value and is refused here too.
  if (!body->is_object()) {
    *error = IamError(400, "The body must be a JSON object.");
    return false;
  }
  // Fields are checked in the order given, and only the first one that is missing, not a string or
  // empty is reported.
  for (const std::string& key : required) {
    auto it = body->find(key);
    if (it == body->end() || !it->is_string() || it->get<std::string>().empty()) {
      *error = IamError(400, "\"" + key + "\" is required.");
      return false;
    }
  }
  return true;
}

// currentpage counts from 1; pagesize defaults to 20.
Reply Page(const Request& req, const std::vector<nlohmann::ordered_json>& all) {
  // Filters by boundTo when given, then pages over only the items that passed. Example: pagesize
  // 20 and currentpage 2 keep the matches counted as seen 20 to 39.
  const std::string bound_to = req.Param("boundTo");
  long long page = req.Param("currentpage").empty() ? 1 : std::stoll(req.Param("currentpage"));
  long long size = req.Param("pagesize").empty() ? 20 : std::stoll(req.Param("pagesize"));
  if (page < 1 || size < 1) return IamError(400, "currentpage and pagesize must be positive.");
  OJson items = OJson::array();
  long long seen = 0;
  for (const auto& item : all) {
    if (!bound_to.empty() && item["entity"]["boundTo"] != bound_to) continue;
    if (seen >= (page - 1) * size && seen < page * size) items.push_back(item);
    ++seen;
  }
  OJson out;
  out["currentPage"] = page;
  out["pageSize"] = size;
  out["items"] = items;
  Reply r;
  r.body = out.dump();
  return r;
}

// The new service id's uuid is the key that GetServiceId, ServiceIdOf and the policy store look it
// up by.
Reply CreateServiceId(Sandbox& sb, const Request& req) {
  nlohmann::json body;
  Reply error;
  if (!Fields(req, {"name", "boundTo"}, &body, &error)) return error;
  PlatformIam& iam = sb.State().iam;
  const std::string uuid = NewUuid(iam);
  OJson id;
  id["metadata"] = {{"iam_id", "iam-ServiceId-" + uuid},
                    {"uuid", uuid},
                    {"crn", "crn:v1:orvis:private:iam-identity::::serviceid:ServiceId-" + uuid},
                    {"createdAt", Timestamp()},
                    {"modifiedAt", Timestamp()}};
  // description is optional and defaults to ""; name and boundTo are copied as given.
  id["entity"] = {{"boundTo", body["boundTo"]}, {"name", body["name"]}, {"description", body.value("description", "")}};
  iam.service_ids.push_back(id);
  return Json(201, id);
}

// Linear scan that compares the bare uuid, not the "iam-" form.
Reply GetServiceId(Sandbox& sb, const Request& req) {
  for (const auto& id : sb.State().iam.service_ids) {
    if (id["metadata"]["uuid"] == req.Var("id")) {
      Reply r;
      r.body = id.dump();
      return r;
    }
  }
  return IamError(404, "Service ID " + req.Var("id") + " not found.");
}

Reply CreateApiKey(Sandbox& sb, const Request& req) {
  nlohmann::json body;
  Reply error;
  if (!Fields(req, {"name", "boundTo"}, &body, &error)) return error;
  PlatformIam& iam = sb.State().iam;
  const std::string uuid = NewUuid(iam);
  OJson key;
  key["metadata"] = {{"uuid", uuid}, {"createdAt", Timestamp()}, {"modifiedAt", Timestamp()}};
  // The key text draws a second id, so each key uses two counter values.
  key["entity"] = {{"boundTo", body["boundTo"]},
                   {"name", body["name"]},
                   {"description", body.value("description", "")},
                   {"format", "APIKEY"},
                   {"apiKey", "sbx-" + NewUuid(iam)}};
  // The key itself is shown once, when it is made; listings leave it out.
  OJson listed = key;
  // The stored copy lacks apiKey, so listings can never show the key again.
  listed["entity"].erase("apiKey");
  iam.api_keys.push_back(listed);
  return Json(201, key);
}

// "iam-UUID" of a known service id, else "".
std::string ServiceIdOf(Sandbox& sb, const Request& req) {
  const std::string sid = req.Var("sid");
  // The path value must start with "iam-", and the rest must equal a stored service id's uuid,
  // which then keys the policy store.
  if (sid.rfind("iam-", 0) != 0) return "";
  const std::string uuid = sid.substr(4);
  for (const auto& id : sb.State().iam.service_ids) {
    if (id["metadata"]["uuid"] == uuid) return uuid;
  }
  return "";
}

Reply ListPolicies(Sandbox& sb, const Request& req) {
  const std::string uuid = ServiceIdOf(sb, req);
  if (uuid.empty()) return IamError(404, "Service ID not found.");
  OJson out;
  out["policies"] = OJson::array();
  // operator[] creates an empty list for a known service id with no policies, so the reply is an
  // empty "policies" array.
  for (const auto& p : sb.State().iam.policies[uuid]) out["policies"].push_back(p);
  Reply r;
  r.body = out.dump();
  return r;
}

Reply CreatePolicy(Sandbox& sb, const Request& req) {
  const std::string uuid = ServiceIdOf(sb, req);
  if (uuid.empty()) return IamError(404, "Service ID not found.");
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  // Exactly one role and one resource are accepted.
  if (!body.is_object() || !body["roles"].is_array() || body["roles"].size() != 1 || !body["resources"].is_array() ||
      body["resources"].size() != 1) {
    return IamError(400, "A policy has one role and one resource.");
  }
  const auto role = Roles().find(body["roles"][0].value("id", ""));
  if (role == Roles().end()) return IamError(400, "The role is not known.");
  const nlohmann::json& resource = body["resources"][0];
  static const std::set<std::string> kTypes = {"cluster", "topic", "group", "txnid", "schema"};
  if (!kTypes.count(resource.value("resourceType", ""))) return IamError(400, "The resource type is not known.");
  PlatformIam& iam = sb.State().iam;
  OJson policy;
  policy["id"] = NewUuid(iam);
  policy["roles"] = OJson::array({{{"id", role->first}, {"displayName", role->second}, {"description", ""}}});
  OJson res;
  // Only these resource fields are copied; any others in the request are dropped.
  for (const char* key : {"namespaceId", "serviceName", "region", "serviceInstance", "resourceType", "resource"}) {
    if (resource.contains(key)) res[key] = resource[key];
  }
  policy["resources"] = OJson::array({res});
  // Policies are kept per service id uuid, in creation order.
  iam.policies[uuid].push_back(policy);
  return Json(201, policy);
}

Reply Teams(Sandbox& sb) {
  OJson out = OJson::array();
  for (const auto& [id, name] : sb.State().iam.teams) out.push_back({{"teamId", id}, {"name", name}});
  Reply r;
  r.body = out.dump();
  return r;
}

Reply AddTeamResource(Sandbox& sb, const Request& req) {
  PlatformIam& iam = sb.State().iam;
  bool known = false;
  for (const auto& team : iam.teams) known = known || team.first == req.Var("team");
  if (!known) return IamError(404, "Team " + req.Var("team") + " not found.");
  nlohmann::json body;
  Reply error;
  if (!Fields(req, {"crn"}, &body, &error)) return error;
  // Duplicates are kept, so a crn added twice is listed twice.
  iam.team_resources[req.Var("team")].push_back(body["crn"]);
  return Empty(201);
}

Reply TeamResources(Sandbox& sb, const Request& req) {
  OJson out = OJson::array();
  // An unknown team gives an empty array rather than 404, and the lookup leaves an empty entry for
  // it.
  for (const auto& crn : sb.State().iam.team_resources[req.Var("team")]) out.push_back({{"crn", crn}});
  Reply r;
  r.body = out.dump();
  return r;
}

}  // namespace

// Every route needs a token. Both listings go through Page, so they share its paging and boundTo
// filter.
void AddPlatformIamRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  const std::string ids = "/iam-token/serviceids";
  r.Add("GET", ids, Access::kToken, [&sb](const Request& req) { return Page(req, sb.State().iam.service_ids); });
  r.Add("POST", ids, Access::kToken, [&sb](const Request& req) { return CreateServiceId(sb, req); });
  r.Add("GET", ids + "/{id}", Access::kToken, [&sb](const Request& req) { return GetServiceId(sb, req); });
  r.Add("GET", "/iam-token/apikeys", Access::kToken,
        [&sb](const Request& req) { return Page(req, sb.State().iam.api_keys); });
  r.Add("POST", "/iam-token/apikeys", Access::kToken, [&sb](const Request& req) { return CreateApiKey(sb, req); });
  const std::string policies = "/iam-pap/acms/v1/scopes/{scope}/service_ids/{sid}/policies";
  r.Add("GET", policies, Access::kToken, [&sb](const Request& req) { return ListPolicies(sb, req); });
  r.Add("POST", policies, Access::kToken, [&sb](const Request& req) { return CreatePolicy(sb, req); });
  const std::string teams = "/idmgmt/identity/api/v1/teams";
  r.Add("GET", teams, Access::kToken, [&sb](const Request&) { return Teams(sb); });
  r.Add("POST", teams + "/{team}/resources", Access::kToken,
        [&sb](const Request& req) { return AddTeamResource(sb, req); });
  r.Add("GET", teams + "/{team}/resources", Access::kToken,
        [&sb](const Request& req) { return TeamResources(sb, req); });
}

}  // namespace lumora::sandbox
