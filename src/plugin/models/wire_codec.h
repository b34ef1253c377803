// JSON encoding and decoding derived from one field table per record.
//
// A record declares its wire form once, right after its struct:
//
//   LM_WIRE_RECORD(Broker,
//                  Field("id", &R::Id),
//                  Field("host", &R::Host),
//                  Omit("rack", &R::Rack));      // left out when empty
//
// and an embedded record (a base class) contributes its keys in place with
// Embed<Base>(). From the table:
//   Encode(value)         -> nlohmann::ordered_json, keys in table order
//   EncodeText(value)     -> compact JSON text with <, > and & escaped
//   Decode<T>(json)       -> Expected<T>
//   DecodeText<T>(text)   -> Expected<T>
// work for records, lists of records and plain values alike.
//
// Decoding ignores keys the table does not name, leaves missing keys at
// their empty values, and accepts a key that differs from the table's only in
// ASCII letter case; the exact key wins over such a variant, and among
// several variants the last one in the document does.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/models/wire_types.h"
#include "util/expected.h"
#include "util/json_text.h"
#include "util/strings.h"

namespace lumora::models {

using OrderedJson = nlohmann::ordered_json;

// ---- Field tables -------------------------------------------------------

template <class R, class M>
struct FieldSpec {
  const char* key;
  M R::*member;
  bool omit_empty;
};

template <class B>
struct EmbedSpec {};

template <class R, class M>
constexpr FieldSpec<R, M> Field(const char* key, M R::*member) { return {key, member, false}; }

template <class R, class M>
constexpr FieldSpec<R, M> Omit(const char* key, M R::*member) { return {key, member, true}; }

template <class B>
constexpr EmbedSpec<B> Embed() { return {}; }

// Specialised for each record by LM_WIRE_RECORD.
template <class T>
struct WireFields;

#define LM_WIRE_RECORD(Type, ...)                                \
  template <>                                                     \
  struct WireFields<Type> {                                       \
    using R = Type;                                               \
    static constexpr const char* kName = #Type;                   \
    static constexpr auto kFields = std::make_tuple(__VA_ARGS__); \
  }

template <class T>
concept Record = requires { WireFields<T>::kFields; };

template <class J>
concept JsonValue = nlohmann::detail::is_basic_json<J>::value;

template <class T>
concept Any = std::same_as<T, AnyJson>;

// ---- Helpers with no template in them (wire_codec.cpp) -------------------

namespace detail {
std::string JoinWhere(std::string_view record, std::string_view key);
Error TypeError(std::string_view found, std::string_view where, std::string_view type);
OrderedJson EncodeNumberText(const NumberText& value);
Expected<OrderedJson> ParseText(std::string_view text);
// The library's message without its "[json.exception.x.N] " tag.
Error LibraryError(const std::exception& e);
}  // namespace detail

// ---- Emptiness: what "left out when empty" leaves out ---------------------

inline bool IsEmpty(const std::string& v) { return v.empty(); }
inline bool IsEmpty(int64_t v) { return v == 0; }
inline bool IsEmpty(bool v) { return !v; }
inline bool IsEmpty(const NumberText& v) { return v.text.empty(); }
template <Any T> bool IsEmpty(const T& v) { return v.is_null(); }
template <class T> bool IsEmpty(const std::vector<T>& v) { return v.empty(); }
template <class T> bool IsEmpty(const std::optional<T>& v) { return !v.has_value(); }
template <class T> bool IsEmpty(const std::optional<std::vector<T>>& v) { return !v || v->empty(); }
// A record is never empty: its key is always written.
template <Record T> bool IsEmpty(const T&) { return false; }

// ---- Encoding -------------------------------------------------------------

inline OrderedJson EncodeValue(const std::string& v) { return v; }
inline OrderedJson EncodeValue(int64_t v) { return v; }
inline OrderedJson EncodeValue(bool v) { return v; }
inline OrderedJson EncodeValue(const NumberText& v) { return detail::EncodeNumberText(v); }
template <Any T> OrderedJson EncodeValue(const T& v) { return OrderedJson(v); }
template <class T> OrderedJson EncodeValue(const std::vector<T>& v);
template <class T> OrderedJson EncodeValue(const std::optional<T>& v);
template <Record T> OrderedJson EncodeValue(const T& v);

template <Record T>
void EncodeFields(const T& rec, OrderedJson& out);

template <class T, class R, class M>
void EncodeField(const T& rec, const FieldSpec<R, M>& spec, OrderedJson& out) {
  const M& value = rec.*(spec.member);
  if (spec.omit_empty && IsEmpty(value)) return;
  out[spec.key] = EncodeValue(value);
}

template <class T, class B>
void EncodeField(const T& rec, EmbedSpec<B>, OrderedJson& out) {
  EncodeFields(static_cast<const B&>(rec), out);
}

template <Record T>
void EncodeFields(const T& rec, OrderedJson& out) {
  std::apply([&](const auto&... spec) { (EncodeField(rec, spec, out), ...); },
             WireFields<T>::kFields);
}

template <class T>
OrderedJson EncodeValue(const std::vector<T>& v) {
  OrderedJson out = OrderedJson::array();
  for (const T& item : v) out.push_back(EncodeValue(item));
  return out;
}

template <class T>
OrderedJson EncodeValue(const std::optional<T>& v) {
  return v ? EncodeValue(*v) : OrderedJson(nullptr);
}

template <Record T>
OrderedJson EncodeValue(const T& v) {
  OrderedJson out = OrderedJson::object();
  EncodeFields(v, out);
  return out;
}

template <class T>
OrderedJson Encode(const T& value) { return EncodeValue(value); }

template <class T>
std::string EncodeText(const T& value, int indent = -1) {
  return DumpJson(Encode(value), indent);
}

// ---- Decoding -------------------------------------------------------------
// Each DecodeValue leaves `out` untouched for JSON null (an optional or a
// list becomes absent) and fails on a value of another JSON kind. `where`
// names the field for the error text.

template <JsonValue J>
std::string_view KindOf(const J& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "bool";
  if (j.is_number()) return "number";
  if (j.is_string()) return "string";
  if (j.is_array()) return "array";
  return "object";
}

template <JsonValue J>
lumora::Status DecodeValue(const J& j, std::string& out, std::string_view where) {
  if (j.is_null()) return {};
  if (!j.is_string()) return detail::TypeError(KindOf(j), where, "string");
  out = j.template get<std::string>();
  return {};
}

template <JsonValue J>
lumora::Status DecodeValue(const J& j, int64_t& out, std::string_view where) {
  if (j.is_null()) return {};
  if (j.is_number_unsigned()) {
    auto u = j.template get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return detail::TypeError("number " + j.dump(), where, "int64");
    out = static_cast<int64_t>(u);
    return {};
  }
  if (j.is_number_integer()) {
    out = j.template get<int64_t>();
    return {};
  }
  if (j.is_number()) return detail::TypeError("number " + j.dump(), where, "int64");
  return detail::TypeError(KindOf(j), where, "int64");
}

template <JsonValue J>
lumora::Status DecodeValue(const J& j, bool& out, std::string_view where) {
  if (j.is_null()) return {};
  if (!j.is_boolean()) return detail::TypeError(KindOf(j), where, "bool");
  out = j.template get<bool>();
  return {};
}

template <JsonValue J>
lumora::Status DecodeValue(const J& j, NumberText& out, std::string_view where) {
  if (j.is_null()) return {};
  if (j.is_number()) {
    out.text = j.dump();
    return {};
  }
  if (j.is_string() && IsNumberLiteral(j.template get_ref<const std::string&>())) {
    out.text = j.template get<std::string>();
    return {};
  }
  return detail::TypeError(j.is_string() ? "string " + j.dump() : std::string(KindOf(j)), where,
                           "number");
}

template <JsonValue J, Any T>
lumora::Status DecodeValue(const J& j, T& out, std::string_view) {
  out = AnyJson(j);
  return {};
}

template <JsonValue J, class T>
lumora::Status DecodeValue(const J& j, std::vector<T>& out, std::string_view where);
template <JsonValue J, class T>
lumora::Status DecodeValue(const J& j, std::optional<T>& out, std::string_view where);
template <JsonValue J, Record T>
lumora::Status DecodeValue(const J& j, T& out, std::string_view where);

// The member named `key`: the exact key, else the last case variant.
template <JsonValue J>
const J* FindKey(const J& obj, std::string_view key) {
  auto exact = obj.find(std::string(key));
  if (exact != obj.end()) return &*exact;
  const J* variant = nullptr;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (EqualFold(it.key(), key)) variant = &it.value();
  }
  return variant;
}

template <JsonValue J, Record T>
lumora::Status DecodeFields(const J& obj, T& out);

template <Record T, JsonValue J, class R, class M>
lumora::Status DecodeField(const J& obj, T& out, const FieldSpec<R, M>& spec) {
  const J* value = FindKey(obj, spec.key);
  if (value == nullptr) return {};
  return DecodeValue(*value, out.*(spec.member), detail::JoinWhere(WireFields<R>::kName, spec.key));
}

template <Record T, JsonValue J, class B>
lumora::Status DecodeField(const J& obj, T& out, EmbedSpec<B>) {
  return DecodeFields(obj, static_cast<B&>(out));
}

template <JsonValue J, Record T>
lumora::Status DecodeFields(const J& obj, T& out) {
  lumora::Status status;
  std::apply([&](const auto&... spec) { (void)((status = DecodeField(obj, out, spec)) || ...); },
             WireFields<T>::kFields);
  return status;
}

template <JsonValue J, Record T>
lumora::Status DecodeValue(const J& j, T& out, std::string_view where) {
  if (j.is_null()) return {};
  if (!j.is_object()) return detail::TypeError(KindOf(j), where, WireFields<T>::kName);
  return DecodeFields(j, out);
}

template <JsonValue J, class T>
lumora::Status DecodeValue(const J& j, std::vector<T>& out, std::string_view where) {
  if (j.is_null()) {
    out.clear();
    return {};
  }
  if (!j.is_array()) return detail::TypeError(KindOf(j), where, "array");
  std::vector<T> items(j.size());
  for (size_t i = 0; i < items.size(); ++i) {
    if (lumora::Status status = DecodeValue(j[i], items[i], where)) return status;
  }
  out = std::move(items);
  return {};
}

template <JsonValue J, class T>
lumora::Status DecodeValue(const J& j, std::optional<T>& out, std::string_view where) {
  if (j.is_null()) {
    out.reset();
    return {};
  }
  out.emplace();
  return DecodeValue(j, *out, where);
}

template <class T, JsonValue J>
Expected<T> Decode(const J& j) {
  T out{};
  if (lumora::Status status = DecodeValue(j, out, "")) return *status;
  return out;
}

template <class T>
Expected<T> DecodeText(std::string_view text) {
  Expected<OrderedJson> parsed = detail::ParseText(text);
  if (!parsed) return parsed.error();
  try {
    return Decode<T>(*parsed);
  } catch (const OrderedJson::exception& e) {
    return detail::LibraryError(e);
  }
}

}  // namespace lumora::models
