// The real HTTP back end: libcurl's multi interface, advanced without blocking by pump()
// once per frame. HTTP and HTTPS only (HTTPS checked against the system CA store); form
// posts, URL-encoded, fields in the order given. wait() blocks on the transfers' sockets, so
// a caller that has nothing else to do wakes as soon as a reply is in.
//
// Lifetime: the transport owns its curl handles; destroying it abandons every request in
// flight (they stay not done). Requests are shared with the game, so a handle may outlive
// the transport. Limits: replies larger than `max_body` fail instead of growing memory;
// every request has a connect timeout and an overall timeout. Single-threaded: start(),
// pump() and every change to a request happen on the calling (main) thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/http.h"

namespace engine {

struct CurlSettings {
  long connect_timeout_ms = 10'000;
  long timeout_ms = 30'000;                 // the whole request, connect included
  std::size_t max_body = 16 * 1024 * 1024;  // bytes of reply body
  std::string user_agent = "tessaro";
};

class CurlTransport : public HttpTransport {
 public:
  explicit CurlTransport(CurlSettings settings = {});
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void start(std::shared_ptr<HttpRequest> request) override;
  void pump() override;
  std::size_t in_flight() const override { return transfers_.size(); }
  // Waits on the transfers' sockets (curl_multi_poll).
  bool wait(std::chrono::milliseconds timeout) override;

  const CurlSettings& settings() const { return settings_; }

  struct Transfer;  // one request in flight (defined in the .cpp)

 private:
  void finish(void* easy, int result);
  void remove(void* easy);

  CurlSettings settings_;
  void* multi_ = nullptr;  // CURLM*, kept opaque so users need not include curl
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
