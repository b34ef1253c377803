// Fixtures written from the record tables: each decodes and encodes back to
// the expected text (the input itself unless given), which checks key names,
// key order, left-out keys, null lists and flattened embedded records.
#include <gtest/gtest.h>

#include "plugin/models/models.h"

namespace lumora::models {
namespace {

// Decodes the text as T and encodes the result again. A decode failure becomes an "error: ..."
// string, so it fails the comparison with its message shown instead of stopping the suite.
template <class T>
std::string RoundTrip(std::string_view text) {
  auto decoded = DecodeText<T>(text);
  if (!decoded) return "error: " + decoded.error().message;
  return EncodeText(*decoded);
}

// One fixture: a test name, the typed round-trip function, the input and the expected output.
struct RoundTripCase {
  const char* name;
  // Set to a RoundTrip instantiation, so one case table can hold records of different types.
  std::string (*round_trip)(std::string_view);
  const char* input;
  const char* expected = nullptr;  // nullptr: the input again
};

// Parameterised over kCases; each case becomes its own named test.
class RecordRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RecordRoundTrip, EncodesWhatItDecoded) {
  const RoundTripCase& c = GetParam();
  EXPECT_EQ(c.round_trip(c.input), c.expected ? c.expected : c.input);
}

// Each expected text shows an encoding rule. Keys follow the record table, not the input
// (GeoClusterAddConnSkip). Some keys are left out when empty, zero or false (rack, is_internal,
// partition_count, skip_ssl_validation, sslPeerName, format), while others always appear
// (controller, korm.user.name, korm.password, NewSchema's version, definition and name). Absent
// lists become null unless left out. Unknown keys such as Avro's doc are dropped. Embedded records
// are flattened into their parent's keys.
const RoundTripCase kCases[] = {
    {"BrokerWithRack", RoundTrip<Broker>, R"({"id":1,"host":"kafka-1","port":9093,"rack":"zone-a"})"},
    {"BrokerWithoutRack", RoundTrip<Broker>, R"({"id":0,"host":"","port":0,"rack":""})",
     R"({"id":0,"host":"","port":0})"},
    {"BrokerDetail", RoundTrip<BrokerDetail>,
     R"({"id":2,"host":"h","port":1,"configs":[{"name":"log.retention.ms","value":"1",)"
     R"("source":"DYNAMIC_BROKER_CONFIG","is_default":true,"is_sensitive":true,"is_read_only":true},{}]})"},
    {"ClusterDetailEmptyController", RoundTrip<ClusterDetail>, R"({"brokers":[],"configs":null})",
     R"({"controller":{"id":0,"host":"","port":0}})"},
    {"ClusterConfigsSameKeys", RoundTrip<ClusterConfigs>,
     R"({"id":"c1","controller":{"id":3,"host":"h3","port":9092},"brokers":[{"id":3,"host":"h3","port":9092}]})"},
    {"TopicDetailFull", RoundTrip<TopicDetail>,
     R"({"name":"orders","is_internal":true,"partition_count":2,"replication_factor":3,)"
     R"("partition_summaries":[{"topic_name":"orders","partition_id":1,"leader":2,"replicas":[2,0,1],)"
     R"("inSyncReplicas":[2,0],"id":1,"in_sync_replicas":[2,0]}],)"
     R"("configs":[{"name":"cleanup.policy","value":"delete"}]})"},
    {"TopicDetailMinimal", RoundTrip<TopicDetail>,
     R"({"name":"t","is_internal":false,"partition_count":0,"partition_summaries":null})",
     R"({"name":"t"})"},
    {"PartitionSummaryNullLists", RoundTrip<PartitionSummary>, R"({"leader":-1})",
     R"({"topic_name":"","partition_id":0,"leader":-1,"replicas":null,"inSyncReplicas":null,"id":0,"in_sync_replicas":null})"},
    {"TopicUpdateConfigsOnly", RoundTrip<TopicUpdate>,
     R"({"new_total_partition_count":0,"replica_assignments":[],"configs":[{"name":"retention.ms","value":"10"},)"
     R"({"name":"segment.ms","value":"","reset_to_default":true}]})",
     R"({"configs":[{"name":"retention.ms","value":"10"},{"name":"segment.ms","reset_to_default":true}]})"},
    {"TopicUpdatePartitions", RoundTrip<TopicUpdate>,
     R"({"new_total_partition_count":4,"replica_assignments":[{"id":3,"brokers":{"leader":0,"replicas":null}}]})"},
    {"TopicDeleteRecords", RoundTrip<TopicDeleteRecords>,
     R"({"records_to_delete":[{"partition":0,"before_offset":100}]})"},
    {"GroupDetailNullLists", RoundTrip<GroupDetail>, R"({"group_id":"g1","state":"Empty"})",
     R"({"group_id":"g1","state":"Empty","members":null,"offsets":null})"},
    {"GroupDetailFull", RoundTrip<GroupDetail>,
     R"({"group_id":"g","state":"Stable","members":[{"consumer_id":"c-1","host":"/10.0.0.1",)"
     R"("assignments":[{"topic":"t","partition":0}]},{"assignments":[]}],)"
     R"("offsets":[{"topic":"t","partition":0,"current_offset":5,"end_offset":9}]})"},
    {"GroupOffsetUpdate", RoundTrip<GroupOffsetUpdate>,
     R"({"topic":"","mode":"latest","value":"","execute":false})", R"({"mode":"latest"})"},
    {"GroupOffsetResults", RoundTrip<GroupOffsetResults>,
     R"([{"topic":"t","partition":1,"offset":42}])"},
    {"GeoClusterAddConnSkipLeftOut", RoundTrip<GeoClusterAddConn>,
     R"({"api_address":"https://dest","api_cert":"","auth":"scram","scram_sha_512_username":"u",)"
     R"("scram_sha_512_password":"p","tls_cert":"","tls_key":"","skip_ssl_validation":false})",
     R"({"api_address":"https://dest","api_cert":"","auth":"scram","scram_sha_512_username":"u",)"
     R"("scram_sha_512_password":"p","tls_cert":"","tls_key":""})"},
    {"GeoClusterAddConnSkip", RoundTrip<GeoClusterAddConn>,
     R"({"skip_ssl_validation":true,"api_address":"a"})",
     R"({"api_address":"a","api_cert":"","auth":"","scram_sha_512_username":"",)"
     R"("scram_sha_512_password":"","tls_cert":"","tls_key":"","skip_ssl_validation":true})"},
    {"GeoClusterDetail", RoundTrip<GeoClusterDetail>,
     R"({"name":"dest","georeplicators":[{"name":"r","status":"running",)"
     R"("topics":[{"origin_topic_name":"a","destination_topic_name":"src.a"}]}]})"},
    {"ACLsResponse", RoundTrip<ACLsResponse>,
     R"([{"pattern":{"resource_type":"TOPIC","name":"*","pattern_type":"LITERAL"},)"
     R"("entry":{"principal":"User:a","host":"*","operation":"READ","permission_type":"ALLOW"}}])"},
    {"SchemaListItemFlattened", RoundTrip<SchemaListItem>,
     R"({"id":"s1","name":"Order","state":{"state":"active","comment":""},"enabled":true,)"
     R"("latest":{"id":2,"name":"2.0","date":"2024-01-01","state":{"state":"deprecated","comment":"old"},"enabled":false}})"},
    {"SchemaInfoFlattened", RoundTrip<SchemaInfo>, R"({"topics":[],"name":"n","id":"i"})",
     R"({"id":"i","name":"n","state":{"state":"","comment":""},"enabled":false,"versions":null,"topics":[]})"},
    {"Schema", RoundTrip<Schema>,
     R"({"id":"s","version":{"id":1,"name":"1","date":"d","state":{"state":"active","comment":""},"enabled":true},)"
     R"("name":"n","state":{"state":"active","comment":""},"enabled":true,"definition":"{\"type\":\"record\"}"})"},
    {"NewSchemaMinimal", RoundTrip<NewSchema>, R"({})",
     R"({"version":"","definition":"","name":""})"},
    {"NewSchemaOptionalsKeptWhenFalse", RoundTrip<NewSchema>,
     R"({"version":"1.0","definition":"{}","versionid":0,"versionenabled":false,)"
     R"("versionstate":{"state":"active","comment":""},"name":"n","enabled":false,"state":{"state":"","comment":""}})"},
    {"SchemaModificationAnyValue", RoundTrip<SchemaModification>,
     R"({"op":"replace","path":"/state","value":{"comment":"c","state":"deprecated"}})"},
    {"SchemaModificationNullValue", RoundTrip<SchemaModification>, R"({"op":"remove"})",
     R"({"op":"remove","path":"","value":null})"},
    {"AvroSchemaDefinition", RoundTrip<AvroSchemaDefinition>,
     R"({"type":"record","name":"Order","fields":[{"name":"id","type":"long"},"x",3],"doc":"ignored"})",
     R"({"name":"Order","namespace":"","type":"record","fields":[{"name":"id","type":"long"},"x",3]})"},
    {"KafkauserListItem", RoundTrip<KafkauserListItem>,
     R"({"name":"u","authentication":"scram-sha-512","authorization":"simple"})"},
    {"Kafkauser", RoundTrip<Kafkauser>,
     R"({"name":"u","authentication":"tls","authorization":{"type":"simple","acls":[)"
     R"({"host":"*","operation":"Read","resource":{"name":"t","patternType":"literal","type":"topic"}},)"
     R"({"host":"*","operation":"Describe","resource":null}]},"username":"u","secret":"s"})"},
    {"KafkauserEmptyAuthorization", RoundTrip<Kafkauser>, R"({"name":"u"})",
     R"({"name":"u","authentication":"","authorization":{"type":"","acls":null},"username":"","secret":""})"},
    {"KafkauserWithConfig", RoundTrip<KafkauserWithConfig>,
     R"({"name":"u","canConsume":true,"canProduce":false,"canCreate":false,"authentication":"tls",)"
     R"("topics":"*","topicsPatternType":"literal","consumerGroup":"","consumerGroupPatternType":"literal",)"
     R"("transactionalId":"","transactionalIdPatternType":"literal"})"},
    {"KafkauserPatch", RoundTrip<KafkauserPatch>,
     R"({"authentication":"tls","authorization":{"type":"simple","acls":[]}})"},
    {"KormConnectorRequest", RoundTrip<KormConnectorConfigRequest>,
     R"({"sslPeerName":"","queueManager":"QMA","maxTasks":"1","queue":"Q"})",
     R"({"maxTasks":"1","queueManager":"QMA","queue":"Q"})"},
    {"KormConnectorResponseCredentialsAlwaysWritten", RoundTrip<KormConnectorConfigResponse>,
     R"({"name":"c","korm.queue.manager":"QMA"})",
     R"({"name":"c","korm.queue.manager":"QMA","korm.user.name":"","korm.password":""})"},
    {"KormConnectorJSONResponse", RoundTrip<KormConnectorJSONResponse>,
     R"({"name":"c","config":{"connector.class":"x.Source","tasks.max":"1","topic":"t",)"
     R"("korm.user.name":"alice","korm.password":"","key.converter":"k","value.converter":"v"}})"},
    {"IAMServiceIDsResponse", RoundTrip<IAMServiceIDsResponse>,
     R"({"currentPage":1,"pageSize":2,"items":[{"metadata":{"iam_id":"i","uuid":"u","crn":"c",)"
     R"("createdAt":"t0","modifiedAt":"t1"},"entity":{"boundTo":"b","name":"n","description":""}}]})"},
    {"IAMServiceAPIKeyEntity", RoundTrip<IAMServiceAPIKeyEntity>,
     R"({"boundTo":"b","name":"k","description":"d","format":"","apiKey":"secret"})",
     R"({"boundTo":"b","name":"k","description":"d","apiKey":"secret"})"},
    {"IAMServicePolicy", RoundTrip<IAMServicePolicy>,
     R"({"id":"p","roles":[{"id":"r"}],"resources":[{"namespaceId":"ns","serviceName":"lumora","serviceInstance":"i"}]})"},
    {"SignCSR", RoundTrip<SignCSRRequest>, R"({"apikey":"k","csrpem":"-----BEGIN"})"},
    {"MirroringActiveTopics", RoundTrip<MirroringActiveTopics>, R"({})", R"({"active_topics":null})"},
};

// Uses each case's name as the test name suffix, so the names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, RecordRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Decoding must also fill the right fields, not just reproduce the text.
TEST(RecordValues, DecodeIntoTheNamedFields) {
  // The summary holds two replica lists, under inSyncReplicas and in_sync_replicas, and each key
  // fills its own field.
  auto summary = DecodeText<PartitionSummary>(
      R"({"topic_name":"t","partition_id":1,"leader":2,"replicas":[2,0],"inSyncReplicas":[2],"id":7,"in_sync_replicas":[0]})");
  ASSERT_TRUE(summary.ok()) << summary.error().message;
  // partition_id and id are distinct keys filling PartitionId and Id.
  EXPECT_EQ(summary->PartitionId, 1);
  EXPECT_EQ(summary->Id, 7);
  // Items gives the list's elements as a plain vector for comparison.
  EXPECT_EQ(Items(summary->InSyncReplicas), std::vector<int64_t>{2});
  EXPECT_EQ(Items(summary->InSyncReplicasOp), std::vector<int64_t>{0});

  // id and enabled belong to the embedded summary yet sit at the top level of the object, while
  // latest is a nested record.
  auto item = DecodeText<SchemaListItem>(R"({"id":"s","enabled":true,"latest":{"id":3}})");
  ASSERT_TRUE(item.ok());
  EXPECT_EQ(item->ID, "s");  // the embedded summary's field, reached directly
  EXPECT_TRUE(item->Enabled);
  EXPECT_EQ(item->Latest.ID, 3);
}

// Records built in code, not decoded, must encode by the same rules the fixtures show.
TEST(RecordValues, BuiltInCodeEncodeLikeTheFixtures) {
  // Fields are name, value and reset flag; the empty value is left out and the reset flag is
  // written only when true, as in TopicUpdateConfigsOnly.
  ConfigUpdateDetail reset{"retention.ms", "", true};
  EXPECT_EQ(EncodeText(reset), R"({"name":"retention.ms","reset_to_default":true})");
  // With reset false and no value, only the name is left.
  EXPECT_EQ(EncodeText(ConfigUpdateDetail{"x", "", false}), R"({"name":"x"})");

  ReplicaAssignment assignment;
  assignment.PartitionId = 5;
  // The nested brokers record is written even at its zero values, with replicas as null.
  EXPECT_EQ(EncodeText(assignment), R"({"id":5,"brokers":{"leader":0,"replicas":null}})");

  NewSchema schema;
  schema.Version = "1";
  schema.Definition = "{}";
  schema.Name = "s";
  schema.Enabled = true;
  // Optional fields that were never set (versionid, versionstate, state and the like) are left
  // out, while a set one such as Enabled is written.
  EXPECT_EQ(EncodeText(schema), R"({"version":"1","definition":"{}","name":"s","enabled":true})");
}

}  // namespace
}  // namespace lumora::models
