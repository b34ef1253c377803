// A parsed command line made of the options a test names.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "plugin/config/command_line.h"

namespace lumora::testing {

// Answers come only from the map given at construction. IsSet tells whether the name is a key at
// all, and each typed getter returns the stored value only when it holds exactly that alternative,
// so a test sets an option by giving it a value of the type the code under test reads it as.
class FakeCommandLine : public CommandLine {
 public:
  using Value = std::variant<bool, int64_t, std::string, std::vector<std::string>>;
  FakeCommandLine(std::string command, std::map<std::string, Value> options, std::vector<std::string> args = {},
                  bool autocompleting = false)
      : command_(std::move(command)),
        options_(std::move(options)),
        args_(std::move(args)),
        autocompleting_(autocompleting) {}

  std::string CommandName() const override { return command_; }
  std::vector<std::string> Args() const override { return args_; }
  bool IsSet(const std::string& name) const override { return options_.count(name) > 0; }
  bool Bool(const std::string& name) const override { return Get<bool>(name); }
  int64_t Int(const std::string& name) const override { return Get<int64_t>(name); }
  std::string String(const std::string& name) const override { return Get<std::string>(name); }
  std::vector<std::string> StringList(const std::string& name) const override {
    return Get<std::vector<std::string>>(name);
  }
  bool Autocompleting() const override { return autocompleting_; }

 private:
  template <class T>
  T Get(const std::string& name) const {
    auto it = options_.find(name);
    // Get gives T{} both for a missing option and for one stored under another alternative. For
    // example, an option stored as the string "5" and read with Int gives 0, and read with Bool
    // gives false, exactly as if it had never been set.
    if (it == options_.end()) return T{};
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : T{};
  }
  std::string command_;
  std::map<std::string, Value> options_;
  std::vector<std::string> args_;
  bool autocompleting_ = false;
};

}  // namespace lumora::testing
