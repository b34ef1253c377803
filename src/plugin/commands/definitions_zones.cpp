/*
 * Defines the zones command with kP, with flags that narrow the listing to topics or pods, select
 * topics, show full topic names or defaults, plus JSON and trace.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetZonesCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "zones", "ZONES_DESCRIPTION", "ZONES_USAGE", kP);
  def.options = {
      Bool("topic-names", "ZONES_FULL_TOPIC_NAME_FLAG", cli),
      String("topics", "ZONES_TOPICS_FLAG", cli),
      Bool("topics-only", "ZONES_TOPICS_ONLY_FLAG", cli),
      Bool("pods-only", "ZONES_PODSS_ONLY_FLAG", cli),
      Json("ZONES_ARG_JSON", cli),
      Bool("show-default", "ZONES_SHOW_DEFAULT_FLAG", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace lumora::commands
