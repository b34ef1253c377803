// The sandbox answers requests on one kept-alive connection at loopback
// speed and keeps the connection for a long listing. A raw socket is used
// so the test sees exactly one connection and times each answer itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

struct RawAnswer {
  int status = 0;       // 0: the connection ended or broke before an answer
  std::string headers;  // the status line and headers, as sent
  std::string body;
};

class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() {
    if (fd_ >= 0) close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool Open() const { return fd_ >= 0; }

  // Sends one request and reads its whole answer (Content-Length framed).
  RawAnswer Exchange(const std::string& request) {
    RawAnswer a;
    if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return a;
    size_t head_end;
    while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill()) return a;
    }
    a.headers = buffer_.substr(0, head_end + 2);
    size_t length = 0;
    std::string lower = a.headers;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (auto at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
      length = std::stoul(lower.substr(at + 17));
    }
    while (buffer_.size() < head_end + 4 + length) {
      if (!Fill()) return a;
    }
    a.body = buffer_.substr(head_end + 4, length);
    buffer_.erase(0, head_end + 4 + length);
    a.status = std::stoi(a.headers.substr(a.headers.find(' ') + 1, 3));
    return a;
  }

 private:
  bool Fill() {
    char chunk[16384];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  std::string buffer_;
};

class SandboxConnection : public SandboxSuite {};

TEST_F(SandboxConnection, ServesALongListingOnOneConnectionWithoutStalls) {
  auto& sb = Sandbox();
  sb.Reset("empty", 400);
  const std::string& url = sb.BaseUrl();
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  const std::string bearer = sb.IssueToken().Bearer();

  RawConnection conn(port);
  ASSERT_TRUE(conn.Open());
  // More requests than a listing of a large cluster makes, each a page
  // whose headers and body the server writes separately: the pattern in
  // which an answer would wait for the client's delayed acknowledgement.
  constexpr int kRequests = 120;
  std::vector<double> ms;
  for (int i = 1; i <= kRequests; ++i) {
    const std::string request = "GET /admin/topics?mode=cli&per_page=20&page=" + std::to_string(i % 20 + 1) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + bearer + "\r\n\r\n";
    auto start = std::chrono::steady_clock::now();
    RawAnswer a = conn.Exchange(request);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ASSERT_EQ(a.status, 200) << "request " << i << " on the one connection";
    EXPECT_EQ(a.headers.find("Connection: close"), std::string::npos) << "request " << i;
    EXPECT_EQ(a.body.front(), '[') << a.body;
  }
  // A stall costs about 40 ms on every request after the first; a few
  // milliseconds is loopback speed even under a sanitizer. A generous bound
  // on the median and the 90th percentile leaves room for a busy machine.
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_LT(sorted[kRequests / 2], 30.0) << "median answer time (ms)";
  EXPECT_LT(sorted[kRequests * 9 / 10], 30.0) << "90th percentile answer time (ms)";
}

}  // namespace
}  // namespace lumora::testing
