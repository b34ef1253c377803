// The HTTP(S) listener around a Sandbox.
#pragma once

#include <string>

#include "sandbox/sandbox.h"

namespace lumora::sandbox {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  bool tls = false;
  std::string cert_out;  // where to write the CA that issued the TLS certificate (PEM)
  int threads = 8;
};

// Binds, prints the base URL as the first line of standard output, serves
// until SIGINT or SIGTERM, then returns 0 (or 1 when it cannot start).
int Serve(const ServerOptions& options, Sandbox& sandbox);

}  // namespace lumora::sandbox
