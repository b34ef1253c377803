// lumora-sandbox: local stand-ins for the Lumora admin API, the IAM token
// service and the resource controller, on one listener.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sandbox/options.h"
#include "sandbox/sandbox.h"
#include "sandbox/server.h"

namespace {

// Built once at start from the option table, for --help and for every failure message.
const std::string kUsage = lumora::sandbox::UsageText();

// Base-10 parse of the whole text: "" and "12x" are rejected, and *out is left untouched on
// failure.
bool ToInt(const std::string& text, long long* out) {
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return false;
  *out = v;
  return true;
}

// Prints the message and then the usage text to stderr, and gives exit status 2.
int Fail(const std::string& message) {
  std::fprintf(stderr, "lumora-sandbox: %s\n%s", message.c_str(), kUsage.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  lumora::sandbox::Settings settings;
  lumora::sandbox::ServerOptions server;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the option's value by advancing i past it. At the last argument it returns false, so
    // the option falls through to "bad argument".
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage.c_str(), stdout);
      return 0;
    } else if (arg == "--tls") {
      server.tls = true;
    } else if (arg == "--listen" && value(&v)) {
      auto colon = v.rfind(':');
      if (colon == std::string::npos || !ToInt(v.substr(colon + 1), &n) || n < 0 || n > 65535) {
        return Fail("--listen needs HOST:PORT");
      }
      server.host = v.substr(0, colon);
      if (server.host.size() > 2 && server.host.front() == '[') server.host = server.host.substr(1, server.host.size() - 2);
      server.port = static_cast<int>(n);
    } else if (arg == "--cert-out" && value(&v)) {
      server.cert_out = v;
    } else if (arg == "--seed" && value(&v)) {
      if (v != "demo" && v != "empty") return Fail("--seed is demo or empty");
      settings.seed.kind = v;
    } else if (arg == "--topics" && value(&v) && ToInt(v, &n) && n >= 0 && n <= 1000000) {
      settings.seed.extra_topics = static_cast<int>(n);
    } else if (arg == "--brokers" && value(&v) && ToInt(v, &n) && n >= 1 && n <= 100) {
      settings.seed.brokers = static_cast<int>(n);
    } else if (arg == "--auth" && value(&v)) {
      if (v != "public" && v != "private" && v != "none") return Fail("--auth is public, private or none");
      settings.auth = v;
    } else if (arg == "--token-lifetime" && value(&v) && ToInt(v, &n)) {
      settings.token_lifetime = n;
    } else if (arg == "--refresh-lifetime" && value(&v) && ToInt(v, &n)) {
      settings.refresh_lifetime = n;
    } else if (arg == "--resource-id" && value(&v)) {
      // Each occurrence adds one more resource id.
      settings.resource_ids.push_back(v);
    } else if (arg == "--apikey" && value(&v)) {
      settings.apikey = v;
    } else if (arg == "--per-page" && value(&v) && ToInt(v, &n) && n >= 1 && n <= 1000) {
      settings.default_per_page = n;
    } else if (arg == "--latency" && value(&v) && ToInt(v, &n) && n >= 0 && n <= 60000) {
      settings.latency_ms = n;
    } else if (arg == "--threads" && value(&v) && ToInt(v, &n) && n >= 1 && n <= 256) {
      server.threads = static_cast<int>(n);
    } else {
      return Fail("bad argument " + arg);
    }
  }
  // Options are applied left to right, so a repeated option other than --resource-id keeps its
  // last value. The sandbox is built only after every argument has been parsed.
  lumora::sandbox::Sandbox sandbox(settings);
  return lumora::sandbox::Serve(server, sandbox);
}
