// Answers decoded as JSON: by the record tables and by the REST layer. Every
// input is a value or a decode failure; nothing escapes as an exception.
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_input.h"
#include "hostsdk/common/rest/destination.h"
#include "plugin/models/cluster.h"
#include "plugin/models/topics.h"
#include "plugin/models/wire_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  const std::string_view text = fuzz::Text(data, size);
  (void)models::DecodeText<models::TopicDetail>(text);
  (void)models::DecodeText<std::vector<models::Broker>>(text);
  (void)models::DecodeText<models::ConfigDetail>(text);
  nlohmann::json value;
  const hostsdk::rest::Destination into(&value);
  (void)into.DecodeJson(text);
  (void)into.DecodeJsonStrict(text);
  std::vector<std::string> names;
  (void)hostsdk::rest::Destination(&names).DecodeJson(text);
  return 0;
}
