// /admin/connectors/kormsink and kormsource: the admin service completes a
// message-queue connector's configuration from the few settings the user
// gives, filling in the connector's classes and defaults. Nothing is kept.
#include <map>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

const char* const kPackage = "com.norvane.lumora.connect.korm";

std::string Text(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

// A choice's class, or "" when the word is not one of the choices.
std::string ClassFor(const std::map<std::string, std::string>& choices, const std::string& word) {
  auto it = choices.find(word);
  return it == choices.end() ? "" : it->second;
}

const std::map<std::string, std::string>& Converters() {
  static const std::map<std::string, std::string> converters = {
      {"string", "org.apache.kafka.connect.storage.StringConverter"},
      {"bytearray", "org.apache.kafka.connect.converters.ByteArrayConverter"},
      {"json", "org.apache.kafka.connect.json.JsonConverter"},
  };
  return converters;
}

bool IsCount(const std::string& text) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return std::stoi(text) >= 1;
}

Reply Generate(Sandbox& sb, const Request& req, bool sink) {
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body must be a JSON object.");
  const std::string topic_key = sink ? "topics" : "topic";
  for (const std::string& key : {topic_key, std::string("queueManager"), std::string("queue")}) {
    if (Text(body, key.c_str()).empty()) return sb.Error(400, codes::kInvalidRequest, key + " is required.");
  }
  const std::string mode = Text(body, "connectionMode").empty() ? "client" : Text(body, "connectionMode");
  if (mode != "client" && mode != "bindings") {
    return sb.Error(400, codes::kInvalidRequest, "connectionMode must be client or bindings.");
  }
  if (mode == "client" && (Text(body, "connectionName").empty() || Text(body, "channelName").empty())) {
    return sb.Error(400, codes::kInvalidRequest, "connectionName and channelName are required in client mode.");
  }
  const std::string tasks = Text(body, "maxTasks").empty() ? "1" : Text(body, "maxTasks");
  if (!IsCount(tasks)) return sb.Error(400, codes::kInvalidRequest, "maxTasks must be a positive integer.");
  std::string builder;
  if (sink) {
    const std::string word = Text(body, "kormMessageBuilder").empty() ? "default" : Text(body, "kormMessageBuilder");
    builder = ClassFor({{"default", std::string(kPackage) + ".sink.builders.DefaultMessageBuilder"},
                        {"json", std::string(kPackage) + ".sink.builders.JsonMessageBuilder"},
                        {"converter", std::string(kPackage) + ".sink.builders.ConverterMessageBuilder"}},
                       word);
  } else {
    const std::string word = Text(body, "kormRecordBuilder").empty() ? "default" : Text(body, "kormRecordBuilder");
    builder = ClassFor({{"default", std::string(kPackage) + ".source.builders.DefaultRecordBuilder"},
                        {"json", std::string(kPackage) + ".source.builders.JsonRecordBuilder"}},
                       word);
  }
  if (builder.empty()) return sb.Error(400, codes::kInvalidRequest, "Unknown message or record builder.");
  const std::string key_word = Text(body, "keyConverter").empty() ? "string" : Text(body, "keyConverter");
  const std::string value_word = Text(body, "valueConverter").empty() ? "string" : Text(body, "valueConverter");
  const std::string key_converter = ClassFor(Converters(), key_word);
  const std::string value_converter = ClassFor(Converters(), value_word);
  if (key_converter.empty() || value_converter.empty()) {
    return sb.Error(400, codes::kInvalidRequest, "Converters must be string, bytearray or json.");
  }

  // Keys in the order of the connector's documentation; optional settings
  // only when given; the credentials always, empty, for the user to fill.
  OJson out;
  auto optional = [&](const char* key, const std::string& value) {
    if (!value.empty()) out[key] = value;
  };
  const std::string queue = Text(body, "queue");
  out["name"] = std::string(sink ? "korm-sink-" : "korm-source-") + queue;
  out["connector.class"] = std::string(kPackage) + (sink ? ".sink.KormSinkConnector" : ".source.KormSourceConnector");
  out["tasks.max"] = tasks;
  if (sink) out["topics"] = Text(body, "topics");
  else out["topic"] = Text(body, "topic");
  out["korm.queue.manager"] = Text(body, "queueManager");
  out["korm.connection.mode"] = mode;
  optional("korm.connection.name.list", Text(body, "connectionName"));
  optional("korm.channel.name", Text(body, "channelName"));
  out["korm.queue"] = queue;
  out["korm.message.body.jms"] = Text(body, "messageBodyJMS").empty() ? "false" : Text(body, "messageBodyJMS");
  if (sink) {
    out["korm.time.to.live"] = Text(body, "timeToLive").empty() ? "0" : Text(body, "timeToLive");
    out["korm.persistent"] = Text(body, "persistent").empty() ? "true" : Text(body, "persistent");
  }
  optional("korm.ssl.cipher.suite", Text(body, "sslCipherSuite"));
  out["korm.user.name"] = "";
  out["korm.password"] = "";
  optional("korm.ssl.peer.name", Text(body, "sslPeerName"));
  if (sink) {
    out["korm.message.builder"] = builder;
  } else {
    out["korm.record.builder"] = builder;
    optional("korm.record.builder.key.header", Text(body, "recordKeyHeader"));
  }
  out["key.converter"] = key_converter;
  out["value.converter"] = value_converter;
  Reply r;
  r.body = out.dump();
  return r;
}

}  // namespace

void AddConnectorRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("POST", "/admin/connectors/kormsink", Access::kToken,
        [&sb](const Request& q) { return Generate(sb, q, true); });
  r.Add("POST", "/admin/connectors/kormsource", Access::kToken,
        [&sb](const Request& q) { return Generate(sb, q, false); });
}

}  // namespace lumora::sandbox
