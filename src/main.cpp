// The executable the host CLI starts once per request.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "hostsdk/configuration/host_locale.h"
#include "hostsdk/plugin/start.h"
#include "plugin/i18n/i18n.h"
#include "plugin/metadata_answers.h"
#include "plugin/plugin.h"
#include "plugin/version/version.h"

namespace {

int Run(int argc, char** argv) {
  // The catalogue must be fixed before the first text is computed, and the
  // metadata computes texts.
  if (lumora::Status failed = lumora::i18n::Init(lumora::hostsdk::ReadHostLocaleIgnoringErrors())) {
    std::cerr << failed->message << '\n';
    return 1;
  }

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (lumora::hostsdk::IsMetadataRequest(args)) {
    // Reading the CLI name is also where a broken host configuration
    // panics, as it does for an answer made live.
    const std::string_view answer =
        lumora::PrecomputedMetadataAnswer(lumora::i18n::CurrentLocale().Active, lumora::MetadataCLIName());
    if (!answer.empty()) {
      if (lumora::hostsdk::WriteStdout(answer)) return 0;
      std::perror("writing metadata");
      return 2;
    }
  }

  lumora::LumoraPlugin plugin;
  return lumora::hostsdk::StartWithArgs(plugin, lumora::version::kPluginName, args);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing may leave main unhandled, the locale read before the plugin
  // starts included: an uncaught exception would abort with a core dump.
  try {
    return Run(argc, argv);
  } catch (const lumora::Panic& panic) {
    // Only a host configuration error gets here: it is raised while the
    // metadata is built, before a command runs.
    std::cerr << panic.value << '\n';
    return 2;
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 2;
  } catch (...) {
    std::cerr << "unexpected failure\n";
    return 2;
  }
}
