// The host configuration file, whatever it holds: read into its keys or
// reported to the error handler, never a crash or an exception.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_input.h"
#include "hostsdk/configuration/host_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  static const std::string dir = [] {
    char tmpl[] = "/tmp/lumora-fuzz-hostconfig-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  const std::string path = dir + "/config.json";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (!written) return 0;
  int errors = 0;
  hostsdk::HostConfig config(path, dir + "/.cf/config.json", [&errors](const Error&) { ++errors; });
  (void)config.Locale();
  (void)config.IsPrivate();
  (void)config.HTTPTimeout();
  (void)config.IAMToken();
  (void)config.APIEndpoint();
  return 0;
}
