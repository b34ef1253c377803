/*
 * Builds the init command's row, which first locates the instance and takes namespace and Helm
 * release options. For a public-cloud CLI name, the usage and options switch to instance name and
 * API endpoint.
 */
#include "plugin/commands/init/init.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/clouds.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetInitCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "init", RunInit, "INIT_DESCRIPTION", "INIT_USAGE");
  def.setup = kFindInstance;
  def.options = {
      String(opt::kNamespace, 'n', "INIT_ARG_NAMESPACE", cli),
      String(opt::kHelmRelease, 'r', "INIT_ARG_HELM_RELEASE", cli),
  };
  // The options are replaced here, not extended, so public clouds never offer --namespace or the
  // Helm release.
  if (IsPublicCloudName(cli)) {
    def.usage = i18n::T("INIT_USAGE_PUBLIC", {{"CLI", cli}});
    def.options = {
        String(opt::kInstanceName, 'i', "INIT_ARG_INSTANCE_NAME", cli),
        String(opt::kApiUrl, 'a', "INIT_ARG_APIENDPOINT", cli),
    };
  }
  return def;
}

}  // namespace lumora::commands
