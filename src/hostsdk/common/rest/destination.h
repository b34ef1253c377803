// Where a response body goes: nowhere, raw into a byte sink, or decoded
// (JSON or YAML) into a caller's value.
#pragma once

#include <concepts>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/expected.h"

namespace lumora::hostsdk::rest {

// A growable byte buffer: a destination that receives the raw body.
struct ByteBuffer {
  std::string data;
};

class Destination {
 public:
  Destination() = default;
  Destination(std::nullptr_t) {}  // NOLINT: "no destination"
  Destination(ByteBuffer* buffer);  // NOLINT
  Destination(std::ostream* out);   // NOLINT

  // Any value that nlohmann::json can convert into (from_json); a text
  // destination also takes a bare YAML scalar as it is.
  template <class T>
    requires(!std::derived_from<T, std::ostream> && !std::same_as<T, ByteBuffer>)
  Destination(T* value) {  // NOLINT
    if (value == nullptr) return;
    assign_ = [value](const nlohmann::json& j) { j.get_to(*value); };
    if constexpr (std::same_as<T, std::string>) text_ = value;
  }

  bool empty() const { return !assign_ && !IsByteSink(); }
  bool IsByteSink() const { return buffer_ != nullptr || out_ != nullptr; }

  void WriteRaw(std::string_view body) const;
  // One JSON value from the start of the body; what follows it is ignored.
  Status DecodeJson(std::string_view body) const;
  // The whole body must be one JSON value.
  Status DecodeJsonStrict(std::string_view body) const;
  // The first YAML document; "empty response body" when there is none.
  Status DecodeYaml(std::string_view body) const;

 private:
  Status Assign(const nlohmann::json& value) const;

  std::function<void(const nlohmann::json&)> assign_;
  std::string* text_ = nullptr;
  ByteBuffer* buffer_ = nullptr;
  std::ostream* out_ = nullptr;
};

}  // namespace lumora::hostsdk::rest
