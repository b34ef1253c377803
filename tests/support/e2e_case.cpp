/*
 * Runs one end-to-end case of the CLI against the sandbox and checks what it did. CheckCase resets
 * the sandbox, applies the case's setup, switches auth for the CLI kind and clears the journal. It
 * then logs in to a fresh temporary home and fills the case's placeholders with that run's home,
 * address and tokens. Next it lays down files and environment, runs the binary and turns real
 * values back into placeholders for any matchers. Finally ExpectOutcome compares output, status
 * and journal lines, and the store and files are checked after it. The CaseSetup builders capture
 * their arguments by value, and Both chains two of them.
 */
#include "support/e2e_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "support/paths.h"
#include "support/run_lumora.h"
#include "support/terminal_run.h"
#include "support/temp_home.h"

namespace lumora::testing {

// Gives one line per journal entry, adding the query and body only when they are non-empty. For
// example, "GET /admin/topics?mode=cli" or "POST /admin/topics {"name":"t"}".
std::vector<std::string> JournalRequests(const nlohmann::json& journal) {
  std::vector<std::string> seen;
  for (const auto& entry : journal) {
    std::string line = entry.value("method", "") + " " + entry.value("path", "");
    std::string query = entry.value("query", "");
    if (!query.empty()) line += "?" + query;
    std::string body = entry.value("body", "");
    if (!body.empty()) line += " " + body;
    seen.push_back(line);
  }
  return seen;
}

CaseSetup Seeded(const std::string& seed, int topic_count) {
  return [seed, topic_count](const SandboxProcess& sb) { sb.Reset(seed, topic_count); };
}

CaseSetup Called(const std::string& method, const std::string& path, const std::string& body) {
  return [method, path, body](const SandboxProcess& sb) { sb.CallAuthorized(method, path, body); };
}

CaseSetup Faulted(const FaultSpec& fault) {
  return [fault](const SandboxProcess& sb) { sb.Fault(fault); };
}

// Either setup may be empty and is then skipped, so Both can wrap a case's optional setup.
CaseSetup Both(CaseSetup first, CaseSetup second) {
  return [first, second](const SandboxProcess& sb) {
    if (first) first(sb);
    if (second) second(sb);
  };
}

namespace {

// The values of the placeholders a case may name.
struct Places {
  std::string home, base, host, token, refresh;
};

// The search restarts after each inserted text, so a replacement that contains from is not
// replaced again. An empty from returns the text unchanged, and with it an empty token leaves
// Unfill's output as it was.
std::string Replaced(std::string text, std::string_view from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// {host} is the base URL without its scheme, for cases that name the address without http.
std::string Fill(std::string text, const Places& p) {
  const std::pair<std::string_view, const std::string&> names[] = {{"{home}", p.home},   {"{base}", p.base},
                                                                   {"{host}", p.host},   {"{token}", p.token},
                                                                   {"{refresh}", p.refresh}};
  for (const auto& [from, to] : names) text = Replaced(std::move(text), from, to);
  return text;
}

// A text a matcher reads: the home and the tokens, which the matcher was
// written without, turned back into their placeholders.
std::string Unfill(std::string text, const Places& p) {
  const std::pair<const std::string&, std::string> names[] = {
      {p.home, "{home}"}, {p.token, "{token}"}, {p.refresh, "{refresh}"}};
  for (const auto& [from, to] : names) text = Replaced(std::move(text), from, to);
  return text;
}

// Fills the dumped text and parses it again. A null value stays null, meaning the case gave
// nothing to write or compare.
nlohmann::json FillJson(const nlohmann::json& j, const Places& p) {
  return j.is_null() ? j : nlohmann::json::parse(Fill(j.dump(), p));
}

// Works on its own copy of the case. File paths (the map keys), files_kept, files_after and the
// matchers stay as written.
E2ECase Filled(E2ECase c, const Places& p) {
  for (std::string& arg : c.args) arg = Fill(arg, p);
  c.stdin_text = Fill(c.stdin_text, p);
  c.out = Fill(c.out, p);
  c.err = Fill(c.err, p);
  for (std::string& request : c.requests) request = Fill(request, p);
  c.store = FillJson(c.store, p);
  c.stored = FillJson(c.stored, p);
  c.host = FillJson(c.host, p);
  for (auto& [path, text] : c.files) text = Fill(text, p);
  for (auto& [name, value] : c.env) value = Fill(value, p);
  return c;
}

// nullopt means the file could not be opened, which keeps an absent file apart from an empty one
// for Absent() and Holding("").
std::optional<std::string> FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The case's home as the run finds it: host keys, store and files over the
// login, the home's environment with the case's variables over it.
EnvVars LayDown(const TempHome& home, const E2ECase& c) {
  // update() merges the case's top-level keys over what the login wrote, so keys the case does not
  // name stay.
  if (!c.host.is_null()) {
    nlohmann::json host = home.ReadHostConfig();
    host.update(c.host);
    WriteJsonFile(home.HostConfigPath(), host);
  }
  if (!c.store.is_null()) {
    nlohmann::json store = home.ReadPluginStore();
    store.update(c.store);
    WriteJsonFile(home.PluginStorePath(), store);
  }
  for (const auto& [path, text] : c.files) {
    const std::filesystem::path file = home.Dir() + "/" + path;
    // kUnset deletes the file instead of writing it. Parent directories are created so that nested
    // paths can be written.
    if (text == kUnset) {
      std::filesystem::remove(file);
      continue;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  EnvVars env = home.Env();
  for (const auto& [name, value] : c.env) {
    // kUnset removes a variable that the home's environment would otherwise pass on.
    if (value == kUnset) {
      env.erase(name);
    } else {
      env[name] = value;
    }
  }
  return env;
}

// A terminal case returns the screen as stdout and sets no working directory or memory cap.
// Otherwise a non-empty cwd is taken relative to the home and created, and the run is limited to
// 60 and max_rss_kb.
RunResult RunCase(const TempHome& home, const E2ECase& c, const EnvVars& env) {
  if (c.terminal) {
    const TerminalRun t = RunLumoraOnTerminal(c.args, env, c.stdin_text);
    RunResult r;
    r.stdout_text = t.screen;
    r.stderr_text = t.err;
    r.exit_status = t.exit_status;
    return r;
  }
  std::string cwd;
  if (!c.cwd.empty()) {
    cwd = home.Dir() + "/" + c.cwd;
    std::filesystem::create_directories(cwd);
  }
  RunResult r = RunProcess(LumoraBin(), c.args, env, c.stdin_text, 60, c.max_rss_kb, cwd);
  EXPECT_FALSE(r.over_memory) << "resident set passed " << c.max_rss_kb << " kB";
  return r;
}

}  // namespace

::testing::Matcher<const std::optional<std::string>&> Written() { return ::testing::Optional(::testing::_); }

::testing::Matcher<const std::optional<std::string>&> Holding(const std::string& text) {
  // Matches a file that exists and, after unfilling, holds exactly this text.
  return ::testing::Optional(::testing::Eq(text));
}

::testing::Matcher<const std::optional<std::string>&> Absent() { return ::testing::Eq(std::nullopt); }

void CheckCase(SandboxProcess& sandbox, const E2ECase& given) {
  SCOPED_TRACE(given.title);
  sandbox.Reset("empty");
  if (given.setup) given.setup(sandbox);
  // The setup talks to the sandbox as the public cloud; the run as the CLI's world.
  sandbox.Settings({{"auth", given.cli == kPrivateCLI ? "private" : "public"}});
  // Clearing here drops the setup's requests, which a case's expected requests do not list.
  sandbox.ClearJournal();
  TempHome home;
  const IssuedToken token = given.cli == kPrivateCLI ? LogInPrivate(home, sandbox)
                                                     : LogInPublic(home, sandbox, given.token_lifetime);
  StoreSandboxEndpoints(home, sandbox);
  const std::string base = sandbox.BaseUrl();
  const Places places{home.Dir(), base, base.substr(base.find("://") + 3), token.access_token, token.refresh_token};
  const E2ECase c = Filled(given, places);
  const EnvVars env = LayDown(home, c);
  std::map<std::string, std::optional<std::string>> kept;
  // The kept files are read before the run, so the check at the end can find any change the run
  // made.
  for (const std::string& path : c.files_kept) kept[path] = FileText(home.Dir() + "/" + path);
  RunResult r = RunCase(home, c, env);
  // Unfilling is needed only for matchers: exact comparisons already hold filled text.
  if (c.out_matches) r.stdout_text = Unfill(r.stdout_text, places);
  if (c.err_matches) r.stderr_text = Unfill(r.stderr_text, places);
  ExpectOutcome(c, r, sandbox.Journal());
  if (!c.stored.is_null()) {
    EXPECT_EQ(home.ReadPluginStore(), c.stored);
  }
  for (const auto& [path, matcher] : c.files_after) {
    std::optional<std::string> text = FileText(home.Dir() + "/" + path);
    if (text) text = Unfill(*text, places);
    EXPECT_THAT(text, matcher) << path;
  }
  for (const auto& [path, before] : kept) {
    EXPECT_EQ(FileText(home.Dir() + "/" + path), before) << path << " changed";
  }
}

// A matcher takes the place of exact text when one is given. journal_lines, if set, replaces the
// default formatting, and the lines must equal requests element by element in order.
void ExpectOutcome(const E2ECase& c, const RunResult& r, const nlohmann::json& journal) {
  if (c.out_matches) {
    EXPECT_THAT(r.stdout_text, *c.out_matches);
  } else {
    EXPECT_EQ(r.stdout_text, c.out);
  }
  if (c.err_matches) {
    EXPECT_THAT(r.stderr_text, *c.err_matches);
  } else {
    EXPECT_EQ(r.stderr_text, c.err);
  }
  EXPECT_EQ(r.exit_status, c.status);
  EXPECT_THAT(c.journal_lines ? c.journal_lines(journal) : JournalRequests(journal),
              ::testing::ElementsAreArray(c.requests));
}

}  // namespace lumora::testing
