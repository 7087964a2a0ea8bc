// HTTP for the game: form posts that never block the frame. Requests are started by the
// game and advanced by pump(), which the game loop calls once per frame; every callback
// and state change happens inside pump(), on the main thread.
//
// Back ends (transports): libcurl's multi interface for real traffic (curl_transport.h),
// and, in the tests' support library, a scripted transport for scene tests
// (tests/support/scripted_transport.h) that answers requests on the frames a test chooses.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using FormFields = std::vector<std::pair<std::string, std::string>>;  // sent in this order

class HttpRequest {
 public:
  std::string url;
  FormFields fields;

  bool done() const { return done_; }
  // Download fraction 0..1 (0 until the size is known).
  float progress() const { return progress_; }
  // "" on success; otherwise the transport error or "HTTP <status>".
  const std::string& error() const { return error_; }
  long status() const { return status_; }
  const std::string& body() const { return body_; }
  std::vector<std::uint8_t> bytes() const { return {body_.begin(), body_.end()}; }
  // Stops caring about the reply; a cancelled request never completes.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

  // For transports only.
  void set_progress(float p) { progress_ = p; }
  void finish(long status, std::string body, std::string error);

 private:
  bool done_ = false;
  bool cancelled_ = false;
  float progress_ = 0;
  long status_ = 0;
  std::string body_;
  std::string error_;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void start(std::shared_ptr<HttpRequest> request) = 0;
  // Advances every request in flight; never blocks.
  virtual void pump() = 0;
  // Requests started and not yet done.
  virtual std::size_t in_flight() const = 0;
  // Blocks up to `timeout` until a request in flight has finished. It may advance
  // transfers, but replies are still delivered by pump(). True when one has finished (or
  // there is nothing to wait on, the default), false when the time ran out first.
  virtual bool wait(std::chrono::milliseconds timeout) {
    (void)timeout;
    return true;
  }
};

class Http {
 public:
  explicit Http(std::unique_ptr<HttpTransport> transport);
  // Form post, URL-encoded, fields in the given order.
  std::shared_ptr<HttpRequest> post_form(const std::string& url, FormFields fields);
  void pump();
  HttpTransport& transport() { return *transport_; }
  void set_transport(std::unique_ptr<HttpTransport> t) { transport_ = std::move(t); }

 private:
  std::unique_ptr<HttpTransport> transport_;
};

// "a=1&b=x%20y": the URL encoding of a form, in field order.
std::string url_encode_form(const FormFields& fields);
std::string url_encode(const std::string& s);

}  // namespace engine
