// A fault-injecting HTTP server on 127.0.0.1 in front of the reference server: every request
// is forwarded unchanged unless a fault is armed, in which case the next requests meet that
// fault instead. One proxy serves one base URL (the data server or the image server), so a
// test can break one of them and leave the other working.
//
// Lifetime: listens from construction to destruction, except while Refused is armed. A
// stalled request hangs until the listener stops (its client gives up first, on its own
// timeout). Thread-safe: arm() and disarm() may be called while requests are being served on
// the proxy's threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace faults {

enum class Fault {
  None,
  Refused,        // nothing listens on the port
  Http500,        // "500 Internal Server Error" with an HTML page
  Stall,          // reads the request and never answers
  CloseMidBody,   // forwards, then sends half of the reply under the full Content-Length and closes
  NotJson,        // 200 with an HTML page
  ErrorNumber,    // 200 with {"error":0}: a number, not the string "0"
  TenMiB,         // 200 with 10 MiB of text
  CorruptImage,   // forwards, then spoils everything after the PNG header
  HugeImage,      // 200 with a well-formed PNG header claiming 100000 x 100000 pixels
  OversizedBody,  // 200 with 17 MiB starting like a PNG (over the transport's 16 MiB limit)
  Slow            // forwards, then sends the reply in 16 pieces over 1.6 seconds
};

const char* fault_name(Fault f);

class FaultProxy {
 public:
  explicit FaultProxy(int upstream_port);
  ~FaultProxy();
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;

  bool ok() const { return port_ > 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The next `times` requests meet `f` (-1: every request until disarm()). Refused stops the
  // listener until disarm(), whatever `times` says.
  void arm(Fault f, int times = -1);
  // The next requests meet these faults, one each, in arrival order; later ones are forwarded.
  void arm_each(std::initializer_list<Fault> faults);
  // New requests are forwarded again; requests already stalled stay stalled.
  void disarm();

  // Requests that reached the proxy (refused connections never do), and those that met a fault.
  int requests() const { return requests_; }
  int faulted() const { return faulted_; }

 private:
  void listen();
  void stop_listening();
  void handle(const httplib::Request& req, const std::string& body, httplib::Response& res);
  Fault take_fault();

  int upstream_port_;
  int port_ = -1;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable released_;
  bool closing_ = false;
  Fault always_ = Fault::None;  // every request until disarm()
  std::deque<Fault> next_;      // the next requests, one each
  std::atomic<int> requests_{0};
  std::atomic<int> faulted_{0};
};

// A PNG file whose IHDR chunk claims `width` x `height` RGBA pixels, with a few bytes of
// image data: enough for a decoder to believe the header.
std::string png_header_claiming(std::uint32_t width, std::uint32_t height);

}  // namespace faults
