/*
 * Describes the zones command: its handler, texts and options; RunZones does the work.
 */
#include "plugin/commands/zones/zones.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetZonesCommand(const std::string& ns, const std::string& cli) {
  // kP is passed on as it stands; the options below are shown and parsed in this order.
  CommandDef def = Command(ns, cli, "zones", RunZones, "ZONES_DESCRIPTION", "ZONES_USAGE", kP);
  def.options = {
      Bool(opt::kTopicNames, "ZONES_FULL_TOPIC_NAME_FLAG", cli),
      String(opt::kTopics, "ZONES_TOPICS_FLAG", cli),
      Bool(opt::kTopicsOnly, "ZONES_TOPICS_ONLY_FLAG", cli),
      Bool(opt::kPodsOnly, "ZONES_PODSS_ONLY_FLAG", cli),
      Json("ZONES_ARG_JSON", cli),
      Bool(opt::kShowDefault, "ZONES_SHOW_DEFAULT_FLAG", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace lumora::commands
