/*
 * Reads single keys of the host configuration through a lazily loaded JsonFile. For the API
 * endpoint it chooses between that file and the legacy file by the recorded SDK version, and it
 * writes tokens back through the same JsonFile. Each getter reads under JsonFile's shared lock,
 * and a missing or wrongly typed key reads as an empty or zero value rather than an error.
 */
#include "hostsdk/configuration/host_config.h"

#include <charconv>
#include <vector>

#include "util/json_text.h"
#include "util/strings.h"

namespace lumora::hostsdk {
namespace {

int64_t VersionPart(const std::string& part) {
  const char* first = part.data();
  const char* last = first + part.size();
  // std::from_chars rejects a leading '+', so it is stripped first: "+3" gives 3, while "3a" gives
  // 0 because parsing stops before the end.
  if (first != last && *first == '+') ++first;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(first, last, n);
  return ec == std::errc() && end == last ? n : 0;
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
  auto pa = Split(a, '.');
  auto pb = Split(b, '.');
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    int64_t x = i < pa.size() ? VersionPart(pa[i]) : 0;
    int64_t y = i < pb.size() ? VersionPart(pb[i]) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::string EmptyHostConfigContent() {
  // Zero forms the host itself can decode: "" for texts, false, 0, null for
  // the repository list, {} for records and the zero instant for times.
  const std::string zero_time = "0001-01-01T00:00:00Z";
  nlohmann::ordered_json o;
  o["APIEndpoint"] = "";
  o["IsPrivate"] = false;
  o["ConsoleEndpoint"] = "";
  o["ConsolePrivateEndpoint"] = "";
  o["CloudType"] = "";
  o["CloudName"] = "";
  o["Region"] = "";
  o["RegionID"] = "";
  o["IAMEndpoint"] = "";
  o["IAMPrivateEndpoint"] = "";
  o["IAMToken"] = "";
  o["IAMRefreshToken"] = "";
  o["Account"] = nlohmann::ordered_json::object();
  o["ResourceGroup"] = nlohmann::ordered_json::object();
  o["LoginAt"] = zero_time;
  o["CFEETargeted"] = false;
  o["CFEEEnvID"] = "";
  o["PluginRepos"] = nullptr;
  o["SSLDisabled"] = false;
  o["Locale"] = "";
  o["Trace"] = "";
  o["ColorEnabled"] = "";
  o["HTTPTimeout"] = 0;
  o["CLIInfoEndpoint"] = "";
  o["CheckCLIVersionDisabled"] = false;
  o["UsageStatsDisabled"] = false;
  o["UsageStatsEnabled"] = false;
  o["UsageStatsEnabledLastUpdate"] = zero_time;
  o["SDKVersion"] = "";
  o["UpdateCheckInterval"] = 0;
  o["UpdateRetryCheckInterval"] = 0;
  o["UpdateNotificationInterval"] = 0;
  // ordered_json keeps this insertion order in the written text. Once JsonFile decodes it into a
  // plain json object the keys are held sorted, and later rewrites use that sorted order.
  return DumpJson(o, 2);
}

// on_error is copied into both files before being moved into on_error_. This works only because
// on_error_ is declared after file_ and legacy_.
HostConfig::HostConfig(std::string path, std::string legacy_path, ErrorHandler on_error)
    : file_(std::move(path), &EmptyHostConfigContent, on_error),
      legacy_(std::move(legacy_path), on_error),
      on_error_(std::move(on_error)) {}

std::string HostConfig::StringKey(const char* key) const {
  return file_.Read([key](const nlohmann::json& o) -> std::string {
    auto it = o.find(key);
    // A key holding another type, such as "Locale": 5, reads as "".
    return it != o.end() && it->is_string() ? it->get<std::string>() : "";
  });
}

std::string HostConfig::CloudName() const { return StringKey("CloudName"); }
std::string HostConfig::IAMEndpoint() const { return StringKey("IAMEndpoint"); }
std::string HostConfig::IAMPrivateEndpoint() const { return StringKey("IAMPrivateEndpoint"); }
std::string HostConfig::IAMToken() const { return StringKey("IAMToken"); }
std::string HostConfig::IAMRefreshToken() const { return StringKey("IAMRefreshToken"); }
std::string HostConfig::Locale() const { return StringKey("Locale"); }
std::string HostConfig::Trace() const { return StringKey("Trace"); }
std::string HostConfig::ColorEnabled() const { return StringKey("ColorEnabled"); }
std::string HostConfig::SDKVersion() const { return StringKey("SDKVersion"); }

bool HostConfig::IsPrivate() const {
  return file_.Read([](const nlohmann::json& o) {
    auto it = o.find("IsPrivate");
    // Only a JSON true counts; the string "true" reads as false.
    return it != o.end() && it->is_boolean() && it->get<bool>();
  });
}

int64_t HostConfig::HTTPTimeout() const {
  return file_.Read([](const nlohmann::json& o) -> int64_t {
    auto it = o.find("HTTPTimeout");
    if (it == o.end()) return 0;
    // A fractional value such as 30.5 is not an integer and reads as 0.
    if (it->is_number_integer()) return it->get<int64_t>();
    return 0;
  });
}

std::string HostConfig::APIEndpoint() const {
  // An empty or unset SDKVersion compares below 0.1.1 and so falls through to the legacy file.
  // That file is loaded, and created if missing, only when this branch runs.
  if (CompareVersions(SDKVersion(), "0.1.1") >= 0) return StringKey("APIEndpoint");
  return legacy_.Target();
}

Status HostConfig::SetKey(const char* key, const std::string& value) {
  Status err = file_.Update([&](nlohmann::json& o) { o[key] = value; });
  // Write failures reach the handler just as load failures do, and are still returned to the
  // caller.
  if (err && on_error_) on_error_(*err);
  return err;
}

// One rewrite for the pair: a run killed between two rewrites would leave a
// new access token beside a refresh token the service has already retired.
Status HostConfig::SetIAMTokens(const std::string& iam_token, const std::string& refresh_token) {
  Status err = file_.Update([&](nlohmann::json& o) {
    o["IAMToken"] = iam_token;
    o["IAMRefreshToken"] = refresh_token;
  });
  if (err && on_error_) on_error_(*err);
  return err;
}

}  // namespace lumora::hostsdk
