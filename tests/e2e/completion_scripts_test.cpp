// The completion scripts of scripts/completion run in a real shell against
// the real binary: the candidates are topic names chosen by the service, and
// whatever they hold they are offered as text, never run, globbed or split.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "support/lm_support.h"

// Faults name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lumora::testing {
namespace {

// Names a hostile service lists: command substitutions of both kinds, a glob,
// a parameter, a blank inside, and terminal control sequences (C0 and C1).
const std::string kHostileListing =
    R"j(["orders","o$(touch${IFS}PWNED)","o`touch${IFS}PWNED2`","o*","o$HOME","o two",)j"
    R"j("o\u001b]0;title\u0007","o\u009b2J"])j";

class CompletionScriptsE2E : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }

  // Runs `shell` with `script` in the home, after completing
  // "lumora topic --name o" there; the home holds a file "ofile" that a glob
  // of the candidates would find.
  RunResult Complete(const std::string& shell, const std::vector<std::string>& flags, const std::string& script) {
    LogInPublic(home_, Sandbox());
    StoreSandboxEndpoints(home_, Sandbox());
    std::ofstream(home_.Dir() + "/ofile") << "";
    Sandbox().Fault({.path = "/admin/topics", .method = "GET", .status = 200, .body = kHostileListing});
    EnvVars env = home_.Env();
    env["LUMORA"] = LumoraBin();
    env["SCRIPTS"] = SourceDir() + "/scripts/completion";
    std::vector<std::string> args = flags;
    args.insert(args.end(), {"-c", script});
    return RunProcess(shell, args, env, "", 60, 0, home_.Dir());
  }

  bool Exists(const std::string& name) const {
    struct stat st {};
    return stat((home_.Dir() + "/" + name).c_str(), &st) == 0;
  }

  TempHome home_;
};

TEST_F(CompletionScriptsE2E, BashOffersHostileNamesQuotedAndRunsNothing) {
  const RunResult r = Complete("/bin/bash", {"--norc"}, R"(
    source "$SCRIPTS/lumora.bash"
    COMP_WORDS=("$LUMORA" topic --name o); COMP_CWORD=3
    _lumora_complete
    printf '%s\n' "${COMPREPLY[@]}")");
  EXPECT_EQ(r.stdout_text,
            "orders\n"
            R"(o\$\(touch\$\{IFS\}PWNED\))" "\n"
            R"(o\`touch\$\{IFS\}PWNED2\`)" "\n"
            R"(o\*)" "\n"
            R"(o\$HOME)" "\n");
  EXPECT_EQ(r.stderr_text, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(Exists("PWNED"));
  EXPECT_FALSE(Exists("PWNED2"));
}

TEST_F(CompletionScriptsE2E, ZshOffersHostileNamesAsTheyAreAndRunsNothing) {
  const RunResult found = RunProcess("/bin/sh", {"-c", "command -v zsh"}, {});
  if (found.exit_status != 0) GTEST_SKIP() << "zsh is not installed";
  const std::string zsh = found.stdout_text.substr(0, found.stdout_text.find('\n'));
  // compadd and compdef stand in for the completion system: they show what
  // the function hands over. The user's GLOB_SUBST and SH_WORD_SPLIT must
  // not make the names code or patterns.
  const RunResult r = Complete(zsh, {"-f"}, R"(
    compadd() { [[ $1 == -- ]] && shift; printf '%s\n' "$@"; }
    compdef() { :; }
    source "$SCRIPTS/lumora.zsh"
    setopt GLOB_SUBST SH_WORD_SPLIT
    words=("$LUMORA" topic --name o); CURRENT=4
    _lumora)");
  EXPECT_EQ(r.stdout_text, "orders\no$(touch${IFS}PWNED)\no`touch${IFS}PWNED2`\no*\no$HOME\n");
  EXPECT_EQ(r.stderr_text, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(Exists("PWNED"));
  EXPECT_FALSE(Exists("PWNED2"));
}

}  // namespace
}  // namespace lumora::testing
