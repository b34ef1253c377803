// schemas-export sends its reads together; what it writes must not depend
// on the order in which the answers come back. And on a terminal, export
// and import show how far they have got, where logs and pipes see nothing.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

uint16_t U16At(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}
uint32_t U32At(const std::string& s, size_t at) {
  return static_cast<uint32_t>(U16At(s, at)) | static_cast<uint32_t>(U16At(s, at + 2)) << 16;
}

// The archive's bytes with the time every entry was written set to zero:
// in each local header and each central directory record, the DOS time and
// date. Two runs a second apart differ there and nowhere else.
std::string WithoutTimes(std::string zip) {
  const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > zip.size()) return zip;
  size_t at = U32At(zip, end + 16);
  for (uint16_t n = U16At(zip, end + 10); n > 0 && at + 46 <= zip.size(); --n) {
    if (U32At(zip, at) != 0x02014b50) break;
    const size_t local = U32At(zip, at + 42);
    std::fill_n(zip.begin() + static_cast<std::ptrdiff_t>(at + 12), 4, '\0');
    if (local + 30 <= zip.size()) std::fill_n(zip.begin() + static_cast<std::ptrdiff_t>(local + 10), 4, '\0');
    at += 46 + U16At(zip, at + 28) + U16At(zip, at + 30) + U16At(zip, at + 32);
  }
  return zip;
}

// Runs lumora with standard output on a pipe and standard error on a
// pseudo-terminal; what each received.
struct TerminalRun {
  std::string out, terminal;
  int exit_status = -1;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& args, EnvVars env) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  int out[2];
  if (slave < 0 || pipe(out) != 0) {
    ADD_FAILURE() << "no terminal end or pipe";
    return run;
  }
  for (const auto& [k, v] : BaseEnvironment()) env.emplace(k, v);
  std::vector<std::string> env_text, argv_text{LumoraBin()};
  for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argv_text) argv.push_back(a.data());
  for (auto& e : env_text) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(out[1], 1);
    dup2(slave, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(slave);
  close(out[1]);
  // Both ends are read as the run goes, so neither can fill up; the
  // terminal's end reads an error once the child has closed its side.
  bool out_open = true, terminal_open = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((out_open || terminal_open) && std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2] = {{out_open ? out[0] : -1, POLLIN, 0}, {terminal_open ? master : -1, POLLIN, 0}};
    if (poll(fds, 2, 1000) <= 0) continue;
    char chunk[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        (i == 0 ? run.out : run.terminal).append(chunk, static_cast<size_t>(n));
      } else {
        (i == 0 ? out_open : terminal_open) = false;
      }
    }
  }
  close(out[0]);
  close(master);
  int status = 0;
  if (out_open || terminal_open) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

class SchemasReadsTogetherE2E : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }

  void SetUp() override {
    SandboxSuite::SetUp();
    Sandbox().Reset("empty");
  }

  // The schema commands are the private platform's; the test's own calls
  // go in as the public cloud.
  static void AsPrivatePlatform() { Sandbox().Settings({{"auth", "private"}}); }

  EnvVars Env(const TempHome& home) {
    EnvVars env = home.Env();
    env["LUMORA_SCHEMA_IMPORT_PAUSE_MS"] = "0";
    return env;
  }

  // A registry of `count` schemas of one to three versions each, more than
  // go out together, so reads of several schemas are in flight at once.
  // The number of versions.
  int Fill(int count) {
    int versions = 0;
    for (int i = 0; i < count; ++i) {
      const std::string name = "Record" + std::to_string(100 + i);
      std::string fields = R"({"name":"id","type":"string"})";
      for (int v = 1; v <= 1 + i % 3; ++v) {
        if (v > 1) fields += R"(,{"name":"f)" + std::to_string(v) + R"(","type":"long","default":0})";
        const nlohmann::json definition = {{"type", "record"}, {"name", name}};
        std::string def = definition.dump();
        def.insert(def.size() - 1, R"(,"fields":[)" + fields + "]");
        const nlohmann::json body = {{"name", name}, {"version", std::to_string(v) + ".0.0"}, {"definition", def}};
        const std::string path = v == 1 ? "/schemas?verify=false" : "/schemas/record" + std::to_string(100 + i) +
                                                                        "/versions?verify=false";
        EXPECT_EQ(Sandbox().CallAuthorized("POST", path, body.dump()).status, 201) << path;
        ++versions;
      }
    }
    return versions;
  }
};

TEST_F(SchemasReadsTogetherE2E, TheArchiveIsTheSameAsOneMadeOneRequestAtATime) {
  const int versions = Fill(40);
  // The first schemas' answers are held back, so later answers come in
  // first: the archive must keep the registry's order all the same.
  FaultSpec slow;
  slow.path = "/schemas/record10*";
  slow.status = 0;
  slow.stall_ms = 150;
  slow.count = 1000;
  Sandbox().Fault(slow);
  Sandbox().ClearJournal();

  TempHome home;
  LogInPrivate(home, Sandbox());
  StoreSandboxEndpoints(home, Sandbox());
  AsPrivatePlatform();
  std::string archives[2];
  for (const char* in_flight : {"8", "1"}) {
    SCOPED_TRACE(std::string("reads in flight: ") + in_flight);
    EnvVars env = Env(home);
    env["LUMORA_READS_IN_FLIGHT"] = in_flight;
    const std::string path = home.Dir() + "/in-flight-" + in_flight + ".zip";
    RunResult r = RunLumora({"schemas-export", "--file", path}, env);
    ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
    EXPECT_EQ(r.stderr_text, "");
    EXPECT_THAT(r.stdout_text, ::testing::StartsWith("Schemas to export: 40\nExported 1 version from schema "
                                                     "Record100\nExported 2 versions from schema Record101\n"));
    archives[in_flight[0] == '8' ? 0 : 1] = ReadAll(path);
  }
  ASSERT_FALSE(archives[0].empty());
  EXPECT_EQ(archives[0].size(), archives[1].size());
  EXPECT_TRUE(WithoutTimes(archives[0]) == WithoutTimes(archives[1])) << "the archives differ beyond their times";
  // Each run reads the listing, every schema and every version once.
  EXPECT_EQ(Sandbox().Journal().size(), 2u * (1 + 40 + static_cast<size_t>(versions)));
}

TEST_F(SchemasReadsTogetherE2E, ProgressIsShownOnATerminalOnly) {
  Fill(2);
  TempHome home;
  LogInPrivate(home, Sandbox());
  StoreSandboxEndpoints(home, Sandbox());
  AsPrivatePlatform();
  const std::string archive = home.Dir() + "/schemas.zip";
  const std::string exported = "Schemas to export: 2\nExported 1 version from schema Record100\n"
                               "Exported 2 versions from schema Record101\nExported schemas successfully written to " +
                               archive + "\nOK\n";
  const std::string imported = "Schemas to import: 2\n\nAttempting to import schema Record100\n"
                               "Imported new schema Record100 with version 1.0.0\n"
                               "\nAttempting to import schema Record101\n"
                               "Imported new schema Record101 with version 1.0.0\n"
                               "Imported new version 2.0.0 into schema Record101\nOK\n";
  // Each count rewrites the line; each line of output clears it first.
  const std::string progress = "\r\x1b[K1 of 2\r\x1b[K\r\x1b[K2 of 2\r\x1b[K";

  TerminalRun on_terminal = RunOnTerminal({"schemas-export", "--file", archive}, Env(home));
  EXPECT_EQ(on_terminal.out, exported);
  EXPECT_EQ(on_terminal.terminal, progress);
  EXPECT_EQ(on_terminal.exit_status, 0);
  // The same run on pipes: today's output and nothing else.
  RunResult on_pipes = RunLumora({"schemas-export", "--file", archive, "--force"}, Env(home));
  EXPECT_EQ(on_pipes.stdout_text, exported);
  EXPECT_EQ(on_pipes.stderr_text, "");

  Sandbox().Reset("empty");
  AsPrivatePlatform();
  on_terminal = RunOnTerminal({"schemas-import", archive}, Env(home));
  EXPECT_EQ(on_terminal.out, imported);
  EXPECT_EQ(on_terminal.terminal, progress);
  EXPECT_EQ(on_terminal.exit_status, 0);
  Sandbox().Reset("empty");
  AsPrivatePlatform();
  on_pipes = RunLumora({"schemas-import", archive}, Env(home));
  EXPECT_EQ(on_pipes.stdout_text, imported);
  EXPECT_EQ(on_pipes.stderr_text, "");
}

}  // namespace
}  // namespace lumora::testing
