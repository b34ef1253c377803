// One typed question: free text, numbers, yes/no or a numbered choice, with
// validation and asking again after a bad answer.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/expected.h"

namespace lumora::hostsdk::terminal {

struct PromptOptions {
  bool Required = false;     // an empty answer is refused
  bool HideInput = false;    // no echo when the input is a terminal
  bool HideDefault = false;  // the destination's value is not shown
  bool NoLoop = false;       // a bad answer is returned instead of asked again
  // Extra check of a non-empty answer before conversion; its error text is
  // the complaint shown before asking again.
  std::function<Status(const std::string&)> ValidateFunc;
};

// Fixed input errors. Compare with IsInputError; the text is the one shown.
enum class InputError { kEmpty, kNotNumber, kNotFloat, kNotYesNo, kOutOfRange };
Error MakeInputError(InputError kind);
bool IsInputError(const Error& error, InputError kind);
inline bool IsInputError(const Status& status, InputError kind) {
  return status.has_value() && IsInputError(*status, kind);
}

// A destination that holds one of the allowed kinds, chosen by the caller
// before resolving; the current content is the default.
using PromptValue = std::variant<bool, int64_t, uint64_t, double, std::string>;

class Prompt {
 public:
  // `reader_fd` is the operating-system file behind `reader`, or -1.
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
         std::istream& reader, int reader_fd, std::ostream& writer);

  // Asks and stores the converted answer in the destination, whose value on
  // entry is the default. With choices only a text destination is allowed.
  Status Resolve(bool& destination);
  Status Resolve(int64_t& destination);
  Status Resolve(uint64_t& destination);
  Status Resolve(double& destination);
  Status Resolve(std::string& destination);
  Status Resolve(PromptValue& destination);

  const std::string& Message() const { return message_; }
  const std::vector<std::string>& Choices() const { return choices_; }
  const PromptOptions& Options() const { return options_; }

 private:
  struct Target;
  Status ResolvePlain(const Target& target);
  Status ResolveChoice(std::string& destination);
  Status Unsupported(std::string_view type_name) const;
  Expected<std::string> ShowAndRead(const std::string& question);
  void Complain(const std::string& text);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
  std::istream& reader_;
  int reader_fd_;
  std::ostream& writer_;
};

// A floating number as a question shows it as default: the shortest digits
// that read back the same, in exponent form from 1e+06 up and below 1e-04.
std::string FormatFloat(double value);

}  // namespace lumora::hostsdk::terminal
