// Geo-replicators: create one towards a destination, change its state,
// its topics, or delete it.
#include "plugin/api/geo_ops.h"
#include "plugin/commands/geo/geo.h"
#include "plugin/commands/utils/completion.h"
#include "plugin/config/options.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

using i18n::T;

// The topics option is required, and "a,,b" or "a," would name a topic
// with no name: refused before anything is sent.
bool CheckTopics(CommandEnv& env) {
  const std::string& topics = env.config.Topics;
  // An empty option is reported as missing before HasEmptyPiece runs, because HasEmptyPiece would
  // also flag "" and give the less precise message.
  if (topics.empty()) {
    Fail(env, "GEOREPLICATOR_ARG_TOPICS_REQUIRED");
    return false;
  }
  if (HasEmptyPiece(topics)) {
    Fail(env, "GEOREPLICATOR_ARG_TOPICS_EMPTY_NAME", {{"Topics", topics}});
    return false;
  }
  return true;
}

// Destination, then name; each failure is reported here.
bool CheckReplicatorOptions(CommandEnv& env) {
  // Destination is checked before name, so when both are missing only the destination message is
  // shown.
  if (env.config.Destination.empty()) {
    Fail(env, "GEOREPLICATOR_ARG_DESTINATION_REQUIRED");
    return false;
  }
  if (env.config.Name.empty()) {
    Fail(env, "GEOREPLICATOR_ARG_NAME_REQUIRED");
    return false;
  }
  return true;
}

// Shared by restart, pause and resume: `status` is sent as given, and `success_id` names the
// message printed on success.
Outcome ChangeStatus(CommandEnv& env, const char* status, const char* success_id) {
  if (!CheckReplicatorOptions(env)) return Outcome::Failed;
  // A Status that tests true holds the failure, which is read with *failed and reported.
  if (Status failed = api::UpdateGeoReplicatorStatus(env.client, env.config.Destination, env.config.Name, status)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T(success_id));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome UpdateTopics(CommandEnv& env, const char* operation) {
  // Short-circuiting means the topic checks run only once destination and name have passed, so at
  // most one failure is shown.
  if (!CheckReplicatorOptions(env) || !CheckTopics(env)) return Outcome::Failed;
  const Config& config = env.config;
  if (Status failed =
          api::UpdateGeoReplicatorTopics(env.client, config.Destination, config.Name, operation, config.Topics)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T("GEOREPLICATOR-TOPICS-UPDATE_SUCCESS"));
  env.ui.Ok();
  return Outcome::Done;
}

// Destination ids after --destination, topic names after --topics.
bool CompleteCreate(CommandEnv& env) {
  // The --topics case is checked first: topics whose names start with the partial word are listed,
  // and only otherwise are destination ids offered.
  Completion topics = CompletionFor(env, opt::kTopics);
  if (topics.for_option) {
    AutocompleteTopicNames(env.client, topics.word, env.ui.Writer());
    return true;
  }
  return CompleteDestination(env);
}

}  // namespace

Outcome RunGeoReplicatorCreate(CommandEnv& env) {
  // A completion request ends the run here, and nothing is created.
  if (CompleteCreate(env)) return Outcome::Done;
  const Config& config = env.config;
  // Unlike the other replicator commands, create needs no --name.
  if (config.Destination.empty()) return Fail(env, "GEOREPLICATOR_ARG_DESTINATION_REQUIRED");
  if (!CheckTopics(env)) return Outcome::Failed;
  // Only the lowercased copy is compared, so "Latest" passes while config.From is still sent as
  // typed; an empty value is also allowed.
  const std::string from = Lower(config.From);
  if (!from.empty() && from != "earliest" && from != "latest") return Fail(env, "GEOREPLICATOR_ARG_UNKNOWN_FROM");
  auto created = api::CreateGeoReplicator(env.client, config.Destination, config.Topics, config.Prefix, config.From,
                                          config.Json);
  if (!created) return ReportAPIFailure(env, created.error());
  // With --json the server's text is printed as it came, with no tables and no Ok line.
  if (config.Json) {
    env.ui.Print(created->text);
    return Outcome::Done;
  }
  const models::GeoReplicatorDetail& replicator = created->value;
  hostsdk::terminal::UI& ui = env.ui;

  ui.Print(T("GEOREPLICATOR_DETAIL_HEADER"));
  auto summary = ui.Table({T("GEOCLUSTER_HDR_REPL_NAME"), T("GEOCLUSTER_HDR_REPL_STATUS"),
                           T("GEOCLUSTER_HDR_REPL_ORIG_BOOTSTRAP")});
  summary->Add({replicator.Name, replicator.Status, replicator.OriginBootstrapServers});
  summary->Print();
  ui.Print("");
  ui.Print(T("GEOCLUSTER_REPL_TOPICS_HEADER"));
  auto topics = ui.Table({T("GEOCLUSTER_HDR_REPL_NAME"), T("GEOCLUSTER_HDR_REPL_ORIG_TOPIC"),
                          T("GEOCLUSTER_HDR_REPL_DEST_TOPIC")});
  // Every topic row repeats the replicator name in its first column.
  for (const models::GeoReplicatorTopicDetail& t : models::Items(replicator.Topics)) {
    topics->Add({replicator.Name, t.OriginTopicName, t.DestinationTopicName});
  }
  topics->Print();
  ui.Ok();
  return Outcome::Done;
}

Outcome RunGeoReplicatorRestart(CommandEnv& env) {
  return ChangeStatus(env, "RESTART", "GEOREPLICATOR-RESTART_SUCCESS");
}

Outcome RunGeoReplicatorPause(CommandEnv& env) { return ChangeStatus(env, "PAUSED", "GEOREPLICATOR-PAUSE_SUCCESS"); }

Outcome RunGeoReplicatorResume(CommandEnv& env) { return ChangeStatus(env, "RUNNING", "GEOREPLICATOR-RESUME_SUCCESS"); }

Outcome RunGeoReplicatorDelete(CommandEnv& env) {
  // Delete also offers destination completion, which restart, pause and resume do not.
  if (CompleteDestination(env)) return Outcome::Done;
  if (!CheckReplicatorOptions(env)) return Outcome::Failed;
  if (Status failed = api::DeleteGeoReplicator(env.client, env.config.Destination, env.config.Name)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T("GEOREPLICATOR-DELETE_SUCCESS"));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunGeoReplicatorTopicsAdd(CommandEnv& env) { return UpdateTopics(env, "ADD"); }

Outcome RunGeoReplicatorTopicsRemove(CommandEnv& env) { return UpdateTopics(env, "REMOVE"); }

}  // namespace lumora::commands
