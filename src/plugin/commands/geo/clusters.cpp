// Destination clusters: list, show, add, remove, and the credentials that a
// destination hands to an origin.
#include "plugin/api/geo_ops.h"
#include "plugin/commands/geo/geo.h"
#include "plugin/commands/utils/completion.h"
#include "plugin/config/options.h"
#include "util/base64.h"

namespace lumora::commands {
namespace {

using i18n::T;

// Operator-based installations report each replicator as a family of
// connectors; only the source connector stands for the replicator.
constexpr std::string_view kSourceConnectorSuffix = ".MirrorSourceConnector";

// Returns a copy of the destination id, or reports GEOCLUSTER_ARG_ID_REQUIRED and returns nullopt.
// Callers then stop with Outcome::Failed without adding any message of their own.
std::optional<std::string> RequireDestinationId(CommandEnv& env) {
  if (env.config.Destination.empty()) {
    Fail(env, "GEOCLUSTER_ARG_ID_REQUIRED");
    return std::nullopt;
  }
  return env.config.Destination;
}

// Pairs the name to display with a pointer into the fetched cluster's replicator list, so it is
// valid only while that GeoClusterDetail lives.
struct ShownReplicator {
  std::string name;
  const models::GeoReplicatorDetail* detail;
};

// Without OperatorBased, each replicator is kept under its own name. With it, only names ending in
// the suffix are kept and the suffix is cut off: "east.MirrorSourceConnector" shows as "east",
// while "east.MirrorCheckpointConnector" is dropped.
std::vector<ShownReplicator> ShownReplicators(const CommandEnv& env, const models::GeoClusterDetail& cluster) {
  std::vector<ShownReplicator> shown;
  for (const models::GeoReplicatorDetail& r : models::Items(cluster.GeoReplicators)) {
    if (!env.config.OperatorBased) {
      shown.push_back({r.Name, &r});
      continue;
    }
    const std::string& name = r.Name;
    // The size check keeps the start position from wrapping below zero, which would make compare
    // throw. A name equal to the suffix alone is kept with an empty name.
    if (name.size() >= kSourceConnectorSuffix.size() &&
        name.compare(name.size() - kSourceConnectorSuffix.size(), std::string::npos, kSourceConnectorSuffix) == 0) {
      shown.push_back({name.substr(0, name.size() - kSourceConnectorSuffix.size()), &r});
    }
  }
  return shown;
}

// Step 1 to 4 of the operator-based path: the connection string decoded.
std::optional<models::GeoClusterAddConn> ConnectionFromOptions(CommandEnv& env) {
  const Config& config = env.config;
  // The checks run in a fixed order: the connect string must be present, and the REST address and
  // key must both be absent, before any decoding is tried.
  if (config.ClusterConnect.empty()) {
    Fail(env, "GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT_REQUIRED");
    return std::nullopt;
  }
  if (!config.RestApiUrl.empty()) {
    Fail(env, "GEOCLUSTER-ADD_ARG_RESTAPI_NOT_SUPPORTED");
    return std::nullopt;
  }
  if (!config.RestApiKey.empty()) {
    Fail(env, "GEOCLUSTER-ADD_ARG_CLUSTER_APIKEY_NOT_SUPPORTED");
    return std::nullopt;
  }
  // A long string pasted from a terminal may come wrapped over lines.
  std::string connect = config.ClusterConnect;
  // Removes every CR and LF anywhere in the string, not only at the ends. Spaces and tabs are left
  // in and reach the decoder.
  std::erase_if(connect, [](char c) { return c == '\r' || c == '\n'; });
  // A nullopt from the decoder means the text could not be decoded, and the user is told so with
  // the CLI name filled in.
  std::optional<std::string> json_text = DecodeBase64Std(connect);
  if (!json_text) {
    Fail(env, "GEOCLUSTER-ADD_INVALID_BASE64", {{"CLI", env.CLIName()}});
    return std::nullopt;
  }
  // The decoder's own message could quote the secrets it was given: the
  // user gets the fixed advice only.
  Expected<models::GeoClusterAddConn> connection = DecodeClusterConnection(*json_text);
  if (!connection) {
    Fail(env, "GEOCLUSTER-ADD_INVALID_JSON", {{"CLI", env.CLIName()}});
    return std::nullopt;
  }
  // The flag's value replaces whatever skip-ssl setting the decoded connection held.
  connection->SkipSslValidation = config.SkipSslValidation;
  return std::move(connection.value());
}

// The checks of the older path; true when the options may be sent.
bool CheckKeyOptions(CommandEnv& env) {
  const Config& config = env.config;
  if (config.RestApiUrl.empty()) {
    Fail(env, "GEOCLUSTER-ADD_ARG_RESTAPI_REQUIRED");
    return false;
  }
  if (!IsHTTPURLWithHost(config.RestApiUrl)) {
    Fail(env, "GEOCLUSTER-ADD_ARG_RESTAPI_INVALID_URL");
    return false;
  }
  if (config.RestApiKey.empty()) {
    Fail(env, "GEOCLUSTER-ADD_ARG_RESTAPI_KEY_REQUIRED");
    return false;
  }
  if (!config.ClusterConnect.empty()) {
    Fail(env, "GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT_NOT_SUPPORTED");
    return false;
  }
  return true;
}

}  // namespace

// Writes geo cluster names only when completion is for the destination option, but returns
// requested either way. A completion request for any other option therefore ends the command with
// no output.
bool CompleteDestination(CommandEnv& env) {
  Completion completion = CompletionFor(env, opt::kDestination);
  if (completion.for_option) AutocompleteGeoClusterNames(env.client, completion.word, env.ui.Writer());
  return completion.requested;
}

// In JSON mode, the API's raw text is printed and the call returns before the table and Ok.
// Otherwise each id becomes a row of a one-column table.
Outcome RunGeoClusters(CommandEnv& env) {
  auto clusters = api::GeoClusters(env.client, env.config.Json);
  if (!clusters) return ReportAPIFailure(env, clusters.error());
  if (env.config.Json) {
    env.ui.Print(clusters->text);
    return Outcome::Done;
  }
  auto table = env.ui.Table({T("GEOCLUSTERS_TABLE_HEADER")});
  for (const std::string& id : models::Items(clusters->value)) table->Add({id});
  table->Print();
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunGeoCluster(CommandEnv& env) {
  // Completion is checked before the id is required, so completing an empty --destination does not
  // report a missing id.
  if (CompleteDestination(env)) return Outcome::Done;
  auto id = RequireDestinationId(env);
  if (!id) return Outcome::Failed;
  auto answer = api::GetGeoCluster(env.client, *id, env.config.Json);
  if (!answer) return ReportAPIFailure(env, answer.error());
  if (env.config.Json) {
    env.ui.Print(answer->text);
    return Outcome::Done;
  }
  const models::GeoClusterDetail& cluster = answer->value;
  hostsdk::terminal::UI& ui = env.ui;

  ui.Print(T("GEOCLUSTER_HEADER"), cluster.Id);
  auto summary = ui.Table({T("GEOCLUSTER_HDR_CLUSTER_ID"), T("GEOCLUSTER_HDR_CLUSTER_NAME"),
                           T("GEOCLUSTER_HDR_API_URL"), T("GEOCLUSTER_HDR_SKIP_SSL")});
  // The boolean is shown as the text true or false.
  summary->Add({cluster.Id, cluster.Name, cluster.ApiAddress, cluster.SkipSslValidation ? "true" : "false"});
  summary->Print();

  // The list is computed once and feeds both tables, so the operator-based filtering and renaming
  // apply to both. Its pointers refer into answer, which outlives it.
  const std::vector<ShownReplicator> replicators = ShownReplicators(env, cluster);
  ui.Print("");
  ui.Print(T("GEOCLUSTER_REPLS_HEADER"));
  auto states = ui.Table({T("GEOCLUSTER_HDR_REPL_NAME"), T("GEOCLUSTER_HDR_REPL_STATUS"),
                          T("GEOCLUSTER_HDR_REPL_ORIG_BOOTSTRAP")});
  for (const ShownReplicator& r : replicators) {
    states->Add({r.name, r.detail->Status, r.detail->OriginBootstrapServers});
  }
  states->Print();

  ui.Print("");
  ui.Print(T("GEOCLUSTER_REPL_TOPICS_HEADER"));
  auto topics = ui.Table({T("GEOCLUSTER_HDR_REPL_NAME"), T("GEOCLUSTER_HDR_REPL_ORIG_TOPIC"),
                          T("GEOCLUSTER_HDR_REPL_DEST_TOPIC")});
  for (const ShownReplicator& r : replicators) {
    for (const models::GeoReplicatorTopicDetail& t : models::Items(r.detail->Topics)) {
      topics->Add({r.name, t.OriginTopicName, t.DestinationTopicName});
    }
  }
  topics->Print();
  ui.Ok();
  return Outcome::Done;
}

Outcome RunGeoClusterAdd(CommandEnv& env) {
  const Config& config = env.config;
  // Expected needs a value at declaration, so an empty error is the placeholder. Each branch
  // either returns early or assigns a real result before it is read.
  Expected<api::CreatedId> created = MakeError("");
  if (config.OperatorBased) {
    auto connection = ConnectionFromOptions(env);
    if (!connection) return Outcome::Failed;
    // The skip-ssl flag goes both inside the connection and as a separate argument.
    created = api::AddGeoClusterConn(env.client, *connection, config.SkipSslValidation, config.Json);
  } else {
    if (!CheckKeyOptions(env)) return Outcome::Failed;
    created = api::AddGeoCluster(env.client, config.Name, config.RestApiUrl, config.RestApiKey,
                                 config.SkipSslValidation, config.Json);
  }
  if (!created) return ReportAPIFailure(env, created.error());
  if (config.Json) {
    env.ui.Print(created->text);
    return Outcome::Done;
  }
  env.ui.Print(T("GEOCLUSTER-ADD_SUCCESS"), created->id);
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunGeoClusterRemove(CommandEnv& env) {
  if (CompleteDestination(env)) return Outcome::Done;
  auto id = RequireDestinationId(env);
  if (!id) return Outcome::Failed;
  // A non-empty Status means the removal failed, and its error is reported. Force is passed
  // through to the API call.
  if (Status failed = api::RemoveGeoCluster(env.client, *id, env.config.Force)) return ReportAPIFailure(env, *failed);
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunGeoClusterAPIKey(CommandEnv& env) {
  // The API key exists only for installations that are not operator-based, while connect below is
  // refused for those; the two commands are mutually exclusive.
  if (env.config.OperatorBased) return Fail(env, "v10_0_COMMAND_NOT_SUPPORTED");
  auto key = api::GetGeoClusterApiKey(env.client, env.config.Name, env.config.Json);
  if (!key) return ReportAPIFailure(env, key.error());
  if (env.config.Json) {
    env.ui.Print(key->text);
    return Outcome::Done;
  }
  const models::GeoClusterApiKeyResp& answer = key->value;
  // The key itself is printed to the terminal with the name, CLI name and address.
  env.ui.Print(T("GEOCLUSTER_APIKEY_SUCCESS"), answer.Name, env.CLIName(), answer.ApiAddress, answer.ApiKey);
  env.ui.Ok();
  return Outcome::Done;
}

// In JSON mode the connection text is printed as received. Otherwise it is base64-encoded, which
// is the form ConnectionFromOptions decodes for geo-cluster-add.
Outcome RunGeoClusterConnect(CommandEnv& env) {
  if (!env.config.OperatorBased) return Fail(env, "v10_0_AND_LATER_COMMAND_SUPPORTED");
  auto connection = api::GetGeoClusterConn(env.client);
  if (!connection) return ReportAPIFailure(env, connection.error());
  if (env.config.Json) {
    env.ui.Print(*connection);
    return Outcome::Done;
  }
  env.ui.Print(T("GEOCLUSTER-CONN_SUCCESS"), env.CLIName(), EncodeBase64Std(*connection));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
