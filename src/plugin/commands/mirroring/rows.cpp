/*
 * Builds the command-table rows of the mirroring family. Each getter ties a command name to its
 * run function and to its translated description and usage. It marks the row kV | kA, which
 * Command turns into hidden on the private CLI with autocomplete on, and it lists the options that
 * the run function reads back from the config.
 */
#include "plugin/commands/mirroring/mirroring.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetMirroringTopicSelectionCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "mirroring-topic-selection", RunMirroringTopicSelection,
                           "MIRRORING-TOPIC-SELECTION-DESCRIPTION",
                           "MIRRORING-TOPIC-SELECTION-USAGE", kV | kA);
  // The only option is --json, which ShowList reads back as config.Json.
  def.options = {Json("MIRRORING-TOPIC-SELECTION-ARG-JSON", cli)};
  return def;
}

CommandDef GetMirroringTopicSelectionSetCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "mirroring-topic-selection-set", RunMirroringTopicSelectionSet,
                           "MIRRORING-TOPIC-SELECTION-SET-DESCRIPTION",
                           "MIRRORING-TOPIC-SELECTION-SET-USAGE", kV | kA);
  // The parser accepts --select and --none together; it is RunMirroringTopicSelectionSet that
  // refuses a run with both or with neither.
  def.options = {
      String(opt::kSelect, "MIRRORING-TOPIC-SELECTION-SET-ARG-SELECT", cli),
      Bool(opt::kNone, "MIRRORING-TOPIC-SELECTION-SET-ARG-NONE", cli),
      Bool(opt::kForce, "MIRRORING-TOPIC-SELECTION-SET-FORCE", cli),
  };
  return def;
}

CommandDef GetMirroringActiveTopicsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "mirroring-active-topics", RunMirroringActiveTopics,
                           "MIRRORING-ACTIVE-TOPICS-DESCRIPTION", "MIRRORING-ACTIVE-TOPICS-USAGE",
                           kV | kA);
  def.options = {Json("MIRRORING-ACTIVE-TOPICS-ARG-JSON", cli)};
  return def;
}

}  // namespace lumora::commands
