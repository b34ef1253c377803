// The few operations the records carry.
#include <gtest/gtest.h>

#include "plugin/models/connectors.h"
#include "plugin/models/schemas.h"
#include "plugin/models/zones.h"

namespace lumora::models {
namespace {

using Ids = std::vector<std::string>;

// A default request misses all four details. The first result says the request is invalid, and the
// list gives their ids in a fixed order: queue manager, connection name, channel, queue.
TEST(ValidateCommonKormConnectorDetails, ListsEveryMissingDetailInOrder) {
  auto [invalid, ids] = KormConnectorConfigRequest{}.ValidateCommonKormConnectorDetails();
  EXPECT_TRUE(invalid);
  EXPECT_EQ(ids, (Ids{"CONNECTOR_KORM_QUEUE_MANAGER_NOT_SPECIFIED",
                      "CONNECTOR_KORM_CONNECTION_NAME_NOT_SPECIFIED",
                      "CONNECTOR_KORM_CHANNEL_NOT_SPECIFIED", "CONNECTOR_KORM_QUEUE_SPECIFIED"}));
}

TEST(ValidateCommonKormConnectorDetails, OnlyTheMissingOnes) {
  KormConnectorConfigRequest request;
  request.KormQM = "QMA";
  request.KormChannel = "ORDERS.CHANNEL";
  auto [invalid, ids] = request.ValidateCommonKormConnectorDetails();
  EXPECT_TRUE(invalid);
  // With QM and channel set, only the other two remain, still in that order.
  EXPECT_EQ(ids, (Ids{"CONNECTOR_KORM_CONNECTION_NAME_NOT_SPECIFIED",
                      "CONNECTOR_KORM_QUEUE_SPECIFIED"}));

  request.KormConnectionName = "qmhost(4701)";
  request.KormQueue = "Q1";
  auto [valid_now, none] = request.ValidateCommonKormConnectorDetails();
  // Once all four are set, the flag turns false and the list is empty.
  EXPECT_FALSE(valid_now);
  EXPECT_TRUE(none.empty());
}

TEST(ToNewSchemaVersion, KeepsVersionAndDefinitionOnly) {
  NewSchema schema;
  schema.Version = "2.0";
  schema.Definition = R"({"type":"record"})";
  schema.VersionID = 4;
  schema.VersionEnabled = true;
  schema.VersionState = SchemaState{"active", ""};
  schema.Name = "Order";
  NewSchemaVersion version = schema.ToNewSchemaVersion();
  // Only Version and Definition carry over; the three other fields stay default even though
  // VersionID, VersionEnabled and VersionState were set.
  EXPECT_EQ(version, (NewSchemaVersion{"2.0", R"({"type":"record"})", {}, {}, {}}));
}

TEST(Components, NamesAndValuesAreFixed) {
  const auto& names = ComponentNames();
  // Twelve names map to fixed enum values, e.g. Kafka 0, Edge Proxy 2, Index Manager 11.
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(static_cast<int>(names.at("Kafka")), 0);
  EXPECT_EQ(static_cast<int>(names.at("Edge Proxy")), 2);
  EXPECT_EQ(static_cast<int>(names.at("Index Manager")), 11);
  // Byte order puts upper-case "UI" after "Schema Registry" and
  // "AccessController" first.
  EXPECT_EQ(names.begin()->first, "AccessController");
  EXPECT_EQ(names.rbegin()->first, "ZooKeeper");
}

TEST(Components, ContainsComponent) {
  std::vector<Component> hosting{Component::Kafka, Component::UI};
  EXPECT_TRUE(ContainsComponent(hosting, Component::UI));
  EXPECT_FALSE(ContainsComponent(hosting, Component::ZooKeeper));
  // An empty list contains no component.
  EXPECT_FALSE(ContainsComponent({}, Component::Kafka));
}

TEST(ZonesRecords, NodesShareBrokersWithTheIndex) {
  struct NodeList {};
  struct PodList {};
  // ZonesConfig takes its node and pod list types as template parameters; empty structs are enough
  // here, and Nodes and Topics start absent.
  ZonesConfig<NodeList, PodList> config;
  EXPECT_FALSE(config.Nodes.has_value());
  EXPECT_FALSE(config.Topics.has_value());

  auto broker = std::make_shared<Broker>(Broker{1, "node-a", 0, "Unknown"});
  auto node = std::make_shared<Node>();
  node->Brokers.push_back(broker);
  AvailabilityZone zone{"zone-1", {node}};
  // Brokers are held by shared_ptr, so setting the rack after the zone is built shows through the
  // zone's node.
  broker->Rack = "rack-1";
  EXPECT_EQ(zone.Nodes[0]->Brokers[0]->Rack, "rack-1");
}

}  // namespace
}  // namespace lumora::models
