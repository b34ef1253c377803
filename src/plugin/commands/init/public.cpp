// The public cloud's `init`: an admin URL given by the user, or an instance
// found through the resource controller.
#include <cctype>
#include <chrono>

#include "hostsdk/common/rest/request.h"
#include "hostsdk/http/curl_transport.h"
#include "hostsdk/http/http.h"
#include "hostsdk/plugin/plugin_config.h"
#include "hostsdk/terminal/colors.h"
#include "plugin/api/exchange.h"
#include "plugin/commands/init/init.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

namespace terminal = hostsdk::terminal;

// Used when the host's HTTP timeout is zero or negative, so the probe never runs without a
// deadline.
constexpr int64_t kDefaultAliveTimeoutSeconds = 60;

// An extension counts only with the JSON type it is used as.
std::optional<std::string> TextExtension(const nlohmann::json& ext, const char* key) {
  // A missing key, a non-string value or an empty string all give nullopt, so a numeric
  // "storage_size" is not printed at all.
  auto it = ext.find(key);
  if (it == ext.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

// Each item is wrapped in double quotes and joined by commas with no spaces; non-strings are
// dumped as JSON first, so ["a", 5] gives "a","5".
std::string QuotedList(const nlohmann::json& items) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += ",";
    // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
    text.append("\"").append(item.is_string() ? item.get<std::string>() : item.dump()).append("\"");
  }
  return text;
}

}  // namespace

bool IsRequestURI(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  if (text.front() == '/') return true;
  if (!std::isalpha(static_cast<unsigned char>(text.front()))) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    const unsigned char c = text[i];
    if (c == ':') return true;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  // No ':' was reached, as in "example.com", so there is no scheme.
  return false;
}

Outcome InitCmd::RunWithURL(Config& config) {
  std::string url = config.Endpoints.AdminAPIEndpoint;
  // Every request appends "/admin/...": a stored "http://host:1234/" would
  // make them "//admin/...". One trailing "/" is what a pasted URL carries.
  if (!url.empty() && url.back() == '/') url.pop_back();
  if (!IsRequestURI(url)) {
    ui->Failed(i18n::T("INIT_INVALID_URL"));
    return Outcome::Failed;
  }
  // CheckAlive reports its own failure, so nothing more is printed here.
  if (!CheckAlive(url)) return Outcome::Failed;

  // Access test: the cluster's raw description, of which only the error
  // counts. The service tells a missing permission by its error code.
  Endpoints endpoints;
  endpoints.AdminAPIEndpoint = url;
  // The client is built from a fresh Endpoints holding only this URL; the stored config stays
  // untouched until both checks pass.
  auto client = client_provider(endpoints, *context);
  const auto reply = api::Exchange(*client, hostsdk::rest::GetRequest(client->GetEndpoint() + "/admin/cluster"));
  // "40100" is tested before the general error so that a missing permission gets its own message
  // rather than the raw API failure.
  if (!reply && reply.error().code == "40100") {
    ui->Failed(i18n::T("INIT_FAIL_TO_ACCESS_SERVICE_INSTANCE"));
    return Outcome::Failed;
  }
  if (const Status failed = ErrorOf(reply)) {
    ui->Failed(i18n::T("API_REQUEST_FAILURE", {{"Error", failed->message}}));
    return Outcome::Failed;
  }
  config.Endpoints.AdminAPIEndpoint = url;
  config.StorePluginConfig(context->PluginConfig());
  ui->Print(i18n::T("API_ENDPOINT", {{"API", url}}));
  ui->Ok();
  return Outcome::Done;
}

Outcome InitCmd::RunWithInstance(Config& config) {
  const std::string& name = config.InstanceName;
  // An empty name asks for every instance; a non-empty one is passed on as a filter to each
  // resource id's lookup.
  auto found = GetServiceInstancesForPublic(name);
  if (!found.ok()) {
    ui->Failed(i18n::T("INIT_FAIL_TO_GET_SERVICE_INSTANCES", {{"Error", found.error().message}}));
    return Outcome::Failed;
  }
  auto& instances = *found;
  if (instances.empty()) {
    if (!name.empty()) {
      ui->Failed(i18n::T("INIT_NO_MATCHED_SERVICE_INSTANCES", {{"Name", name}}));
    } else {
      ui->Failed(i18n::T("INIT_NO_SERVICE_INSTANCES"));
    }
    return Outcome::Failed;
  }
  api::ServiceInstance chosen;
  if (instances.size() == 1) {
    chosen = instances.front();
  } else if (!name.empty()) {
    ui->Failed(i18n::T("INIT_DUPLICATED_SERVICE_INSTANCES", {{"Name", name}}));
    return Outcome::Failed;
  } else {
    auto picked = PromptForServiceInstancesForPublic(*ui, std::move(instances));
    if (!picked.ok()) {
      i18n::Args args;
      // The prompt gives an empty message when the answer matched nothing, and then "Error" is
      // left out of the arguments.
      if (!picked.error().message.empty()) args["Error"] = picked.error().message;
      ui->Failed(i18n::T("INIT_FAIL_TO_SELECT_SERVICE_INSTANCE", args));
      return Outcome::Failed;
    }
    chosen = *picked;
  }

  std::optional<std::string> api_url;
  // api_url stays empty when the instance has no extensions or "api-url" is not a non-empty
  // string, which is why Extensions can be dereferenced further down.
  if (chosen.Extensions) api_url = TextExtension(*chosen.Extensions, "api-url");
  if (!api_url) {
    ui->Failed(i18n::T("INIT_FAIL_TO_GET_ADMIN_URL", {{"InstanceGUID", chosen.GUID}}));
    return Outcome::Failed;
  }
  if (!CheckAlive(*api_url)) return Outcome::Failed;
  config.Endpoints.AdminAPIEndpoint = *api_url;
  config.StorePluginConfig(context->PluginConfig());
  ui->Print(i18n::T("API_ENDPOINT", {{"API", *api_url}}));
  PrintExtensions(*chosen.Extensions);
  ui->Ok();
  return Outcome::Done;
}

// Each extension is printed only when it has the expected JSON type; any other key is ignored.
void InitCmd::PrintExtensions(const nlohmann::json& ext) {
  if (auto v = TextExtension(ext, "service-endpoints")) {
    ui->Print(i18n::T("INIT_SERVICE_ENDPOINTS", {{"Endpoint", *v}}));
  }
  if (auto it = ext.find("private_ip_allowlist"); it != ext.end() && it->is_array()) {
    ui->Print(i18n::T("INIT_IPALLOWLIST", {{"Allowlist", QuotedList(*it)}}));
  }
  if (auto v = TextExtension(ext, "storage_size")) ui->Print(i18n::T("INIT_STORAGE_SIZE", {{"Size", *v}}));
  if (auto v = TextExtension(ext, "throughput")) ui->Print(i18n::T("INIT_THROUGHPUT", {{"Throughput", *v}}));
  if (auto v = TextExtension(ext, "kms_key_crn")) ui->Print(i18n::T("INIT_KMS_KEY_CRN", {{"KmsKeyCrn", *v}}));
}

// A bare probe: no credentials, full certificate checks whatever other
// commands' settings say, one deadline for the whole exchange.
bool InitCmd::CheckAlive(const std::string& url) {
  int64_t seconds = context->HTTPTimeout();
  if (seconds <= 0) seconds = kDefaultAliveTimeoutSeconds;
  hostsdk::http::Client client;
  client.transport = hostsdk::http::DefaultTransport();
  client.timeout = std::chrono::seconds(seconds);
  hostsdk::http::Request request;
  request.method = "GET";
  // The trailing-slash trim in RunWithURL keeps this from becoming "//alive".
  request.url = url + "/alive";
  auto response = client.Do(request);
  std::string error;
  if (!response.ok()) {
    error = response.error().message;
  } else if (response->status_code != 200 && response->status_code != 204) {
    error = response->status.empty() ? std::to_string(response->status_code) : response->status;
  } else {
    return true;
  }
  ui->Failed(i18n::T("INIT_FAIL_TO_CALL_ALIVE", {{"Error", error}}));
  return false;
}

Expected<std::vector<api::ServiceInstance>> InitCmd::GetServiceInstancesForPublic(const std::string& name) {
  std::vector<api::ServiceInstance> active;
  // Instances from every resource id are merged, and only those in the "active" state are kept;
  // the first failed lookup returns its error and drops any results gathered so far.
  for (const auto& id : LumoraResourceIDs(context->APIEndpoint())) {
    auto found = rc_client->GetServiceInstances(id, name);
    if (!found.ok()) return found.error();
    for (auto& instance : *found) {
      if (instance.State == "active") active.push_back(std::move(instance));
    }
  }
  return active;
}

Expected<api::ServiceInstance> PromptForServiceInstancesForPublic(terminal::UI& ui,
                                                                  std::vector<api::ServiceInstance> instances) {
  // Sorting before building choices keeps choices[i] aligned with instances[i], which the answer
  // lookup below relies on.
  api::SortServiceInstancesByName(instances);
  std::vector<std::string> choices;
  // The answer is compared against these coloured texts, so two instances with the same name both
  // map to the first one's index.
  for (const auto& instance : instances) choices.push_back(terminal::EntityNameColor(instance.Name));
  ui.Print("");
  terminal::PromptOptions options;
  options.HideDefault = true;
  options.Required = true;
  auto prompt = ui.ChoicesPrompt(i18n::T("INIT_INFO_SELECT_INSTANCE"), choices, options);
  std::string answer;
  if (auto error = prompt.Resolve(answer)) return *error;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == answer && !instances[i].Empty()) return instances[i];
  }
  // The empty message tells RunWithInstance that nothing matched, so it fails without an error
  // detail.
  return MakeError("");
}

}  // namespace lumora::commands
