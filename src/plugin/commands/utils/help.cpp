#include "plugin/commands/utils/help.h"

namespace lumora::commands {

void ShowHelp(const CommandEnv& env) {
  env.ui.Writer() << env.help_layout(env.command);
  env.ui.Writer().flush();
}

}  // namespace lumora::commands
