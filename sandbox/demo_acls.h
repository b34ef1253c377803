// The demo seed's ACL bindings, in the order the service keeps them: literal
// and prefixed topic and group bindings, a literal wildcard topic binding, a
// transactional id, the cluster (one binding denied on one host) and a
// delegation token. Header-only, so the end-to-end tests read their expected
// listings from the same list without linking the sandbox.
#pragma once

#include <vector>

#include "sandbox/geo_state.h"

namespace lumora::sandbox {

inline const std::vector<AclBinding> kDemoAcls = {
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

}  // namespace lumora::sandbox
