// Connections that are slow, idle, oversized or too many: each costs a socket at most, never
// the answer to another client's save, and each limit ends it cleanly.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "common/games_proof.h"
#include "server/server.h"
#include "tests/server/server_client.h"

using namespace server_test;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// A plain TCP connection to 127.0.0.1 that sends exactly what a test says.
class Raw {
 public:
  explicit Raw(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Raw() { ::close(fd_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;

  bool connected() const { return connected_; }
  void send(std::string_view s) { (void)!::send(fd_, s.data(), s.size(), MSG_NOSIGNAL); }
  // What arrives within `wait`; *closed tells whether the server closed the connection.
  std::string read_for(std::chrono::milliseconds wait, bool* closed = nullptr) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + wait;
    bool eof = false;
    while (!eof) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0)
        eof = true;
      else
        got.append(buf, static_cast<std::size_t>(n));
    }
    if (closed) *closed = eof;
    return got;
  }

 private:
  int fd_;
  bool connected_ = false;
};

json register_direct(Client& c, const std::string& email) {
  return c.request("user", "registration",
                   "lang=>en" + D + "email=>" + email + D + "proof=>" +
                       common::make_games_proof(kSecret, email, 4'000'000'000));
}

// Dripping header bytes on many connections and holding many idle ones takes no answer away.
TEST(ServerConnections, SlowAndIdleClientsDoNotHoldUpASave) {
  TempDir dir;
  server::Server srv(test_support::server_settings(dir.path));
  ASSERT_TRUE(srv.start());
  std::vector<std::unique_ptr<Raw>> slow, idle;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<Raw>(srv.port()));
    slow.back()->send("POST /tessaro/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<Raw>(srv.port()));
  // Stopped and joined however the test ends: a failed ASSERT returns early.
  std::jthread dripper([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      for (auto& r : slow) r->send("X");
      std::this_thread::sleep_for(200ms);
    }
  });

  Client c(srv.port());
  c.http().set_read_timeout(10, 0);
  const json a = register_direct(c, "busy@example.org");
  ASSERT_EQ(a["error"], "0");
  for (int k = 0; k < 20; ++k)
    ASSERT_EQ(c.request("user-data", "edit", Save::varied(k).data(a["id"], a["token"]))["error"],
              "0")
        << k;

  // A body announced over 1 MiB is refused from its header, before any of it arrives.
  Raw big(srv.port());
  big.send(
      "POST /tessaro/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 104857600\r\n\r\n");
  EXPECT_EQ(big.read_for(3s).rfind("HTTP/1.1 413", 0), 0u);
}

// A body is framed by Content-Length or by a single "chunked", never by a guess: a request whose
// framing two parsers could read differently gets 400 or 501 and the connection is closed, so
// that nothing hidden in its body is answered as a request of its own (as nginx does).
TEST(ServerConnections, AmbiguousFramingIsRefusedAndClosed) {
  TempDir dir;
  server::Server srv(test_support::server_settings(dir.path));
  ASSERT_TRUE(srv.start());
  auto post_in = [](const char* version) {
    return std::string("POST /tessaro/index.php HTTP/") + version +
           "\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  };
  const std::string post = post_in("1.1");
  const std::string form = "key=check&value=version&data=platform%3D%3Eandroid";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", form.size());
  const std::string chunked = size + ("\r\n" + form) + "\r\n0\r\n\r\n";
  // Sent after each refused request: a request of its own, which must get no answer.
  const std::string hidden =
      post + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
  struct Case {
    const char* what;
    std::string head;  // header lines after the common ones
    std::string body;
    const char* status;
    const char* version = "1.1";
  } cases[] = {
      {"unknown coding with a length", "Transfer-Encoding: xchunked\r\nContent-Length: 5\r\n",
       "0\r\n\r\n", "501"},
      {"unknown coding alone", "Transfer-Encoding: gzip\r\n", chunked, "501"},
      {"chunked, then another coding", "Transfer-Encoding: chunked, identity\r\n", chunked, "501"},
      {"two codings, chunked last", "Transfer-Encoding: identity, chunked\r\n", chunked, "501"},
      {"chunked and a length", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", chunked,
       "400"},
      {"a length and chunked", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", chunked,
       "400"},
      {"chunked twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", chunked,
       "400"},
      {"another coding, then chunked", "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
       chunked, "400"},
      {"chunked in HTTP/1.0", "Transfer-Encoding: chunked\r\n", chunked, "400", "1.0"},
  };
  for (const auto& c : cases) {
    Raw r(srv.port());
    ASSERT_TRUE(r.connected()) << c.what;
    r.send(post_in(c.version) + c.head + "\r\n" + c.body + hidden);
    bool closed = false;
    const std::string got = r.read_for(10s, &closed);
    EXPECT_EQ(got.rfind(std::string("HTTP/") + c.version + " " + c.status, 0), 0u)
        << c.what << ":\n"
        << got;
    EXPECT_EQ(got.find("HTTP/1.", 1), std::string::npos) << c.what << ":\n" << got;
    EXPECT_TRUE(closed) << c.what;
  }

  // A single "chunked", in any case, is read as usual.
  for (const char* coding : {"chunked", "Chunked"}) {
    Raw r(srv.port());
    r.send(post + "Transfer-Encoding: " + coding + "\r\nConnection: close\r\n\r\n" + chunked);
    const std::string got = r.read_for(10s);
    EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << coding << ":\n" << got;
    EXPECT_NE(got.find(R"("error":"0")"), std::string::npos) << coding << ":\n" << got;
  }
}

TEST(ServerConnections, TimeoutsAndTheConnectionCapEndConnectionsCleanly) {
  TempDir dir;
  auto settings = test_support::server_settings(dir.path);
  settings.header_timeout = 1;
  settings.idle_timeout = 1;
  settings.body_grace = 1;
  settings.max_connections = 4;
  server::Server srv(settings);
  ASSERT_TRUE(srv.start());
  const std::string head =
      "POST /tessaro/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\n";
  struct Case {
    const char* what;
    std::string first;  // sent at once
    const char* drip;   // then one of these every 200 ms
  } cases[] = {
      {"idle", "", nullptr},
      {"header never ends", "POST /tessaro/index.php HTTP/1.1\r\n", "X"},
      {"body too slow", head + "key=check", "&"},
  };
  for (const auto& c : cases) {
    Raw r(srv.port());
    ASSERT_TRUE(r.connected());
    r.send(c.first);
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() - start < 6s) {
      r.read_for(200ms, &closed);
      if (c.drip) r.send(c.drip);
    }
    EXPECT_TRUE(closed) << c.what;
  }

  // Past the cap a connection gets a 503 at once; below it, service as usual.
  std::vector<std::unique_ptr<Raw>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<Raw>(srv.port()));
  std::this_thread::sleep_for(100ms);
  Raw extra(srv.port());
  extra.send("POST /tessaro/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
  bool closed = false;
  EXPECT_EQ(extra.read_for(3s, &closed).rfind("HTTP/1.1 503", 0), 0u);
  EXPECT_TRUE(closed);
  held.clear();
  std::this_thread::sleep_for(100ms);
  Client c(srv.port());
  EXPECT_EQ(c.request("check", "version", "platform=>android")["error"], "0");
}

}  // namespace
