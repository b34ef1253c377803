// The demo instance's geo-replication, mirroring and ACL state: three
// destinations (one per way of adding and one unreachable), a mirroring
// selection, and ACL bindings of every resource type.
#include "sandbox/demo_acls.h"
#include "sandbox/state.h"

namespace lumora::sandbox {

void SeedGeo(ClusterState& c) {
  DestinationCluster frankfurt;
  frankfurt.id = "frankfurt";
  frankfurt.name = "frankfurt";
  frankfurt.api_address = "https://lm-frankfurt.example.net:9443";
  GeoReplicator to_frankfurt;
  to_frankfurt.name = kOriginAlias + "-to-frankfurt";
  to_frankfurt.topics = {{"orders", "orders"}, {"payments", "payments"}};
  frankfurt.replicators.push_back(to_frankfurt);

  DestinationCluster dublin;
  dublin.id = "dublin";
  dublin.api_address = "https://dublin.lm.example.net";
  dublin.connected = true;
  dublin.skip_ssl_validation = true;
  GeoReplicator to_dublin;
  to_dublin.name = kOriginAlias;
  to_dublin.status = "PAUSED";
  to_dublin.topics = {{"invoices", kOriginAlias + ".invoices"}};
  dublin.replicators.push_back(to_dublin);

  DestinationCluster tokyo;
  tokyo.id = "tokyo";
  tokyo.name = "tokyo";
  tokyo.api_address = "https://lm-tokyo.example.net:9443";
  tokyo.reachable = false;

  for (DestinationCluster* d : {&frankfurt, &dublin, &tokyo}) c.geo.destinations[d->id] = *d;
  c.geo.mirroring_includes = std::vector<std::string>{"orders.*", "payments"};
  c.geo.acls = kDemoAcls;
}

}  // namespace lumora::sandbox
