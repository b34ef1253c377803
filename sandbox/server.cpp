#include "sandbox/server.h"

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "sandbox/cluster_ca.h"
#include "util/files.h"

namespace lumora::sandbox {
namespace {

constexpr size_t kKeepAliveRequests = 1000;

Request Convert(const httplib::Request& in, const std::string& base_url) {
  Request r;
  r.method = in.method;
  r.path = in.path;
  auto q = in.target.find('?');
  if (q != std::string::npos) r.query = in.target.substr(q + 1);
  r.params = ParseForm(r.query);
  for (const auto& [k, v] : in.headers) {
    // Connection bookkeeping httplib adds is of no interest to tests.
    if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
    r.headers[k] = v;
  }
  r.body = in.body;
  r.base_url = base_url;
  return r;
}

void Install(httplib::Server& server, Sandbox& sb, const std::string* base_url) {
  auto handler = [&sb, base_url](const httplib::Request& in, httplib::Response& out) {
    Reply reply = sb.Handle(Convert(in, *base_url));
    out.status = reply.status;
    for (const auto& [k, v] : reply.headers) out.set_header(k, v);
    if (!reply.body.empty() || !reply.content_type.empty()) {
      out.set_content(reply.body, reply.content_type.empty() ? "application/json" : reply.content_type);
    }
  };
  const char* any = R"(.*)";
  server.Get(any, handler);
  server.Post(any, handler);
  server.Put(any, handler);
  server.Patch(any, handler);
  server.Delete(any, handler);
  server.Options(any, handler);
}

}  // namespace

int Serve(const ServerOptions& o, Sandbox& sb) {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<httplib::Server> server;
  ServerCert cert;
  if (o.tls) {
    if (!ClusterCA::Get().IssueServerCert(o.host, &cert)) {
      std::fprintf(stderr, "lumora-sandbox: cannot make a TLS certificate\n");
      return 1;
    }
    // What a verifying client trusts: the authority, not the leaf.
    if (!o.cert_out.empty()) {
      if (auto st = lumora::WriteFileAtomic(o.cert_out, ClusterCA::Get().Pem(), 0644); st) {
        std::fprintf(stderr, "lumora-sandbox: %s\n", st->message.c_str());
        return 1;
      }
    }
    server = std::make_unique<httplib::SSLServer>(cert.cert, cert.key);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  // Loopback clients (curl, the plugin, the tests) send a request and wait
  // for the whole answer. httplib writes the headers and the body apart, so
  // with Nagle's algorithm the body waits for the client's delayed
  // acknowledgement, about 40 ms per request after the first. Accepted
  // sockets inherit the option from the listening one.
  server->set_tcp_nodelay(true);
  // A listing walks hundreds of pages on one connection; closing it every
  // few requests would make clients pay a new connection each time.
  server->set_keep_alive_max_count(kKeepAliveRequests);
  const int threads = o.threads;
  server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  std::string base_url;
  Install(*server, sb, &base_url);

  int port = o.port;
  if (port == 0) {
    port = server->bind_to_any_port(o.host);
  } else if (!server->bind_to_port(o.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "lumora-sandbox: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  std::string host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
  base_url = (o.tls ? "https://" : "http://") + host + ":" + std::to_string(port);
  std::printf("%s\n", base_url.c_str());
  std::fflush(stdout);

  std::atomic<bool> ended{false};
  std::thread watcher([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    // Stopping does nothing until the listener runs, and a stop signal can
    // come as soon as the address is printed: ask until it has ended.
    while (!ended) {
      server->stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  bool ok = server->listen_after_bind();
  ended = true;
  kill(getpid(), SIGTERM);  // wakes the watcher if the listener ended by itself
  watcher.join();
  return ok ? 0 : 1;
}

}  // namespace lumora::sandbox
