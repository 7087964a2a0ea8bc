// Fixed-step frames and the network: a frame with a request in flight waits on the sockets
// for at most its step, so a slow server costs as many frames as it takes in real time,
// while a quick one costs no more wall time than its answer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/app.h"
#include "engine/curl_transport.h"
#include "engine/registry.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class NetworkPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/quick", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/plain");
    });
    server_.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(300ms);
      res.set_content("late", "text/plain");
    });
    server_.set_tcp_nodelay(true);  // no 40 ms of delayed acknowledgement in the figures
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 10000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(server_.is_running());
    AppOptions o;
    o.headless = true;
    o.fixed_step = 1.0 / 60;
    o.pace_network = true;
    app_ = std::make_unique<App>(registry_, o, std::make_unique<CurlTransport>());
  }
  void TearDown() override {
    app_.reset();
    server_.stop();
    thread_.join();
  }
  // Frames until the reply to `path` is in, and the wall time they took.
  std::pair<int, Clock::duration> fetch(const std::string& path) {
    auto r = app_->http().post_form("http://127.0.0.1:" + std::to_string(port_) + path, {});
    const auto t0 = Clock::now();
    int frames = 0;
    while (!r->done() && frames < 1000) {
      app_->frame();
      ++frames;
    }
    EXPECT_TRUE(r->done());
    return {frames, Clock::now() - t0};
  }

  Registry registry_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::unique_ptr<App> app_;
};

TEST_F(NetworkPacing, AQuickAnswerCostsItsOwnTimeASlowOneItsFramesAndIdleFramesNoWait) {
  fetch("/quick");  // the first connection warms up curl
  int quick_frames = 0;
  Clock::duration quick_wall{};
  for (int i = 0; i < 5; ++i) {
    auto [frames, wall] = fetch("/quick");
    EXPECT_LE(frames, 3);
    quick_frames += frames;
    quick_wall += wall;
  }
  // Sleeping out every step would take 16.7 ms a frame.
  EXPECT_LT(quick_wall, 8ms * quick_frames) << "frames waited longer than the answers";
  auto [slow_frames, slow_wall] = fetch("/slow");
  EXPECT_GE(slow_wall, 300ms);
  // 300 ms of server time at 1/60 s a frame: about 18 frames, never a handful.
  EXPECT_GE(slow_frames, 15);
  // Nothing in flight: frames do not wait at all.
  const auto t0 = Clock::now();
  for (int i = 0; i < 60; ++i) app_->frame();
  EXPECT_LT(Clock::now() - t0, 200ms);
}

}  // namespace
}  // namespace engine
