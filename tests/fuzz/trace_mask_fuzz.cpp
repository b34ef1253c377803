// Trace masking of a body by its media type. The input is a body, after an
// optional first line "Content-Type: <type>". What must hold: no value under
// a secret key, as the body's own parser reads it, shows in the masked body.
// - JSON (as the type says, or any type but a form or YAML when the body
//   parses): the masked body still parses, and every string under a secret
//   key at any depth is the mask.
// - a form: the same pieces, and every secret name's value is the mask.
// - YAML: every secret value the YAML reader finds shows fewer times in the
//   masked body than in the body (where its key's own text may hold it too).
// Headers and URLs are masked from the same text without a crash.
#include <yaml-cpp/yaml.h>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_input.h"
#include "hostsdk/trace/sanitize.h"
#include "util/strings.h"

namespace {

using lumora::hostsdk::trace::IsSecretHeaderName;
using lumora::hostsdk::trace::IsSecretKey;
using lumora::hostsdk::trace::kPrivateDataHidden;

bool AllMasked(const nlohmann::json& value, bool secret) {
  if (value.is_string()) return !secret || value.get_ref<const std::string&>() == kPrivateDataHidden;
  if (value.is_array()) {
    for (const auto& item : value) {
      if (!AllMasked(item, secret)) return false;
    }
  }
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (!AllMasked(item, secret || IsSecretKey(key))) return false;
    }
  }
  return true;
}

std::string Decoded(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%' && i + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(name.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += name[i] == '+' ? ' ' : name[i];
    }
  }
  return out;
}

void CheckForm(std::string_view body, const std::string& masked) {
  const std::vector<std::string> pieces = lumora::Split(body, '&');
  const std::vector<std::string> shown = lumora::Split(masked, '&');
  if (pieces.size() != shown.size()) lumora::fuzz::Violated("the form has other pieces", masked);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const size_t eq = pieces[i].find('=');
    if (eq == std::string::npos || !IsSecretKey(Decoded(pieces[i].substr(0, eq)))) continue;
    if (shown[i] != pieces[i].substr(0, eq + 1) + kPrivateDataHidden) {
      lumora::fuzz::Violated("a secret form value survived", masked);
    }
  }
}

size_t Count(std::string_view text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// The scalars under secret keys, as the YAML reader reads them.
void SecretScalars(const YAML::Node& node, bool secret, int depth, size_t& budget, std::vector<std::string>& out) {
  if (depth > 100 || budget == 0) return;
  --budget;
  if (node.IsScalar() && secret) out.push_back(node.Scalar());
  if (node.IsSequence()) {
    for (const YAML::Node& item : node) SecretScalars(item, secret, depth + 1, budget, out);
  }
  if (node.IsMap()) {
    for (const auto& pair : node) {
      const bool key_secret = pair.first.IsScalar() &&
                              (IsSecretKey(pair.first.Scalar()) || IsSecretHeaderName(pair.first.Scalar()));
      SecretScalars(pair.second, secret || key_secret, depth + 1, budget, out);
    }
  }
}

void CheckYaml(std::string_view body, const std::string& masked) {
  // One document, as the masker reads each: a "---" line starts another.
  if (body.find("---") != std::string_view::npos || body.find("...") != std::string_view::npos) return;
  std::vector<std::string> secrets;
  try {
    const YAML::Node doc = YAML::Load(std::string(body));
    size_t budget = 10000;
    SecretScalars(doc, false, 0, budget, secrets);
  } catch (const std::exception&) {
    return;
  }
  for (const std::string& secret : secrets) {
    const size_t in_body = Count(body, secret);
    // Short values show in any text; a folded one is not in the body as read.
    if (secret.size() < 6 || in_body == 0) continue;
    if (Count(masked, secret) >= in_body) lumora::fuzz::Violated("a secret YAML value survived", masked);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  std::string_view body = fuzz::Text(data, size);
  std::string type;
  constexpr std::string_view kTypeLine = "Content-Type: ";
  if (body.substr(0, kTypeLine.size()) == kTypeLine) {
    const size_t nl = body.find('\n');
    if (nl == std::string_view::npos) return 0;
    type = std::string(body.substr(kTypeLine.size(), nl - kTypeLine.size()));
    body.remove_prefix(nl + 1);
  }
  (void)hostsdk::trace::MaskUrl(body);
  (void)hostsdk::trace::MaskHeader("WWW-Authenticate", body);
  (void)hostsdk::trace::Sanitize(body);
  const std::string masked = hostsdk::trace::MaskBody(body, type);
  // A body nested too deep to walk is hidden whole.
  if (masked == kPrivateDataHidden) return 0;

  const std::string media = Lower(TrimView(std::string_view(type).substr(0, type.find(';'))));
  if (media == "application/x-www-form-urlencoded") {
    CheckForm(body, masked);
    return 0;
  }
  if (media.find("yaml") != std::string::npos) {
    CheckYaml(body, masked);
    return 0;
  }
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_discarded()) {
    if (!(media == "application/json" || media.ends_with("+json"))) CheckYaml(body, masked);
    return 0;
  }
  if (!(parsed.is_object() || parsed.is_array())) return 0;
  const nlohmann::json after = nlohmann::json::parse(masked, nullptr, false);
  if (after.is_discarded()) fuzz::Violated("the masked body is no longer JSON", masked);
  if (!AllMasked(after, false)) fuzz::Violated("a string under a secret key survived", masked);
  return 0;
}
