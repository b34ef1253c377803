// An HTTP server on a free loopback port, living as long as the object, that
// remembers the requests it saw.
#pragma once

// The system's compiled library was built with these; the header must agree
// with it or the class layouts differ.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include <chrono>

#include "hostsdk/http/curl_transport.h"
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumora::testing {

struct SeenRequest {
  std::string method, target, body;
  httplib::Headers headers;
  int remote_port = -1;
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
  bool HasHeader(const std::string& name) const { return headers.count(name) > 0; }
};

class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer() { Stop(); }

  httplib::Server& server() { return server_; }

  // Registers a handler for every method; the request is remembered before
  // the handler answers, so a test sees it as soon as its call returns.
  void On(const std::string& pattern, httplib::Server::Handler handler) {
    auto recorded = [this, handler](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mu_);
        seen_.push_back({req.method, req.target, req.body, req.headers, req.remote_port});
      }
      handler(req, res);
    };
    server_.Get(pattern, recorded);
    server_.Post(pattern, recorded);
    server_.Put(pattern, recorded);
    server_.Patch(pattern, recorded);
    server_.Delete(pattern, recorded);
  }

  // Call after registering handlers.
  void Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  void Stop() {
    if (thread_.joinable()) {
      // The client's kept-alive connection would hold the server's worker
      // until its keep-alive time-out.
      hostsdk::http::CloseIdleConnections();
      server_.stop();
      thread_.join();
    }
  }

  int port() const { return port_; }
  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<SeenRequest> Seen() {
    std::lock_guard lock(mu_);
    return seen_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::vector<SeenRequest> seen_;
};

}  // namespace lumora::testing
