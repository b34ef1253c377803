/*
 * TerminalUI implements UI over an input stream, an output stream and an error stream, plus the
 * file descriptors behind them. Each method that writes or hands out a stream first calls
 * ClearProgress, so a progress count left on the error stream's terminal line never runs into
 * other text. Quiet mode drops status text (OK, Info, Warn, Verbose, progress), but Failed still
 * writes its message. Questions are built by Prompt or ChoicesPrompt and resolved into an answer
 * by Ask, AskForPassword, Confirm, ConfirmWithDefault and SelectOne. Whether a person is present
 * is fixed once, at construction; NewStdUI binds the UI to the process's standard streams.
 */
#include "hostsdk/terminal/ui.h"

#include <unistd.h>

#include <iostream>

#include "hostsdk/i18n/i18n.h"
#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/controls.h"
#include "hostsdk/terminal/input.h"

#include <nlohmann/json.hpp>

namespace lumora::hostsdk::terminal {

using hostsdk::i18n::T;

namespace {

// A JSON document (the --json answers) is the server's text and goes out as
// it is: it cannot carry a raw control character other than white space.
bool IsJsonDocument(std::string_view text) {
  // Checking the first non-blank character is cheap and rules out most text before the full parse;
  // "  {\"a\":1}" passes both checks, while "{ cut" fails accept and is escaped like any other
  // text.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || (text[first] != '{' && text[first] != '[')) return false;
  return nlohmann::json::accept(text);
}

class TerminalUI : public UI {
 public:
  // A descriptor of -1 means no operating-system file (a string stream), so the isatty calls are
  // made only for real descriptors, and both input and output must be terminals for interactive_
  // to be true.
  TerminalUI(std::istream& in, std::ostream& out, std::ostream& err_out, int in_fd, int out_fd, int err_fd)
      : in_(in),
        out_(out),
        err_out_(err_out),
        in_fd_(in_fd),
        interactive_(in_fd >= 0 && out_fd >= 0 && ::isatty(in_fd) == 1 && ::isatty(out_fd) == 1),
        progress_shown_on_(err_fd >= 0 && IsTerminal(err_fd)) {}

  // NoLoop asks only once, so an empty answer comes back as the empty text rather than a repeated
  // question.
  Expected<std::string> Ask(std::string_view text) override {
    PromptOptions options;
    options.HideDefault = true;
    options.NoLoop = true;
    return AskWith(text, options);
  }

  Expected<std::string> AskForPassword(std::string_view text) override {
    PromptOptions options;
    options.HideDefault = true;
    options.NoLoop = true;
    options.HideInput = true;
    return AskWith(text, options);
  }

  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 const PromptOptions& options) override {
    ClearProgress();
    return terminal::Prompt(std::move(message), std::move(choices), options, in_, in_fd_, out_);
  }

  Expected<bool> Confirm(std::string_view text) override { return ConfirmWithDefault(false, text); }

  Expected<bool> ConfirmWithDefault(bool default_value, std::string_view text) override {
    PromptOptions options;
    options.HideDefault = true;
    options.NoLoop = true;
    // Resolve writes into answer only when a reply is parsed, so answer begins at default_value; a
    // non-empty Status is an error and is returned in place of a value.
    bool answer = default_value;
    Status status = Prompt(std::string(text), options).Resolve(answer);
    if (status) return *status;
    return answer;
  }

  void Failed(std::string_view text) override {
    ClearProgress();
    // Quiet drops the FAILED heading and the trailing blank line, but the message itself is always
    // written.
    if (!quiet_) err_out_ << FailureColor(T("FAILED"), Stream::kErr) << '\n';
    err_out_ << EscapeControls(text) << '\n';
    if (!quiet_) err_out_ << '\n';
    err_out_.flush();
  }

  void Info(std::string_view text) override {
    ClearProgress();
    if (quiet_) return;
    err_out_ << EscapeControls(text) << '\n';
    err_out_.flush();
  }

  void Ok() override {
    ClearProgress();
    if (quiet_) return;
    out_ << SuccessColor(T("OK")) << '\n';
    out_.flush();
  }

  // Texts carry server data (names, values, messages): a control sequence
  // in them is shown, not obeyed.
  void Print(std::string_view text) override {
    ClearProgress();
    // Text is escaped only when it has a control character and is not a whole JSON document, so
    // --json output keeps its exact bytes.
    if (HasControls(text) && !IsJsonDocument(text)) {
      out_ << EscapeControls(text) << '\n';
    } else {
      out_ << text << '\n';
    }
    out_.flush();
  }

  terminal::Prompt Prompt(std::string message, const PromptOptions& options) override {
    ClearProgress();
    return terminal::Prompt(std::move(message), {}, options, in_, in_fd_, out_);
  }

  bool Quiet() const override { return quiet_; }
  bool Interactive() const override { return interactive_; }

  void Say(std::string_view text) override { Print(text); }

  Expected<int64_t> SelectOne(const std::vector<std::string>& choices, std::string_view text) override {
    PromptOptions options;
    options.HideDefault = true;
    std::string answer;
    Status status = ChoicesPrompt(std::string(text), choices, options).Resolve(answer);
    if (status) return *status;
    // The answer is mapped back to its index by the first equal text, so a choice listed twice
    // always gives its first index; an answer matching no choice (an empty one) gives -1 with no
    // error.
    for (size_t i = 0; i < choices.size(); ++i) {
      if (choices[i] == answer) return static_cast<int64_t>(i);
    }
    return int64_t{-1};
  }

  void SetQuiet(bool quiet) override { quiet_ = quiet; }

  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override {
    ClearProgress();
    return std::make_unique<PrintableTable>(out_, std::move(headers));
  }

  void Verbose(std::string_view text) override {
    if (!quiet_) Print(text);
  }

  void Warn(std::string_view text) override {
    ClearProgress();
    if (quiet_) return;
    err_out_ << WarningColor(EscapeControls(text), Stream::kErr) << '\n';
    err_out_.flush();
  }

  // Callers write to the returned stream directly, so any progress line is cleared before the
  // stream is handed out.
  std::ostream& Writer() override {
    ClearProgress();
    return out_;
  }

  std::ostream& ErrWriter() override {
    ClearProgress();
    return err_out_;
  }

  void Progress(std::string_view text) override {
    // Nothing is written unless standard error is a terminal and the UI is not quiet.
    if (!progress_shown_on_ || quiet_) return;
    // Back to the start of the line and erase it, then the new count; no
    // line feed, so the next count takes its place.
    err_out_ << "\r\x1b[K" << EscapeControls(text);
    err_out_.flush();
    // An empty text only erases the line, so progress_shown_ stays false and the next
    // ClearProgress writes nothing.
    progress_shown_ = !text.empty();
  }

 private:
  // The erase sequence is sent only while a count is on screen, so an error stream that is not a
  // terminal never receives it.
  void ClearProgress() {
    if (!progress_shown_) return;
    err_out_ << "\r\x1b[K";
    err_out_.flush();
    progress_shown_ = false;
  }

  Expected<std::string> AskWith(std::string_view text, const PromptOptions& options) {
    std::string answer;
    Status status = Prompt(std::string(text), options).Resolve(answer);
    if (status) return *status;
    return answer;
  }

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_out_;
  int in_fd_;
  bool interactive_;
  bool progress_shown_on_;  // standard error is a terminal
  bool progress_shown_ = false;
  bool quiet_ = false;
};

}  // namespace

std::unique_ptr<UI> NewStdUI() {
  return NewUI(std::cin, std::cout, std::cerr, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}

std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, std::ostream& err_out, int in_fd, int out_fd,
                          int err_fd) {
  return std::make_unique<TerminalUI>(in, out, err_out, in_fd, out_fd, err_fd);
}

}  // namespace lumora::hostsdk::terminal
