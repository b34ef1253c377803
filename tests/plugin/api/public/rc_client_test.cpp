/*
 * Checks that a JSON page of service instances decodes into ServiceInstances. It also checks that
 * SortServiceInstancesByName orders the instances by name.
 */
#include "plugin/api/public/rc_client.h"

#include <gtest/gtest.h>

namespace lumora::api {
namespace {

TEST(ServiceInstances, DecodeTheAnswerPage) {
  const auto page = nlohmann::json::parse(R"({"rows_count":2,"next_url":"/v2/resource_instances?start=x",
    "resources":[{"guid":"g1","name":"b","resource_id":"r","state":"active",
                  "extensions":{"api-url":"https://b","storage_size":2048}},
                 {"guid":"g2","name":"a","state":"removed","extensions":{}}]})")
                        .get<ServiceInstances>();
  EXPECT_EQ(page.RowCount, 2);
  EXPECT_EQ(page.NextUrl.value_or(""), "/v2/resource_instances?start=x");
  ASSERT_EQ(page.Instances.size(), 2u);
  EXPECT_EQ(page.Instances[0].Extensions->at("api-url"), "https://b");
  // An empty "extensions" object must decode as no value rather than an empty map, and an absent
  // resource_id must decode as an empty string.
  EXPECT_FALSE(page.Instances[1].Extensions.has_value());
  EXPECT_EQ(page.Instances[1].ResourceID, "");
}

TEST(ServiceInstances, SortByNameBytewise) {
  std::vector<ServiceInstance> list(3);
  list[0].Name = "b";
  list[1].Name = "B";
  list[2].Name = "a";
  // Bytewise order puts every uppercase letter first, so "B" (0x42) comes before "a" (0x61), and
  // "a" comes before "b" (0x62).
  SortServiceInstancesByName(list);
  EXPECT_EQ(list[0].Name, "B");
  EXPECT_EQ(list[1].Name, "a");
  EXPECT_EQ(list[2].Name, "b");
}

}  // namespace
}  // namespace lumora::api
