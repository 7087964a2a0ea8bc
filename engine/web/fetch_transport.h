// The web build's HTTP back end: the browser's fetch API. Form posts go out URL-encoded in
// the order given, as the curl transport sends them; the browser adds HTTPS, cookies of the
// page's origin (none are used) and its own limits.
//
// The browser answers between frames: its callbacks only record the reply (download
// progress, status, body) against the request's number, and pump() hands the finished ones
// to their requests, so every change a request sees still happens inside pump(), on the main
// thread. wait() cannot block in a page and returns at once.
//
// Lifetime: destroying the transport abandons every request in flight (the browser's replies
// for them are dropped). Limits: a reply larger than `max_body` fails; every request has an
// overall timeout (an AbortController).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/http.h"

namespace engine {

struct FetchSettings {
  long timeout_ms = 30'000;
  std::size_t max_body = 16 * 1024 * 1024;
};

class FetchTransport : public HttpTransport {
 public:
  explicit FetchTransport(FetchSettings settings = {});
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  void start(std::shared_ptr<HttpRequest> request) override;
  void pump() override;
  std::size_t in_flight() const override { return requests_.size(); }

  // From the browser's callbacks (fetch_transport.cpp's exported functions).
  struct Reply;
  void on_progress(int id, double received, double total);
  void on_done(int id, long status, std::string body, std::string error);

 private:
  FetchSettings settings_;
  int next_id_ = 1;
  std::map<int, std::shared_ptr<HttpRequest>> requests_;
  std::map<int, std::unique_ptr<Reply>> replies_;  // arrived, not yet handed over
};

}  // namespace engine
