// What a command sees of its parsed command line. The command application
// implements it; the configuration reader, the shared helpers and every
// command read options through it, so they never depend on the parser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

class CommandLine {
 public:
  virtual ~CommandLine() = default;

  // The command name ("topics", "topic-create", ...).
  virtual std::string CommandName() const = 0;
  // Positional arguments after the command name, in order.
  virtual std::vector<std::string> Args() const = 0;

  // Whether the option was given, under its long or its short name. `name`
  // is always the long name.
  virtual bool IsSet(const std::string& name) const = 0;
  // Parsed values; an option not given yields its declared default (false,
  // 0, "" or an empty list unless the command table says otherwise).
  virtual bool Bool(const std::string& name) const = 0;
  virtual int64_t Int(const std::string& name) const = 0;
  virtual std::string String(const std::string& name) const = 0;
  virtual std::vector<std::string> StringList(const std::string& name) const = 0;
  // Whether the number given for an integer option lies beyond a signed
  // 64-bit integer; Int then yields 0, and the command refuses the value
  // with the option's own invalid-value message.
  virtual bool OutOfRange(const std::string& /*name*/) const { return false; }

  // The application-level hidden "autocomplete" switch (shell completion).
  virtual bool Autocompleting() const = 0;
};

}  // namespace lumora
