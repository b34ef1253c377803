#include "hostsdk/common/rest/destination.h"

#include <re2/re2.h>
#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace lumora::hostsdk::rest {
namespace {

// nlohmann prefixes its messages with "[json.exception.x.y] ".
std::string Reason(const std::exception& e) {
  std::string what = e.what();
  if (what.rfind("[json.exception.", 0) == 0) {
    if (auto close = what.find("] "); close != std::string::npos) return what.substr(close + 2);
  }
  return what;
}

std::optional<long long> PlainInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || s == "+" || s == "-") return std::nullopt;
  bool octal_like = s.size() > 1 && s[0] == '0' && s[1] != 'x' && s[1] != 'X';
  if (octal_like) return std::nullopt;  // YAML 1.2 reads 012 as a number, not octal; keep it text
  return v;
}

std::optional<double> PlainFloat(const std::string& s) {
  // Every scalar of a document passes here, up to the conversion's node
  // limit: the check must cost little per scalar, as RE2's does.
  static const RE2* const kFloat = new RE2(R"([-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?)");
  if (!RE2::FullMatch(s, *kFloat)) return std::nullopt;
  return std::strtod(s.c_str(), nullptr);
}

nlohmann::json ScalarToJson(const YAML::Node& node) {
  const std::string& s = node.Scalar();
  if (node.Tag() == "!") return s;  // quoted: always text
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return nullptr;
  if (s == "true" || s == "True" || s == "TRUE") return true;
  if (s == "false" || s == "False" || s == "FALSE") return false;
  if (const auto i = PlainInt(s)) return *i;
  if (const auto f = PlainFloat(s)) return *f;
  return s;
}

// An alias may point at a node that holds it (&a [*a]) or repeat a large
// node many times over; converted naively, the first never ends and the
// second grows without bound. The conversion stops at a depth and a node
// count no admin answer comes near (answers read as YAML are a few dozen
// nodes): a few hundred bytes of aliases reach the count, and each node
// costs some thousands of instructions to convert.
struct YamlBudget {
  static constexpr int kMaxDepth = 256;
  static constexpr size_t kMaxNodes = size_t{1} << 14;
  size_t nodes = 0;
};

struct YamlTooLarge : std::runtime_error {
  YamlTooLarge() : std::runtime_error("yaml: document nested too deeply or too large") {}
};

nlohmann::json YamlToJson(const YAML::Node& node, YamlBudget& budget, int depth) {
  if (depth > YamlBudget::kMaxDepth || ++budget.nodes > YamlBudget::kMaxNodes) throw YamlTooLarge();
  switch (node.Type()) {
    case YAML::NodeType::Scalar:
      return ScalarToJson(node);
    case YAML::NodeType::Sequence: {
      auto arr = nlohmann::json::array();
      for (const auto& item : node) arr.push_back(YamlToJson(item, budget, depth + 1));
      return arr;
    }
    case YAML::NodeType::Map: {
      auto obj = nlohmann::json::object();
      for (const auto& kv : node) {
        obj[kv.first.IsScalar() ? kv.first.Scalar() : std::string()] = YamlToJson(kv.second, budget, depth + 1);
      }
      return obj;
    }
    default:
      return nullptr;
  }
}

// Nothing but white space and comments: no YAML document at all.
bool HoldsNoDocument(std::string_view body) {
  bool in_comment = false;
  for (char c : body) {
    if (c == '\n' || c == '\r') in_comment = false;
    else if (c == '#') in_comment = true;
    else if (!in_comment && c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

Destination::Destination(ByteBuffer* buffer) : buffer_(buffer) {}
Destination::Destination(std::ostream* out) : out_(out) {}

void Destination::WriteRaw(std::string_view body) const {
  if (buffer_ != nullptr) buffer_->data.append(body);
  if (out_ != nullptr) out_->write(body.data(), static_cast<std::streamsize>(body.size()));
}

Status Destination::Assign(const nlohmann::json& value) const {
  if (!assign_) return std::nullopt;
  try {
    assign_(value);
  } catch (const std::exception& e) {
    return Error{Reason(e)};
  }
  return std::nullopt;
}

Status Destination::DecodeJson(std::string_view body) const {
  nlohmann::json value;
  nlohmann::detail::json_sax_dom_parser<nlohmann::json> sax(value, true);
  try {
    nlohmann::json::sax_parse(body.begin(), body.end(), &sax, nlohmann::json::input_format_t::json,
                              /*strict=*/false);
  } catch (const std::exception& e) {
    return Error{Reason(e)};
  }
  return Assign(value);
}

Status Destination::DecodeJsonStrict(std::string_view body) const {
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(body);
  } catch (const std::exception& e) {
    return Error{Reason(e)};
  }
  return Assign(value);
}

Status Destination::DecodeYaml(std::string_view body) const {
  if (HoldsNoDocument(body)) return Error{"empty response body"};
  // Only the first document is read. The library's parser leaves a stray
  // flow entry (",0", ",") at document level unconsumed and reports an empty
  // document for it, again and again: reading every document never ends and
  // collects nulls until memory runs out.
  YAML::Node doc;
  try {
    doc = YAML::Load(std::string(body));
  } catch (const std::exception& e) {
    return Error{std::string("yaml: ") + e.what()};
  }
  if (text_ != nullptr && doc.IsScalar()) {
    *text_ = doc.Scalar();
    return std::nullopt;
  }
  nlohmann::json value;
  try {
    YamlBudget budget;
    value = YamlToJson(doc, budget, 0);
  } catch (const std::exception& e) {
    return Error{e.what()};
  }
  return Assign(value);
}

}  // namespace lumora::hostsdk::rest
