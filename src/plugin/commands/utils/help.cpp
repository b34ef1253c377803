#include "plugin/commands/utils/help.h"

#include "hostsdk/terminal/colors.h"

namespace lumora::commands {

void ShowHelp(const CommandEnv& env) {
  // Shown after a usage failure: it belongs with the failure on standard
  // error, not in the data a pipe reads.
  env.ui.ErrWriter() << hostsdk::terminal::ForErrorStream(env.help_layout(env.command));
  env.ui.ErrWriter().flush();
}

}  // namespace lumora::commands
