/*
 * Runs the cluster, broker, broker-config, cluster-config and entity-config commands against the
 * admin API. Each command checks its arguments, then calls one api function. With --json it prints
 * that answer's text; otherwise it lays the decoded model out as translated tables and ends with
 * the UI's OK line. The config commands read when no --config is given and write otherwise. Broker
 * and cluster writes share ParseBrokerConfigs, which rejects operator-based installations. Every
 * failure is reported once through Fail or ReportAPIFailure before Outcome::Failed is returned.
 */
#include "plugin/commands/cluster/cluster.h"

#include "plugin/api/cluster_ops.h"
#include "plugin/commands/utils/help.h"
#include "plugin/commands/utils/config_keys.h"
#include "plugin/commands/utils/arguments.h"

namespace lumora::commands {
namespace {

using i18n::T;

// Fixed English literals, not translated texts, so the table cells read the same in every locale.
const char* BoolText(bool value) { return value ? "true" : "false"; }

// Name, value and whether it is sensitive: the short configuration table.
void PrintConfigs(hostsdk::terminal::UI& ui, const std::vector<models::ConfigDetail>& configs) {
  // Each row must keep the header order: name, value, then the sensitivity flag as text.
  auto table = ui.Table({T("CLUSTER-CONFIG_NAME_HEADER"), T("CLUSTER-CONFIG_VALUE_HEADER"),
                         T("CLUSTER-CONFIG_IS_SENSITIVE_HEADER")});
  for (const models::ConfigDetail& c : configs) table->Add({c.Name, c.Value, BoolText(c.IsSensitive)});
  table->Print();
}

// The broker id from --broker or the first positional argument; nothing
// after reporting when there is no usable one.
std::optional<int64_t> RequireBrokerId(CommandEnv& env) {
  // A negative id counts as missing, so broker id 0 is still accepted.
  const int64_t id = GetBrokerId(env.line, env.config);
  if (id < 0) {
    Fail(env, "BROKER-CONFIG_ARG_BROKER_REQUIRED");
    return std::nullopt;
  }
  return id;
}

// The --config values as a map for a broker or cluster update. Operator-based
// installations keep their broker configuration in the operator's resource,
// so changing it here is refused before anything is parsed or sent.
std::optional<ConfigMap> ParseBrokerConfigs(CommandEnv& env) {
  if (env.config.OperatorBased) {
    Fail(env, "v10_0_ARGUMENT_NOT_SUPPORTED");
    return std::nullopt;
  }
  // env.config.Default is handed to the parser along with the raw --config entries; a parse
  // error's message goes into the failure text.
  Expected<ConfigMap> configs = ParseConfigs(env.config.Configs, env.config.Default);
  if (!configs) {
    Fail(env, "CLUSTER-CONFIG_PARSING_CONFIGS_FAILED", {{"Error", configs.error().message}});
    return std::nullopt;
  }
  return std::move(configs.value());
}

Outcome ShowBrokerConfig(CommandEnv& env, int64_t id) {
  const Config& config = env.config;
  // The full details are always asked for; --verbose only chooses columns.
  auto answer = api::GetBrokerConfig(env.client, id, config.Filter, true, config.Json);
  if (!answer) return ReportAPIFailure(env, answer.error());
  // The server's body is printed unchanged, with no OK line after it, so the output stays pure
  // JSON.
  if (config.Json) {
    env.ui.Print(answer->text);
    return Outcome::Done;
  }
  // Without --verbose there are 3 columns (name, value, sensitive); with it there are 6. The rows
  // added below must match these counts and this order.
  std::vector<std::string> headers = {T("CLUSTER-CONFIG_NAME_HEADER"), T("CLUSTER-CONFIG_VALUE_HEADER")};
  if (config.Verbose) {
    headers.insert(headers.end(), {T("CLUSTER-CONFIG_SOURCE_HEADER"), T("CLUSTER-CONFIG_IS_DEFAULT_HEADER"),
                                   T("CLUSTER-CONFIG_IS_SENSITIVE_HEADER"), T("CLUSTER-CONFIG_IS_READ_ONLY_HEADER")});
  } else {
    headers.push_back(T("CLUSTER-CONFIG_IS_SENSITIVE_HEADER"));
  }
  auto table = env.ui.Table(headers);
  // Any config the server marks as default shows this translated placeholder in place of its
  // value. For example, IsDefault=true with Value "1048576" prints the placeholder.
  const std::string default_value = T("CLUSTER-CONFIG_DEFAULT_VALUE");
  for (const models::ConfigDetail& c : models::Items(answer->value)) {
    // A reference that binds either to default_value or to the detail's own Value, both of which
    // outlive the row being added.
    const std::string& value = c.IsDefault ? default_value : c.Value;
    if (config.Verbose) {
      table->Add({c.Name, value, c.Source, BoolText(c.IsDefault), BoolText(c.IsSensitive), BoolText(c.IsReadOnly)});
    } else {
      table->Add({c.Name, value, BoolText(c.IsSensitive)});
    }
  }
  table->Print();
  env.ui.Ok();
  return Outcome::Done;
}

Outcome ShowClusterConfig(CommandEnv& env) {
  // The JSON form is built here from the decoded list, not the server's body.
  auto answer = api::GetClusterConfig(env.client, false);
  if (!answer) return ReportAPIFailure(env, answer.error());
  const models::List<models::ConfigDetail>& configs = answer->value.Configs;
  if (env.config.Json) {
    env.ui.Print(models::EncodeText(configs));
    return Outcome::Done;
  }
  // With no overrides, a single message takes the place of an empty table; the OK line follows in
  // both cases.
  if (!models::Items(configs).empty()) {
    env.ui.Print(T("CLUSTER-CONFIG_CONFIG_HEADER"));
    PrintConfigs(env.ui, models::Items(configs));
  } else {
    env.ui.Print(T("CLUSTER-CONFIG_NO_OVERRIDES"));
  }
  env.ui.Ok();
  return Outcome::Done;
}

// The user path first, then the client path; nothing after reporting.
std::optional<api::EntityPath> EntityPaths(CommandEnv& env) {
  const Config& config = env.config;
  api::EntityPath paths;
  // A named user and --user-default cannot be combined. Unless the installation is operator-based,
  // the name must start with "u-" or "s-". A name shorter than two characters, such as "u", yields
  // a shorter prefix and is refused.
  if (!config.UserPrincipal.empty()) {
    if (config.UserDefault) {
      Fail(env, "ENTITY-CONFIG_USER_PRINCIPAL_AND_DEFAULT_ERROR");
      return std::nullopt;
    }
    const std::string_view prefix = std::string_view(config.UserPrincipal).substr(0, 2);
    if (!config.OperatorBased && prefix != "u-" && prefix != "s-") {
      Fail(env, "ENTITY-CONFIG_USER_PRINCIPAL_MISSING_PREFIX");
      return std::nullopt;
    }
    paths.push_back({"users", config.UserPrincipal});
  } else if (config.UserDefault) {
    // For the default user, an operator-based installation uses the single path element
    // "user-default"; otherwise it uses "users" with an empty name.
    paths.push_back(config.OperatorBased ? std::vector<std::string>{"user-default"}
                                         : std::vector<std::string>{"users", ""});
  }
  if (!config.ClientId.empty()) {
    if (config.ClientDefault) {
      Fail(env, "ENTITY-CONFIG_CLIENT_ID_AND_DEFAULT_ERROR");
      return std::nullopt;
    }
    // The client path is added after the user path, so --user u-abc --client-default gives
    // [["users","u-abc"],["clients",""]] on a non-operator installation.
    paths.push_back({"clients", config.ClientId});
  } else if (config.ClientDefault) {
    paths.push_back(config.OperatorBased ? std::vector<std::string>{"client-default"}
                                         : std::vector<std::string>{"clients", ""});
  }
  // At least one of the four entity options has to produce a path.
  if (paths.empty()) {
    Fail(env, "ENTITY-CONFIG_ENTITY_NAME_REQUIRED");
    return std::nullopt;
  }
  return paths;
}

}  // namespace

Outcome RunCluster(CommandEnv& env) {
  // Positional arguments are refused: the usage failure is printed along with the command's help.
  if (!env.line.Args().empty()) {
    env.ui.Failed(T("INCORRECT_USAGE"));
    ShowHelp(env);
    return Outcome::Failed;
  }
  auto answer = api::GetCluster(env.client, env.config.Json);
  if (!answer) return ReportAPIFailure(env, answer.error());
  if (env.config.Json) {
    env.ui.Print(answer->text);
    return Outcome::Done;
  }
  const models::ClusterDetail& cluster = answer->value;
  hostsdk::terminal::UI& ui = env.ui;

  ui.Print(T("CLUSTER_HEADER"));
  auto summary = ui.Table({T("CLUSTER_ID_HEADER"), T("CLUSTER_CONTROLLER_HEADER")});
  // The controller is shown by its numeric broker id only.
  summary->Add({cluster.Id, std::to_string(cluster.Controller.Id)});
  summary->Print();

  ui.Print(T("CLUSTER_BROKERS_HEADER"));
  auto brokers = ui.Table({T("CLUSTER_BROKERS_ID_HEADER"), T("CLUSTER_BROKERS_HOST_HEADER"),
                           T("CLUSTER_BROKERS_PORT_HEADER"), T("CLUSTER_BROKERS_RACK_HEADER")});
  for (const models::Broker& b : models::Items(cluster.Brokers)) {
    brokers->Add({std::to_string(b.Id), b.Host, std::to_string(b.Port), b.Rack});
  }
  brokers->Print();

  // With no dynamic configs the command stops after the message and prints no OK line.
  if (models::Items(cluster.Configs).empty()) {
    ui.Print(T("NO_DYNAMIC_CONFIGS"));
    return Outcome::Done;
  }
  ui.Print(T("CLUSTER_CONFIGS_HEADER"));
  PrintConfigs(ui, models::Items(cluster.Configs));
  ui.Ok();
  return Outcome::Done;
}

// The configs table is printed even when the broker has no configs.
Outcome RunBroker(CommandEnv& env) {
  auto id = RequireBrokerId(env);
  if (!id) return Outcome::Failed;
  auto answer = api::GetBroker(env.client, *id, env.config.Json);
  if (!answer) return ReportAPIFailure(env, answer.error());
  if (env.config.Json) {
    env.ui.Print(answer->text);
    return Outcome::Done;
  }
  const models::BrokerDetail& broker = answer->value;
  hostsdk::terminal::UI& ui = env.ui;

  ui.Print(T("BROKER_HEADER"));
  auto summary = ui.Table({T("BROKER_ID_HEADER"), T("BROKER_HOST_HEADER"), T("BROKER_PORT_HEADER"),
                           T("BROKER_RACK_HEADER")});
  summary->Add({std::to_string(broker.Id), broker.Host, std::to_string(broker.Port), broker.Rack});
  summary->Print();

  ui.Print(T("BROKER_CONFIGS_HEADER"));
  PrintConfigs(ui, models::Items(broker.Configs));
  ui.Ok();
  return Outcome::Done;
}

Outcome RunBrokerConfig(CommandEnv& env) {
  auto id = RequireBrokerId(env);
  if (!id) return Outcome::Failed;
  // Without --config the command only reads. The broker id is checked first in both branches.
  if (env.config.Configs.empty()) return ShowBrokerConfig(env, *id);
  auto configs = ParseBrokerConfigs(env);
  if (!configs) return Outcome::Failed;
  // A Status that is set means the update failed, and it holds the error.
  if (Status failed = api::UpdateBrokerConfig(env.client, *id, *configs, env.config.Default)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T("BROKER_CONFIG-SET_SUCCESS"));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunClusterConfig(CommandEnv& env) {
  const Config& config = env.config;
  if (config.Configs.empty()) return ShowClusterConfig(env);
  auto configs = ParseBrokerConfigs(env);
  if (!configs) return Outcome::Failed;
  Status failed;
  // Applying static config to every broker needs a confirmation. A declined or failed prompt only
  // warns, and ends as Done, not Failed.
  if (config.StaticConfigAllBrokers) {
    env.ui.Warn(T("CLUSTER-CONFIG_STATIC_CONFIG_ALL_BROKERS_WARNING"));
    Expected<bool> confirmed = env.ui.Confirm(T("CLUSTER-CONFIG_STATIC_CONFIG_ALL_BROKERS_CONFIRM"));
    if (!confirmed || !*confirmed) {
      env.ui.Warn(T("CLUSTER-CONFIG_STATIC_CONFIG_ALL_BROKERS_CANCELED"));
      return Outcome::Done;
    }
    failed = api::UpdateStaticClusterConfig(env.client, *configs, config.Default);
  } else {
    failed = api::UpdateClusterConfig(env.client, *configs, config.Default);
  }
  if (failed) return ReportAPIFailure(env, *failed);
  env.ui.Print(T("CLUSTER-CONFIG_SET_SUCCESS"));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunEntityConfig(CommandEnv& env) {
  const Config& config = env.config;
  auto paths = EntityPaths(env);
  if (!paths) return Outcome::Failed;
  if (config.Configs.empty()) {
    auto answer = api::GetEntityConfig(env.client, *paths, config.Json);
    if (!answer) return ReportAPIFailure(env, answer.error());
    if (config.Json) {
      env.ui.Print(answer->text);
      return Outcome::Done;
    }
    auto table = env.ui.Table({T("ENTITY-CONFIG_NAME_HEADER"), T("ENTITY-CONFIG_VALUE_HEADER")});
    for (const models::EntityConfigDetail& c : models::Items(answer->value)) table->Add({c.Name, c.Value});
    table->Print();
    env.ui.Ok();
    return Outcome::Done;
  }
  // Unlike broker and cluster values, entity keys are checked against kEntityConfigKeys. The
  // operator-based refusal is not applied here.
  Expected<ConfigMap> configs =
      ParseAndValidateConfigs(env.command.name, config.Configs, kEntityConfigKeys, config.Default, env.CLIName());
  if (!configs) return Fail(env, "PARSING_CONFIGS_FAILED", {{"Error", configs.error().message}});
  if (Status failed = api::UpdateEntityConfig(env.client, *paths, *configs, config.Default)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T("ENTITY-CONFIG_SET_SUCCESS"));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
