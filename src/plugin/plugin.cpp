#include "plugin/plugin.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>

#include "hostsdk/terminal/colors.h"
#include "hostsdk/trace/logger.h"
#include "plugin/app.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora {

namespace {

namespace terminal = hostsdk::terminal;

void SetUpUI(LumoraPlugin& plugin, hostsdk::PluginContext& context) {
  if (plugin.UI) return;
  terminal::InitColorSupport(context.ColorEnabled());
  plugin.UI = terminal::NewStdUI();
}

// Runs whenever Run ends, normally or through a panic, so diagnostic lines
// of a failed run are not lost.
void FinalFlush() {
  lmlog::Flush();
  hostsdk::trace::CloseLogger();
}

int RecoverFrom(const std::string& panic_value) {
  FinalFlush();
  const PanicExit exit = PanicExitFor(panic_value);
  if (exit.text) {
    std::cout << *exit.text << std::flush;
  }
  return exit.status;
}

}  // namespace

PanicExit PanicExitFor(const std::string& value) {
  int64_t number = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  // A leading "+" is a valid sign for a base-10 integer; from_chars only
  // takes "-".
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  const auto [end, ec] = std::from_chars(first, last, number, 10);
  if (!value.empty() && ec == std::errc() && end == last) {
    return PanicExit{static_cast<int>(number), std::nullopt};
  }
  return PanicExit{1, value};
}

int LumoraPlugin::Run(hostsdk::PluginContext& context, const std::vector<std::string>& args) {
  SetUpUI(*this, context);

  std::vector<std::string> argv;
  argv.reserve(args.size() + 1);
  argv.emplace_back("lumora");
  argv.insert(argv.end(), args.begin(), args.end());

  AppResult result;
  try {
    result = RunCommandApplication(context, *this, argv);
  } catch (const Panic& panic) {
    return RecoverFrom(panic.value);
  } catch (const std::exception& error) {
    return RecoverFrom(error.what());
  }
  // The parser has already explained what it rejected; nothing ran.
  if (result.parse_error) return 1;

  FinalFlush();
  return result.status;
}

}  // namespace lumora
