// What geo-cluster-add and the replicator commands read from their options
// before anything is sent: the connection JSON, the API address, topic lists.
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "plugin/commands/geo/geo.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

// The keys a connection string may carry: the connection fields and the
// skip-validation switch.
constexpr std::array<std::string_view, 8> kConnectionKeys = {
    "api_address", "api_cert", "auth", "scram_sha_512_username", "scram_sha_512_password",
    "tls_cert",    "tls_key",  "skip_ssl_validation"};

// Letters, digits and '+', '-', '.' are the characters a URL scheme may use; the cast to unsigned
// char keeps isalnum defined for bytes above 0x7f.
bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

}  // namespace

Expected<models::GeoClusterAddConn> DecodeClusterConnection(std::string_view json_text) {
  // The third argument turns parse exceptions off, so malformed text comes back as a discarded
  // value, and it shares one error with valid JSON that is not an object, such as an array.
  const auto parsed = nlohmann::ordered_json::parse(json_text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return MakeError("not a JSON object");
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    bool known = false;
    // Each key is compared case-insensitively against every allowed key, so "API_Address" is
    // accepted; the first key in document order that matches none of them fails the whole decode.
    for (std::string_view key : kConnectionKeys) known = known || EqualFold(it.key(), key);
    if (!known) return MakeError("unknown key");
  }
  try {
    // Decode can throw a nlohmann exception when a field holds the wrong JSON type; catching it
    // here means callers only ever see an Expected.
    return models::Decode<models::GeoClusterAddConn>(parsed);
  } catch (const nlohmann::ordered_json::exception&) {
    return MakeError("connection details of the wrong type");
  }
}

bool IsHTTPURLWithHost(std::string_view address) {
  for (char c : address) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  const size_t colon = address.find(':');
  // A colon at position 0 would leave an empty scheme, as in ":x".
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = address.substr(0, colon);
  for (char c : scheme) {
    if (!IsSchemeChar(c)) return false;
  }
  if (!EqualFold(scheme, "http") && !EqualFold(scheme, "https")) return false;
  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    host = host.substr(1, close - 1);
  } else if (const size_t port = host.rfind(':'); port != std::string_view::npos) {
    for (char c : host.substr(port + 1)) {
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    }
    host = host.substr(0, port);
  }
  return !host.empty();
}

bool HasEmptyPiece(std::string_view list) {
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    // With no comma left, the last piece is empty only if it starts at the end: "a," gives true,
    // "a,b" false, and an empty list true.
    if (comma == std::string_view::npos) return start == list.size();
    // Two adjacent commas, or a leading one: in "a,,b" the second search finds a comma at 2 ==
    // start.
    if (comma == start) return true;
    start = comma + 1;
  }
}

}  // namespace lumora::commands
