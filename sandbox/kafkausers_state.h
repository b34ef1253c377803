// The Kafka users an instance holds: how each authenticates, its ACLs and
// the credentials the user operator issued for it. Plain data, changed by
// the Kafka user routes under the sandbox's lock.
#pragma once

#include <string>
#include <vector>

namespace lumora::sandbox {

struct KafkaUserAcl {
  std::string resource_type;  // "topic", "group", "transactionalId"
  std::string resource_name;
  std::string pattern_type;   // "literal", "prefix"
  std::string host = "*";
  std::string operation;      // "Read", "DescribeConfigs", ...
};

struct KafkaUser {
  std::string name;
  std::string authentication;  // "scram-sha-512" or "tls"
  std::string authorization = "simple";
  std::vector<KafkaUserAcl> acls;
  // SCRAM: the login name and its password. TLS: the certificate's subject
  // and no secret (the key stays in the user's Kubernetes secret).
  std::string username;
  std::string secret;
};

struct KafkaUsers {
  std::vector<KafkaUser> users;  // in creation order, as the service lists them

  const KafkaUser* Find(const std::string& name) const;
  KafkaUser* Find(const std::string& name);
};

// What the demo seed holds: a SCRAM producer and a TLS consumer.
void AddDemoKafkaUsers(KafkaUsers& users);

// The credentials issued for a new user; the same name always gets the
// same password, so a run can be written down exactly.
void IssueCredentials(KafkaUser& user);

}  // namespace lumora::sandbox
