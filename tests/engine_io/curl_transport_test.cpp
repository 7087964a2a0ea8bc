// CurlTransport against a real HTTP server on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/curl_transport.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// 1,048,576 bytes; the server pauses at half of that, 524,288.
constexpr std::size_t kLarge = 1 << 20;

// Pumps until `done` holds; false when the bounded wait runs out.
bool pump_until(HttpTransport& t, const std::function<bool()>& done) {
  auto limit = std::chrono::steady_clock::now() + 20s;
  // The condition is tested before the clock and before any pump, so one that already holds
  // returns true at once.
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    t.pump();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Each test gets its own server, listening on a thread of its own, while the test thread pumps the
// transport. Handlers run on the server's threads, so whatever they share with the test goes
// through mutex_.
class CurlTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      received_body_ = req.body;
      received_a_ = req.get_param_value("a");
      res.set_content("ok:" + req.body, "text/plain");
    });
    server_.Post("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(binary(), "image/png");
    });
    server_.Post("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such crest", "text/plain");
    });
    server_.Post("/boom", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"error":"db"})", "application/json");
    });
    server_.Post("/big", [](const httplib::Request&, httplib::Response& res) {
      // Sent with a Content-Length of 5000, unlike /chunked, which never announces its size.
      res.set_content(std::string(5000, 'x'), "application/octet-stream");
    });
    server_.Post("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](std::size_t offset, httplib::DataSink& sink) {
                                         // The offset counts the bytes written so far: calls at 0,
                                         // 1000, 2000, 3000 and 4000 each send a part, and the one
                                         // at 5000 ends the body.
                                         if (offset >= 5000) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string part(1000, 'y');
                                         return sink.write(part.data(), part.size());
                                       });
    });
    // Sends half of a large body, then waits for the test before sending the rest.
    server_.Post("/large", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          kLarge, "application/octet-stream",
          [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // Pieces are at most 16 KiB, so 32 of them reach the half and the next call waits.
            // After release() the later calls pass straight through.
            if (offset >= kLarge / 2) wait_for_release();
            std::string part(std::min<std::size_t>(length, 16 * 1024), 'z');
            return sink.write(part.data(), part.size());
          });
    });
    server_.Post("/stall", [this](const httplib::Request&, httplib::Response& res) {
      {
        // The lock must end with this block: wait_for_release() takes the same mutex, which is not
        // recursive.
        std::lock_guard lock(mutex_);
        stalled_ = true;
      }
      wait_for_release();
      res.set_content("late", "text/plain");
    });
    // Binding before the thread starts means port_ is known, and no longer written, by the time
    // url() needs it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost, and TearDown would hang on join.
    auto limit = std::chrono::steady_clock::now() + 10s;
    while (!server_.is_running() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(server_.is_running());
  }

  void TearDown() override {
    // Release comes first, since a handler still waiting would hold up the join for as long as 15
    // s.
    release();
    server_.stop();
    thread_.join();
  }

  static std::string binary() {
    std::string s;
    // Runs through every byte value four times, so zero bytes and bytes above 127 are both in the
    // body.
    for (int i = 0; i < 1024; ++i) s += static_cast<char>(i & 0xFF);
    return s;
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::shared_ptr<HttpRequest> start(CurlTransport& t, const std::string& path,
                                     FormFields fields = {}) {
    auto r = std::make_shared<HttpRequest>();
    r->url = url(path);
    r->fields = std::move(fields);
    t.start(r);
    return r;
  }

  void wait_for_release() {
    std::unique_lock lock(mutex_);
    // The predicate covers a release() that came before the wait as well as spurious wakeups.
    // After 15 s the handler goes on anyway, which is inside the 20 s of pump_until.
    released_cv_.wait_for(lock, 15s, [this] { return released_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    // Never set back, so after one release both /stall and /large answer without holding for the
    // rest of the test.
    released_ = true;
    released_cv_.notify_all();
  }
  bool stalled() {
    std::lock_guard lock(mutex_);
    return stalled_;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the two flags and the received values below.
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  bool stalled_ = false;
  std::string received_body_;
  std::string received_a_;
};

TEST_F(CurlTransportTest, PostsFieldsInOrderUrlEncoded) {
  Http http(std::make_unique<CurlTransport>());
  // The names are out of alphabetical order, so sorting the fields would show in the body.
  auto r = http.post_form(url("/echo"), {{"b", "2"}, {"a", "x y&z=|||,|||"}, {"c", "\xC3\xA9"}});
  ASSERT_TRUE(pump_until(http.transport(), [&] { return r->done(); }));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->progress(), 1.0f);
  // A space becomes %20 rather than a plus sign, and the two UTF-8 bytes of the last value are
  // escaped one by one.
  const std::string sent = "b=2&a=x%20y%26z%3D%7C%7C%7C%2C%7C%7C%7C&c=%C3%A9";
  EXPECT_EQ(r->body(), "ok:" + sent);
  std::lock_guard lock(mutex_);
  EXPECT_EQ(received_body_, sent);
  EXPECT_EQ(received_a_, "x y&z=|||,|||");  // the server decodes what we encoded
  EXPECT_EQ(http.transport().in_flight(), 0u);
}

TEST_F(CurlTransportTest, BinaryBodyArrivesIntact) {
  CurlTransport t;
  auto r = start(t, "/binary", {{"folder", "0"}, {"file", "12"}});
  ASSERT_TRUE(pump_until(t, [&] { return r->done(); }));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->body(), binary());
  auto bytes = r->bytes();
  ASSERT_EQ(bytes.size(), 1024u);
  // Bytes read as unsigned, so 0xFF is 255 and not -1; the next one wraps round to 0.
  EXPECT_EQ(bytes[255], 255);
  EXPECT_EQ(bytes[256], 0);
}

TEST_F(CurlTransportTest, HttpErrorStatusKeepsTheBody) {
  CurlTransport t;
  auto missing = start(t, "/missing");
  auto boom = start(t, "/boom");
  // Both requests are in flight on one transport, and each must keep its own status and body.
  ASSERT_TRUE(pump_until(t, [&] { return missing->done() && boom->done(); }));
  EXPECT_EQ(missing->error(), "HTTP 404");
  EXPECT_EQ(missing->status(), 404);
  EXPECT_EQ(missing->body(), "no such crest");
  EXPECT_EQ(boom->error(), "HTTP 500");
  EXPECT_EQ(boom->body(), R"({"error":"db"})");
}

TEST_F(CurlTransportTest, ProgressRisesWithContentLengthAndEndsAtOne) {
  CurlTransport t;
  auto r = start(t, "/large");
  EXPECT_EQ(r->progress(), 0.0f);
  // Also stops on done(), so a request that fails early ends the wait here and is caught by the
  // next check.
  ASSERT_TRUE(pump_until(t, [&] { return r->progress() > 0 || r->done(); }));
  EXPECT_FALSE(r->done());  // the server holds back the second half
  EXPECT_LT(r->progress(), 1.0f);
  release();
  float last = r->progress();
  bool monotonic = true;
  ASSERT_TRUE(pump_until(t, [&] {
    // Runs before each pump, so every reading is compared with the one before it.
    monotonic = monotonic && r->progress() >= last;
    last = r->progress();
    return r->done();
  }));
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->progress(), 1.0f);
  EXPECT_EQ(r->body().size(), kLarge);
}

TEST_F(CurlTransportTest, ConnectionRefusedIsATransportError) {
  // A port that was free a moment ago and has no listener.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind picks a free one, which getsockname then reports.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);

  CurlTransport t;
  auto r = std::make_shared<HttpRequest>();
  r->url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/tessaro/index.php";
  t.start(r);
  ASSERT_TRUE(pump_until(t, [&] { return r->done(); }));
  EXPECT_NE(r->error(), "");
  // rfind from position 0 looks only at the start of the text: a failed connection must not read
  // like a status error such as "HTTP 404".
  EXPECT_EQ(r->error().rfind("HTTP ", 0), std::string::npos);
  EXPECT_EQ(r->status(), 0);
}

TEST_F(CurlTransportTest, StalledServerTimesOut) {
  // The 300 ms limit runs out long before the handler's own 15 s.
  CurlTransport t(CurlSettings{.connect_timeout_ms = 2000, .timeout_ms = 300});
  auto r = start(t, "/stall");
  ASSERT_TRUE(pump_until(t, [&] { return r->done(); }));
  EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
  EXPECT_EQ(t.in_flight(), 0u);
}

TEST_F(CurlTransportTest, BodyOverTheLimitFails) {
  // The third request shares the transport and its reply is only "ok:", so it shows that a refusal
  // ends just the request that went over.
  CurlTransport t(CurlSettings{.max_body = 1000});
  auto sized = start(t, "/big");        // refused from its Content-Length
  auto chunked = start(t, "/chunked");  // refused while it streams in
  auto small = start(t, "/echo");
  ASSERT_TRUE(pump_until(t, [&] { return sized->done() && chunked->done() && small->done(); }));
  EXPECT_EQ(sized->error(), "reply larger than 1000 bytes");
  EXPECT_EQ(chunked->error(), "reply larger than 1000 bytes");
  EXPECT_EQ(sized->body(), "");
  // Parts that arrived before the limit was passed are dropped as well.
  EXPECT_EQ(chunked->body(), "");
  EXPECT_EQ(small->error(), "");
}

TEST_F(CurlTransportTest, CancelledRequestsNeverComplete) {
  CurlTransport t;
  auto early = start(t, "/echo");
  early->cancel();  // before curl ever ran it
  auto held = start(t, "/stall");
  // Waits until the handler has been entered, so this cancel meets a transfer under way, unlike
  // the first one.
  ASSERT_TRUE(pump_until(t, [&] { return stalled(); }));
  held->cancel();
  t.pump();
  EXPECT_EQ(t.in_flight(), 0u);
  release();
  auto after = start(t, "/echo");  // the transport keeps working
  ASSERT_TRUE(pump_until(t, [&] { return after->done(); }));
  // done() stays false after a cancel, so a caller that waits for it alone would wait in vain.
  EXPECT_FALSE(early->done());
  EXPECT_FALSE(held->done());
}

TEST_F(CurlTransportTest, WaitReturnsWhenAReplyIsInAndHoldsWhileTheServerIsSlow) {
  CurlTransport t;
  EXPECT_TRUE(t.wait(1s)) << "nothing in flight: nothing to wait for";
  // A quick reply ends the wait long before its limit; the next pump delivers it.
  auto r = start(t, "/echo", {{"a", "1"}});
  const auto t0 = std::chrono::steady_clock::now();
  bool finished = false;
  // A wait may return false before the whole reply is in, so it is repeated; the bound below is on
  // the total time.
  for (int i = 0; i < 20 && !finished; ++i) finished = t.wait(1s);
  EXPECT_TRUE(finished);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  EXPECT_FALSE(r->done()) << "replies come with pump()";
  t.pump();
  ASSERT_TRUE(r->done());
  EXPECT_EQ(r->body(), "ok:a=1");
  // A server that holds its reply: the wait lasts its whole limit and reports nothing.
  auto held = start(t, "/stall");
  ASSERT_TRUE(pump_until(t, [&] { return stalled(); }));
  const auto t1 = std::chrono::steady_clock::now();
  EXPECT_FALSE(t.wait(100ms));
  // Allows 10 ms for coarse timers.
  EXPECT_GE(std::chrono::steady_clock::now() - t1, 90ms);
  release();
  // A wait that ran out leaves the request in flight, and it still completes once the server
  // answers.
  ASSERT_TRUE(pump_until(t, [&] { return held->done(); }));
  EXPECT_EQ(held->body(), "late");
}

}  // namespace
}  // namespace engine
