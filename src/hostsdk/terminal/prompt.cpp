/*
 * Asks one question on a writer and converts the answer read from a reader into a typed
 * destination. Each Resolve overload wraps its destination in a Target, whose store closure parses
 * the answer and writes it, and hands that to ResolvePlain; a text destination with choices goes
 * to ResolveChoice instead. Both loops show the question through ShowAndRead, then check
 * emptiness, validate and convert. They then return, return the error under NoLoop, or print a
 * complaint and ask again. An input error is identified by its message text, which MakeInputError
 * and IsInputError both build from the same id through T.
 */
#include "hostsdk/terminal/prompt.h"

#include <charconv>
#include <cmath>

#include "hostsdk/i18n/i18n.h"
#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/input.h"
#include "util/strings.h"

namespace lumora::hostsdk::terminal {

using hostsdk::i18n::T;

namespace {

// The switch covers every enumerator, so the final empty string is reached only for a value
// outside the enum.
const char* InputErrorId(InputError kind) {
  switch (kind) {
    case InputError::kEmpty: return "input is empty";
    case InputError::kNotNumber: return "input is not a number";
    case InputError::kNotFloat: return "input is not a floating point number";
    case InputError::kNotYesNo: return "input must be 'y', 'n', 'yes' or 'no'";
    case InputError::kOutOfRange: return "input is out of range";
  }
  return "";
}

// Maps the fixed errors to the text shown before asking again. Out-of-range and validator errors
// are shown as their own message.
std::string Complaint(const Error& error) {
  if (IsInputError(error, InputError::kEmpty)) return T("Please enter value.");
  if (IsInputError(error, InputError::kNotNumber)) return T("Please enter a valid number.");
  if (IsInputError(error, InputError::kNotFloat)) return T("Please enter a valid floating number.");
  if (IsInputError(error, InputError::kNotYesNo)) return T("Please enter 'y', 'n', 'yes' or 'no'.");
  return error.message;
}

std::string_view SkipPlus(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  return s;
}

// Accepts only decimal digits that span the whole text. from_chars rejects a leading '+', white
// space and values that overflow N (e.g. "18446744073709551616" for uint64_t), and for an unsigned
// N a '-' too.
template <class N>
std::optional<N> ParseWhole(std::string_view s) {
  if (s.empty()) return std::nullopt;
  N value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// One leading '+' is dropped before parsing. "+-5" is refused, so a minus cannot follow it, while
// "-5" reaches from_chars, which accepts a minus for signed types.
std::optional<int64_t> ParseSigned(std::string_view s) {
  std::string_view digits = SkipPlus(s);
  if (digits.size() != s.size() && !digits.empty() && digits.front() == '-') return std::nullopt;
  return ParseWhole<int64_t>(digits);
}

// Same sign rule as ParseSigned. from_chars in its general format then accepts forms such as "1.5"
// and "2e3".
std::optional<double> ParseFloat(std::string_view s) {
  std::string_view body = SkipPlus(s);
  if (body.size() != s.size() && !body.empty() && body.front() == '-') return std::nullopt;
  if (body.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

// Case-insensitive through Lower: "YES" and "y" give true, "No" gives false, and anything else is
// refused.
std::optional<bool> ParseYesNo(const std::string& answer) {
  const std::string a = Lower(answer);
  if (a == "y" || a == "yes") return true;
  if (a == "n" || a == "no") return false;
  return std::nullopt;
}

// Keeps an answer that converted; one that did not is the `refusal`.
template <class V>
Status Store(const std::optional<V>& value, V& destination, InputError refusal) {
  if (!value) return MakeInputError(refusal);
  destination = *value;
  return {};
}

}  // namespace

Error MakeInputError(InputError kind) { return MakeError(T(InputErrorId(kind))); }

bool IsInputError(const Error& error, InputError kind) {
  return error.message == T(InputErrorId(kind));
}

std::string FormatFloat(double value) {
  // NaN and infinities are handled first because their to_chars output has no 'e', and stoi below
  // would throw on it.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char sci[64];
  // Gives the shortest round-trip digits in exponent form. Example: 1234.5 gives "1.2345e+03";
  // exponent 3 lies in [-4, 6), so the fixed form "1234.5" is returned. 1e-05 and 1e+06 keep the
  // exponent form.
  auto r = std::to_chars(sci, sci + sizeof(sci), value, std::chars_format::scientific);
  std::string s(sci, r.ptr);
  const int exp = std::stoi(s.substr(s.find('e') + 1));
  if (exp < -4 || exp >= 6) return s;
  char fixed[64];
  auto f = std::to_chars(fixed, fixed + sizeof(fixed), value, std::chars_format::fixed);
  return std::string(fixed, f.ptr);
}

// What the question loop needs to know about a destination without its type.
struct Prompt::Target {
  // Selects the y/n suffix instead of a parenthesised default.
  bool is_bool = false;
  // The current bool, which decides whether Y or N is shown in capitals.
  bool bool_value = false;
  // The default as shown in parentheses.
  std::string default_text;
  // Parses the answer and writes the destination, returning the fixed input error when parsing
  // fails.
  std::function<Status(const std::string&)> store;
};

Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
               std::istream& reader, int reader_fd, std::ostream& writer)
    : message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)),
      reader_(reader),
      reader_fd_(reader_fd),
      writer_(writer) {}

Status Prompt::Resolve(bool& destination) {
  if (!choices_.empty()) return Unsupported("*bool");
  // The closure holds the destination by reference. It is called only inside ResolvePlain, while
  // that reference is still alive.
  return ResolvePlain(Target{true, destination, "", [&](const std::string& a) {
                               return Store(ParseYesNo(a), destination, InputError::kNotYesNo);
                             }});
}

Status Prompt::Resolve(int64_t& destination) {
  if (!choices_.empty()) return Unsupported("*int64");
  return ResolvePlain(Target{false, false, std::to_string(destination), [&](const std::string& a) {
                               return Store(ParseSigned(a), destination, InputError::kNotNumber);
                             }});
}

Status Prompt::Resolve(uint64_t& destination) {
  if (!choices_.empty()) return Unsupported("*uint64");
  return ResolvePlain(Target{false, false, std::to_string(destination), [&](const std::string& a) {
                               return Store(ParseWhole<uint64_t>(a), destination, InputError::kNotNumber);
                             }});
}

Status Prompt::Resolve(double& destination) {
  if (!choices_.empty()) return Unsupported("*float64");
  return ResolvePlain(Target{false, false, FormatFloat(destination), [&](const std::string& a) {
                               return Store(ParseFloat(a), destination, InputError::kNotFloat);
                             }});
}

Status Prompt::Resolve(std::string& destination) {
  if (!choices_.empty()) return ResolveChoice(destination);
  return ResolvePlain(Target{false, false, destination, [&](const std::string& a) -> Status {
                               destination = a;
                               return {};
                             }});
}

Status Prompt::Resolve(PromptValue& destination) {
  if (!choices_.empty()) {
    // With choices, only a held text can be resolved.
    if (auto* text = std::get_if<std::string>(&destination)) return ResolveChoice(*text);
    return Unsupported("*interface {}");
  }
  // A fresh value of the content's kind takes the answer; the holder is only
  // replaced when the answer converted.
  return std::visit(
      [&](auto& current) -> Status {
        // Works on a copy, so a refused answer or a read failure leaves the holder's content as it
        // was. choices_ is empty here, so the inner call never reaches ResolveChoice.
        auto fresh = current;
        Status status = Resolve(fresh);
        if (!status) destination = fresh;
        return status;
      },
      destination);
}

Status Prompt::Unsupported(std::string_view type_name) const {
  return MakeError(message_ + " (unsupported destination type: " + std::string(type_name) + ")");
}

Status Prompt::ResolvePlain(const Target& target) {
  std::string question = message_;
  // Example: "Continue?" with a true default, not Required, becomes "Continue? [Y/n]". Required
  // gives "[y/n]" with no default. A non-bool that is not Required adds e.g. " (42)".
  if (!options_.HideDefault) {
    if (target.is_bool) {
      question += options_.Required ? " [y/n]" : (target.bool_value ? " [Y/n]" : " [y/N]");
    } else if (!options_.Required) {
      question += " (" + target.default_text + ")";
    }
  }
  while (true) {
    Expected<std::string> answer = ShowAndRead(question);
    // A read failure ends the question whatever NoLoop says.
    if (!answer) return MakeError(T("Could not read from input: ") + answer.error().message);
    Status error;
    // An empty answer that is not required succeeds without calling store, so the destination
    // keeps its default.
    if (answer->empty()) {
      if (options_.Required) error = MakeInputError(InputError::kEmpty);
    } else {
      // The validator runs before conversion; store runs only when the validator passed.
      if (options_.ValidateFunc) error = options_.ValidateFunc(*answer);
      if (!error) error = target.store(*answer);
    }
    if (!error) return {};
    if (options_.NoLoop) return error;
    Complain(Complaint(*error));
  }
}

Status Prompt::ResolveChoice(std::string& destination) {
  std::string question = message_;
  // Example: choices {"a", "b"} add "\n1. a\n2. b" before the "Enter a number" line.
  for (size_t i = 0; i < choices_.size(); ++i) {
    // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
    question.append("\n").append(std::to_string(i + 1)).append(". ").append(choices_[i]);
  }
  question += T("\nEnter a number");
  if (!options_.HideDefault && !options_.Required) {
    std::string number;
    // Keeps the last choice equal to the destination; with no match the parentheses stay empty.
    // Example: destination "b" among {"a", "b"} adds " (2)".
    for (size_t i = 0; i < choices_.size(); ++i) {
      if (choices_[i] == destination) number = std::to_string(i + 1);
    }
    question += " (" + number + ")";
  }
  const int64_t count = static_cast<int64_t>(choices_.size());
  while (true) {
    Expected<std::string> answer = ShowAndRead(question);
    if (!answer) return MakeError(T("Could not read from input: ") + answer.error().message);
    Status error;
    if (answer->empty()) {
      if (options_.Required) error = MakeInputError(InputError::kEmpty);
    } else {
      // Answers are 1-based: with two choices, "2" selects choices_[1], "0" and "3" are out of
      // range, and "x" is not a number.
      const std::optional<int64_t> n = ParseSigned(*answer);
      if (!n) {
        error = MakeInputError(InputError::kNotNumber);
      } else if (*n < 1 || *n > count) {
        error = MakeInputError(InputError::kOutOfRange);
      } else {
        destination = choices_[static_cast<size_t>(*n - 1)];
      }
    }
    if (!error) return {};
    if (options_.NoLoop) return error;
    // Every error in this loop, whether empty, not a number or out of range, gets this same range
    // text.
    Complain(T("Please enter a number between 1 to {{.Count}}.", {{"Count", std::to_string(count)}}));
  }
}

Expected<std::string> Prompt::ShowAndRead(const std::string& question) {
  // The '>' marker follows the standard-output switch, whatever stream writer_ is.
  writer_ << question << PromptColor(">") << ' ';
  writer_.flush();
  const bool terminal = IsTerminal(reader_fd_);
  if (options_.HideInput) {
    // Echo can only be switched off on a terminal, so other readers fall back to ReadLine, whose
    // answer is trimmed while the hidden one is not. The line feed ends the question line, which
    // the unechoed answer left open.
    Expected<std::string> answer = terminal ? ReadHiddenLine(reader_fd_, reader_) : ReadLine(reader_);
    writer_ << '\n';
    writer_.flush();
    return answer;
  }
  Expected<std::string> answer = ReadLine(reader_);
  // Input that is not from a terminal was never echoed, so the answer is written after the
  // question, as a terminal would show it.
  if (answer && !terminal) {
    writer_ << *answer << '\n';
    writer_.flush();
  }
  return answer;
}

void Prompt::Complain(const std::string& text) {
  // FailureColor also follows the standard-output switch.
  writer_ << FailureColor(text) << '\n';
  writer_.flush();
}

}  // namespace lumora::hostsdk::terminal
