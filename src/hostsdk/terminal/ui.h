// The one object through which commands talk to the user: output on standard
// output, failures and warnings on standard error, questions and tables.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hostsdk/terminal/format.h"
#include "hostsdk/terminal/prompt.h"
#include "hostsdk/terminal/table.h"
#include "util/expected.h"

namespace lumora::hostsdk::terminal {

// Operations taking "text" write it as it stands; the overloads taking a
// format and at least one argument apply printf-style formatting first.
class UI {
 public:
  virtual ~UI() = default;

  // Answer text; the empty text for an empty answer. Asks once.
  virtual Expected<std::string> Ask(std::string_view text) = 0;
  virtual Expected<std::string> AskForPassword(std::string_view text) = 0;
  // Numbered-choice question, shown only when resolved into a text.
  virtual terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         const PromptOptions& options = {}) = 0;
  // Yes/no, asked once, starting at false; no "[y/N]" marker is added.
  virtual Expected<bool> Confirm(std::string_view text) = 0;
  virtual Expected<bool> ConfirmWithDefault(bool default_value, std::string_view text) = 0;
  // "FAILED", the text and an empty line on the error stream.
  virtual void Failed(std::string_view text) = 0;
  virtual void Info(std::string_view text) = 0;
  virtual void Ok() = 0;
  virtual void Print(std::string_view text) = 0;
  // A question shown only when resolved.
  virtual terminal::Prompt Prompt(std::string message, const PromptOptions& options = {}) = 0;
  virtual bool Quiet() const = 0;
  // True when standard input and standard output are both terminals: a
  // person is there to read a question and answer it. A pager asks only
  // then; in a pipe or a script it goes on by itself.
  virtual bool Interactive() const = 0;
  virtual void Say(std::string_view text) = 0;
  // Index of the chosen text; -1 with an error when asking failed, -1 with
  // no error for an empty answer. Asks again until the answer is valid.
  virtual Expected<int64_t> SelectOne(const std::vector<std::string>& choices, std::string_view text) = 0;
  virtual void SetQuiet(bool quiet) = 0;
  virtual std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) = 0;
  virtual void Verbose(std::string_view text) = 0;
  virtual void Warn(std::string_view text) = 0;
  virtual std::ostream& Writer() = 0;
  // Shows how far long work has got ("12 of 1003") on one line of standard
  // error, each call rewriting the last, only when standard error is a
  // terminal; anything else the UI writes clears the line first. An empty
  // text clears it. Elsewhere nothing is written, so logs and pipes see no
  // trace of it.
  virtual void Progress(std::string_view text) { (void)text; }
  // The error stream, for text that explains a failure (a command's help
  // after a usage error).
  virtual std::ostream& ErrWriter() = 0;

#define LUMORA_UI_FORMAT_OVERLOAD(Ret, Name)                          \
  template <class... A>                                               \
    requires(sizeof...(A) > 0)                                        \
  Ret Name(std::string_view format, const A&... args) {               \
    return Name(std::string_view(Sprintf(format, args...)));          \
  }
  LUMORA_UI_FORMAT_OVERLOAD(Expected<std::string>, Ask)
  LUMORA_UI_FORMAT_OVERLOAD(Expected<std::string>, AskForPassword)
  LUMORA_UI_FORMAT_OVERLOAD(Expected<bool>, Confirm)
  LUMORA_UI_FORMAT_OVERLOAD(void, Failed)
  LUMORA_UI_FORMAT_OVERLOAD(void, Info)
  LUMORA_UI_FORMAT_OVERLOAD(void, Print)
  LUMORA_UI_FORMAT_OVERLOAD(void, Say)
  LUMORA_UI_FORMAT_OVERLOAD(void, Verbose)
  LUMORA_UI_FORMAT_OVERLOAD(void, Warn)
#undef LUMORA_UI_FORMAT_OVERLOAD

  template <class... A>
    requires(sizeof...(A) > 0)
  Expected<bool> ConfirmWithDefault(bool default_value, std::string_view format, const A&... args) {
    return ConfirmWithDefault(default_value, std::string_view(Sprintf(format, args...)));
  }
  template <class... A>
    requires(sizeof...(A) > 0)
  Expected<int64_t> SelectOne(const std::vector<std::string>& choices, std::string_view format,
                              const A&... args) {
    return SelectOne(choices, std::string_view(Sprintf(format, args...)));
  }
};

// The UI over the standard streams; standard input's file descriptor is used
// to tell a terminal and to read hidden input, standard output's to tell
// whether a person reads what is printed.
std::unique_ptr<UI> NewStdUI();

// The UI over given streams. `in_fd`, `out_fd` and `err_fd` are the
// operating-system files behind `in`, `out` and `err_out` (-1 when there is
// none, as for string streams: never a terminal); standard error's tells
// whether progress is shown.
std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, std::ostream& err_out, int in_fd = -1,
                          int out_fd = -1, int err_fd = -1);

}  // namespace lumora::hostsdk::terminal
