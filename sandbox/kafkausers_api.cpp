// /strimzi/kafkauser...: the Kafka users of an instance, as the user
// operator's REST front serves them. Errors carry the HTTP status as their
// error code (404, 409, 401), the only error code the plugin reads here.
#include <cstdint>
#include <set>

#include "sandbox/kafkausers_state.h"
#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// The schema registry topic. GrantRoles gives every new user Read on it and gives Alter only with
// canCreate; the demo producer also holds Read on it.
const char* const kSchemaTopic = "__lumora_schemas";

// The HTTP status is passed twice, as the reply status and as the error code, so a 409 reply also
// carries the error code 409. PublicMode only selects how ApiError shapes the body.
Reply UserError(Sandbox& sb, int status, const std::string& message) {
  return ApiError(sb.PublicMode(), status, status, message);
}

// The user area checks the caller itself, so that its refusal carries the
// area's own error code.
Reply CheckCaller(Sandbox& sb, const Request& req) {
  // Status 0 means "let through". Checked tests for a nonzero status, so a refusal from this
  // function never uses 0.
  Reply ok;
  ok.status = 0;
  if (sb.Config().auth == "none") return ok;
  // The bearer token must check as kValid for this sandbox's realm at the current time. Any other
  // TokenCheck result gets the area's own 401.
  if (sb.Tokens().CheckBearer(req.Header("Authorization"), sb.Realm(), Sandbox::Now()) == TokenCheck::kValid) {
    return ok;
  }
  return UserError(sb, 401, "Unauthorized: a valid access token is required.");
}

// Unknown resource types give nullptr, which ReadAcl reports before any other check. The sets are
// function statics, so the returned pointer stays valid for the whole run.
const std::set<std::string>* ValidOperations(const std::string& resource_type) {
  static const std::set<std::string> topic = {"Alter", "AlterConfigs", "Create", "Delete",
                                              "Describe", "DescribeConfigs", "Read", "Write"};
  static const std::set<std::string> group = {"Delete", "Describe", "Read"};
  static const std::set<std::string> txnid = {"Describe", "Write"};
  if (resource_type == "topic") return &topic;
  if (resource_type == "group") return &group;
  if (resource_type == "transactionalId") return &txnid;
  return nullptr;
}

// Only these exact lower-case spellings pass, and an empty string fails. Because Text gives "" for
// a missing key, Create requires all three pattern-type fields, even transactionalIdPatternType
// when no transactional id is sent.
bool IsPatternType(const std::string& text) { return text == "literal" || text == "prefix"; }

// Kubernetes object names: lower-case letters, digits, "-" and ".", starting
// and ending with a letter or digit.
bool IsObjectName(const std::string& name) {
  // For example, "a.b-1" passes, "Orders" fails on the upper-case letter, and "-a" or "a." fails
  // the edge check. Names longer than 253 characters are refused before the scan.
  if (name.empty() || name.size() > 253) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  auto edge = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  return edge(name.front()) && edge(name.back());
}

OJson AclJson(const KafkaUserAcl& acl) {
  OJson resource;
  resource["name"] = acl.resource_name;
  resource["patternType"] = acl.pattern_type;
  resource["type"] = acl.resource_type;
  OJson j;
  j["host"] = acl.host;
  j["operation"] = acl.operation;
  j["resource"] = resource;
  return j;
}

// The full record, including the issued username and secret, as returned by create, get and
// modify. List builds a shorter summary of its own.
OJson UserJson(const KafkaUser& user) {
  OJson acls = OJson::array();
  for (const KafkaUserAcl& acl : user.acls) acls.push_back(AclJson(acl));
  OJson authorization;
  authorization["type"] = user.authorization;
  authorization["acls"] = acls;
  OJson j;
  j["name"] = user.name;
  j["authentication"] = user.authentication;
  j["authorization"] = authorization;
  j["username"] = user.username;
  j["secret"] = user.secret;
  return j;
}

Reply UserReply(int status, const KafkaUser& user) {
  Reply r;
  r.status = status;
  r.body = UserJson(user).dump();
  return r;
}

// A missing key and a non-string value both come back as "", so {"name": 5} reads the same as no
// name. Callers can only test for emptiness.
std::string Text(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

// Only a JSON boolean true counts. The string "true", a missing key and 1 all give false.
bool Flag(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_boolean() && it->get<bool>();
}

// Duplicates are matched on type, name, pattern and operation, with the host ignored. New entries
// always get host "*", following the field order of KafkaUserAcl.
void Grant(KafkaUser& user, const std::string& type, const std::string& name, const std::string& pattern,
           const std::string& operation) {
  for (const KafkaUserAcl& acl : user.acls) {
    if (acl.resource_type == type && acl.resource_name == name && acl.pattern_type == pattern &&
        acl.operation == operation) {
      return;
    }
  }
  user.acls.push_back({type, name, pattern, "*", operation});
}

// The roles of the creation form, turned into ACLs the way the console
// does: topics first, then the group, the transactional id and schemas.
void GrantRoles(KafkaUser& user, const nlohmann::json& body) {
  const bool consume = Flag(body, "canConsume");
  const bool produce = Flag(body, "canProduce");
  // canCreate counts only together with canProduce, so a consume-only form with canCreate set
  // grants no Create or schema Alter.
  const bool create = Flag(body, "canCreate") && produce;
  const std::string topic = Text(body, "topics");
  const std::string topic_pattern = Text(body, "topicsPatternType");
  if (consume) Grant(user, "topic", topic, topic_pattern, "Read");
  if (produce) Grant(user, "topic", topic, topic_pattern, "Write");
  if (create) Grant(user, "topic", topic, topic_pattern, "Create");
  // Describe on the topic is granted whatever the roles. Example: consume only, topics "orders"
  // prefix, consumerGroup "etl" literal gives topic Read, topic Describe, group Read and schema
  // Read, 4 ACLs in all.
  Grant(user, "topic", topic, topic_pattern, "Describe");
  if (consume) Grant(user, "group", Text(body, "consumerGroup"), Text(body, "consumerGroupPatternType"), "Read");
  const std::string txnid = Text(body, "transactionalId");
  // Transactional ids matter only to producers. With produce, create and transactionalId "tx", a
  // user gets topic Write, Create and Describe, then tx Write and Describe, then schema Read and
  // Alter, 7 ACLs in all.
  if (produce && !txnid.empty()) {
    Grant(user, "transactionalId", txnid, Text(body, "transactionalIdPatternType"), "Write");
    Grant(user, "transactionalId", txnid, Text(body, "transactionalIdPatternType"), "Describe");
  }
  // If the form's topic is this same name with pattern "literal", Grant's duplicate check keeps a
  // single Read.
  Grant(user, "topic", kSchemaTopic, "literal", "Read");
  if (create) Grant(user, "topic", kSchemaTopic, "literal", "Alter");
}

Reply Create(Sandbox& sb, const Request& req) {
  // The non-throwing parse returns a discarded value on bad JSON, which is not an object, so bad
  // JSON gets a 400 here.
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (!body.is_object()) return UserError(sb, 400, "The request body must be a JSON object.");
  const std::string name = Text(body, "name");
  if (!IsObjectName(name)) {
    return UserError(sb, 400, "Invalid KafkaUser name '" + name +
                                  "': use lower-case letters, digits, '-' and '.', starting and ending "
                                  "with a letter or digit.");
  }
  const std::string auth = Text(body, "authentication");
  if (auth != "tls" && auth != "scram-sha-512") {
    return UserError(sb, 400, "Invalid authentication type '" + auth + "'.");
  }
  if (!Flag(body, "canConsume") && !Flag(body, "canProduce")) {
    return UserError(sb, 400, "A KafkaUser must be allowed to consume or produce.");
  }
  if (Text(body, "topics").empty()) return UserError(sb, 400, "A topic is required.");
  if (Flag(body, "canConsume") && Text(body, "consumerGroup").empty()) {
    return UserError(sb, 400, "A consumer group is required to consume.");
  }
  for (const char* key : {"topicsPatternType", "consumerGroupPatternType", "transactionalIdPatternType"}) {
    if (!IsPatternType(Text(body, key))) return UserError(sb, 400, std::string("Invalid ") + key + ".");
  }
  KafkaUsers& users = sb.State().kafka_users;
  // The name clash is checked only after every form check, so an invalid body that reuses an
  // existing name gets 400, not 409.
  if (users.Find(name) != nullptr) return UserError(sb, 409, "KafkaUser " + name + " already exists.");
  KafkaUser user;
  user.name = name;
  user.authentication = auth;
  GrantRoles(user, body);
  // Credentials depend on the authentication type, so they are issued after it is set. The reply
  // is built from the local copy, which equals the stored one.
  IssueCredentials(user);
  users.users.push_back(user);
  return UserReply(201, user);
}

// One ACL of a modification, checked as the operator would refuse it.
bool ReadAcl(const nlohmann::json& j, KafkaUserAcl* acl, std::string* error) {
  // The caller must pass an empty error string, because success is judged by the string still
  // being empty. The checks run in order and the first failure sets the message. Example: a group
  // resource with operation "Write" gives "Operation 'Write' is not valid for a group."
  if (!j.is_object() || !j.contains("resource") || !j["resource"].is_object()) {
    *error = "Every ACL needs a resource.";
    return false;
  }
  const nlohmann::json& resource = j["resource"];
  acl->resource_type = Text(resource, "type");
  acl->resource_name = Text(resource, "name");
  acl->pattern_type = Text(resource, "patternType");
  acl->host = Text(j, "host");
  acl->operation = Text(j, "operation");
  const std::set<std::string>* operations = ValidOperations(acl->resource_type);
  if (operations == nullptr) *error = "Unknown resource type '" + acl->resource_type + "'.";
  else if (acl->resource_name.empty()) *error = "An ACL resource needs a name.";
  else if (!IsPatternType(acl->pattern_type)) *error = "Invalid pattern type '" + acl->pattern_type + "'.";
  else if (acl->host.empty()) *error = "An ACL needs a host.";
  else if (!operations->count(acl->operation)) {
    *error = "Operation '" + acl->operation + "' is not valid for a " + acl->resource_type + ".";
  }
  return error->empty();
}

// The user is looked up before the body is parsed, so an unknown name gets 404 even with a
// malformed body.
Reply Modify(Sandbox& sb, const Request& req) {
  KafkaUser* user = sb.State().kafka_users.Find(req.Var("name"));
  if (user == nullptr) return UserError(sb, 404, "KafkaUser " + req.Var("name") + " not found.");
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (!body.is_object()) return UserError(sb, 400, "The request body must be a JSON object.");
  const std::string auth = Text(body, "authentication");
  // Leaving out authentication, or repeating the current type, is accepted. Only an actual change
  // is refused.
  if (!auth.empty() && auth != user->authentication) {
    return UserError(sb, 400, "The authentication type of a KafkaUser cannot be changed.");
  }
  if (!body.contains("authorization") || !body["authorization"].is_object()) {
    return UserError(sb, 400, "The authorization is required.");
  }
  const nlohmann::json& authorization = body["authorization"];
  if (Text(authorization, "type") != "simple") return UserError(sb, 400, "Only simple authorization is supported.");
  std::vector<KafkaUserAcl> acls;
  // A missing or null acls field leaves the list empty, which removes all of the user's ACLs.
  if (authorization.contains("acls") && !authorization["acls"].is_null()) {
    if (!authorization["acls"].is_array()) return UserError(sb, 400, "The ACLs must be a list.");
    for (const auto& j : authorization["acls"]) {
      KafkaUserAcl acl;
      std::string error;
      if (!ReadAcl(j, &acl, &error)) return UserError(sb, 400, error);
      acls.push_back(acl);
    }
  }
  // The ACLs are replaced only after every entry has passed ReadAcl, so one bad entry leaves the
  // stored user unchanged. Entries are not deduplicated here as Grant does, and credentials stay
  // as they were.
  user->acls = std::move(acls);
  return UserReply(200, *user);
}

Reply Remove(Sandbox& sb, const Request& req) {
  auto& users = sb.State().kafka_users.users;
  for (auto it = users.begin(); it != users.end(); ++it) {
    if (it->name != req.Var("name")) continue;
    // The function returns right after erase, so the invalidated iterator is never used again.
    // Only the first matching name is removed; Create's 409 check keeps created names unique.
    users.erase(it);
    return Empty(204);
  }
  return UserError(sb, 404, "KafkaUser " + req.Var("name") + " not found.");
}

// Only name, authentication and authorization type are listed. ACLs and credentials appear only
// when a single user is fetched.
Reply List(Sandbox& sb) {
  OJson out = OJson::array();
  for (const KafkaUser& user : sb.State().kafka_users.users) {
    OJson j;
    j["name"] = user.name;
    j["authentication"] = user.authentication;
    j["authorization"] = user.authorization;
    out.push_back(j);
  }
  Reply r;
  r.body = out.dump();
  return r;
}

// Every route checks the caller first.
Router::Handler Checked(Sandbox& sb, std::function<Reply(const Request&)> handler) {
  // The Sandbox is captured by reference, so it must outlive the router. The routes are registered
  // as open, and this wrapper is where the caller is actually checked.
  return [&sb, handler](const Request& req) {
    Reply denied = CheckCaller(sb, req);
    return denied.status != 0 ? denied : handler(req);
  };
}

}  // namespace

// A linear search by exact name. The returned pointer points into the vector, so a later push_back
// or erase can invalidate it.
const KafkaUser* KafkaUsers::Find(const std::string& name) const {
  for (const KafkaUser& user : users) {
    if (user.name == name) return &user;
  }
  return nullptr;
}

KafkaUser* KafkaUsers::Find(const std::string& name) {
  // Reuses the const search. The cast only removes the const that this call added, since *this is
  // non-const here.
  return const_cast<KafkaUser*>(static_cast<const KafkaUsers*>(this)->Find(name));
}

void IssueCredentials(KafkaUser& user) {
  // TLS users get the certificate subject as username, for example "CN=analytics-reader", and no
  // secret.
  if (user.authentication == "tls") {
    user.username = "CN=" + user.name;
    user.secret.clear();
    return;
  }
  // FNV-1a over the name, spelled out in letters and digits.
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  uint64_t hash = 14695981039346656037ULL;
  // The prefix salts the hash, so a bare name hashed elsewhere gives a different password. The
  // loop runs over the bytes of the temporary string.
  for (unsigned char c : "lm-sandbox-kafkauser:" + user.name) {
    hash = (hash ^ c) * 1099511628211ULL;
  }
  user.username = user.name;
  user.secret.clear();
  for (int i = 0; i < 20; ++i) {
    // Each character is the state modulo 57. The next state XORs the quotient with a 64-bit linear
    // congruential step; "/" binds tighter than "^", and unsigned overflow wraps modulo 2^64, so
    // the result is fixed for each name.
    user.secret += kAlphabet[hash % (sizeof kAlphabet - 1)];
    hash = hash / (sizeof kAlphabet - 1) ^ (hash * 6364136223846793005ULL + 1442695040888963407ULL);
  }
}

// Replaces any users already held. Because credentials are derived from the name, the demo
// producer's password is the same on every run.
void AddDemoKafkaUsers(KafkaUsers& users) {
  KafkaUser producer;
  producer.name = "order-writer";
  producer.authentication = "scram-sha-512";
  producer.acls = {{"topic", "orders", "prefix", "*", "Write"},
                   {"topic", "orders", "prefix", "*", "Describe"},
                   {"topic", kSchemaTopic, "literal", "*", "Read"}};
  IssueCredentials(producer);
  KafkaUser consumer;
  consumer.name = "analytics-reader";
  consumer.authentication = "tls";
  consumer.acls = {{"topic", "clickstream", "literal", "*", "Read"},
                   {"topic", "clickstream", "literal", "*", "Describe"},
                   {"group", "analytics-etl", "literal", "*", "Read"}};
  IssueCredentials(consumer);
  users.users = {producer, consumer};
}

void AddKafkaUserRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  // Creation is served under /strimzi/ui/kafkauser, while the list, get, patch and delete routes
  // use /strimzi/kafkauser.
  r.Add("GET", "/strimzi/kafkauser", Access::kOpen, Checked(sb, [&sb](const Request&) { return List(sb); }));
  r.Add("POST", "/strimzi/ui/kafkauser", Access::kOpen,
        Checked(sb, [&sb](const Request& q) { return Create(sb, q); }));
  r.Add("GET", "/strimzi/kafkauser/{name}", Access::kOpen, Checked(sb, [&sb](const Request& q) {
          const KafkaUser* user = sb.State().kafka_users.Find(q.Var("name"));
          if (user == nullptr) return UserError(sb, 404, "KafkaUser " + q.Var("name") + " not found.");
          return UserReply(200, *user);
        }));
  r.Add("PATCH", "/strimzi/kafkauser/{name}", Access::kOpen,
        Checked(sb, [&sb](const Request& q) { return Modify(sb, q); }));
  r.Add("DELETE", "/strimzi/kafkauser/{name}", Access::kOpen,
        Checked(sb, [&sb](const Request& q) { return Remove(sb, q); }));
}

}  // namespace lumora::sandbox
