// A tiny program the terminal tests run inside a real terminal (tmux) or with
// redirected output, because terminal detection and hidden input can only be
// observed from a process of their own.
//   tty_driver password   asks for a password; prints it reversed, so the
//                         typed text itself never shows up in the pane
//   tty_driver colors     prints whether colour is on, then an OK line
#include <algorithm>
#include <iostream>
#include <string>

#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/ui.h"

namespace term = lumora::hostsdk::terminal;

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  auto ui = term::NewStdUI();
  if (mode == "password") {
    auto answer = ui->AskForPassword("Password");
    if (!answer) {
      ui->Print("ERROR=" + answer.error().message);
      return 1;
    }
    std::string reversed = *answer;
    std::reverse(reversed.begin(), reversed.end());
    ui->Print("ANSWER=" + reversed);
    return 0;
  }
  if (mode == "colors") {
    ui->Print(std::string("COLOR=") + (term::ColorsEnabled() ? "on" : "off") +
              (term::NoColor() ? " SWITCH=off" : " SWITCH=on"));
    ui->Print(term::SuccessColor("DONE"));
    return 0;
  }
  std::cerr << "usage: tty_driver password|colors\n";
  return 64;
}
