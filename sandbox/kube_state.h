// The Kubernetes cluster the sandbox plays for private installations:
// namespaces, nodes and namespaced objects kept as the JSON the API server
// would send. Texts "{{sandbox-ip}}", "{{sandbox-port}}" and
// "{{sandbox-host}}" in the objects are filled with the listener's address
// when served, so routes and services can point back at the sandbox.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace lumora::sandbox {

// The Lumora operator's API group (and label domain).
inline constexpr const char* kOperatorGroup = "lumora.norvane.com";

// The demo's two installations share the sandbox's one listener and state.
// The operator-based one is announced under this host name, the Helm-based
// one under the listener's address, so the sandbox can tell which one a
// request is for (as a router tells its routes apart) and answer as that
// kind of installation does where the two differ.
inline constexpr const char* kOperatorInstallationHost = "localhost";

struct KubeCluster {
  // Whether route.openshift.io/v1 is served: off plays plain Kubernetes.
  bool routes_api = true;
  nlohmann::json namespaces = nlohmann::json::array();  // names
  nlohmann::json nodes = nlohmann::json::array();       // Node objects
  // Namespaced objects by plural resource name: "pods", "statefulsets",
  // "services", "configmaps", "routes", "lumoras"; each carries
  // metadata.namespace.
  std::map<std::string, nlohmann::json> objects;
};

// "demo": a Helm-based installation "dev" in namespace "lumora" on three
// zones (node-port addresses pointing at the sandbox) and an operator-based
// "prod" in "lumora-prod" (routes, under kOperatorInstallationHost);
// "empty": the namespace "default" only.
KubeCluster MakeKubeSeed(const std::string& kind);

// Replaces the cluster with a description:
// {"routes_api": bool, "namespaces": [names], "nodes": [objects],
//  "objects": {"pods": [...], ...}}; missing members are empty.
KubeCluster KubeClusterFrom(const nlohmann::json& description);

}  // namespace lumora::sandbox
