/*
 * Runs an HTTP listener on its own thread and passes each POST to handle(), which takes one armed
 * fault and either answers by itself or forwards the request and may spoil the reply. The mutex
 * guards the armed faults and the closing flag, and the condition variable wakes waiting handlers
 * when the listener stops. Refused is not an answer at all: the listener is shut down, and
 * disarm() opens it again on the same port.
 */
#include "tests/faults/fault_proxy.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

namespace faults {

namespace {

constexpr const char* kHtmlPage = "<html><body><h1>Internal Server Error</h1></body></html>";

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers type and data together.
void put_chunk(std::string& out, const std::string& type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = type + data;
  out += typed;
  put_u32(out, crc32(typed));
}

}  // namespace

const char* fault_name(Fault f) {
  switch (f) {
    case Fault::None:
      return "None";
    case Fault::Refused:
      return "Refused";
    case Fault::Http500:
      return "Http500";
    case Fault::Stall:
      return "Stall";
    case Fault::CloseMidBody:
      return "CloseMidBody";
    case Fault::NotJson:
      return "NotJson";
    case Fault::ErrorNumber:
      return "ErrorNumber";
    case Fault::TenMiB:
      return "TenMiB";
    case Fault::CorruptImage:
      return "CorruptImage";
    case Fault::HugeImage:
      return "HugeImage";
    case Fault::OversizedBody:
      return "OversizedBody";
    case Fault::Slow:
      return "Slow";
  }
  return "?";
}

std::string png_header_claiming(std::uint32_t width, std::uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put_u32(ihdr, width);
  put_u32(ihdr, height);
  // The explicit length keeps the zero bytes; without it the string would end after two bytes and
  // the IHDR chunk would be too short.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  put_chunk(png, "IHDR", ihdr);
  put_chunk(png, "IDAT", std::string("\x78\x9c\x63\x00", 4));
  put_chunk(png, "IEND", "");
  return png;
}

FaultProxy::FaultProxy(int upstream_port) : upstream_port_(upstream_port) {
  listen();
}

FaultProxy::~FaultProxy() {
  stop_listening();
}

void FaultProxy::listen() {
  server_ = std::make_unique<httplib::Server>();
  // One request per connection: a stopped listener then refuses every later request at once,
  // and no kept-alive connection lets one slip through.
  server_->set_keep_alive_max_count(1);
  // Read through a content reader: the plain handler refuses form bodies over 8 KiB, and a
  // save is larger than that.
  server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
    std::string body;
    reader([&](const char* data, std::size_t len) {
      body.append(data, len);
      return true;
    });
    handle(req, body, res);
  });
  // The first call takes any free port. Later calls bind that same port again, so a URL already
  // given to the game stays valid. If binding fails, port_ ends up as -1 and ok() is false.
  if (port_ <= 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else if (!server_->bind_to_port("127.0.0.1", port_)) {
    port_ = -1;
  }
  if (port_ <= 0) {
    server_.reset();
    return;
  }
  // The thread holds a bare pointer, so server_ may be reset only after this thread is joined.
  thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
  // stop() does nothing to a server whose accept loop has not begun yet.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_->is_running() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FaultProxy::stop_listening() {
  // There is no server after Refused or a failed bind, so stopping twice does nothing.
  if (!server_) return;
  {
    // Stalled handlers must end before the server's worker threads can be joined.
    std::lock_guard lock(mutex_);
    // Set under the lock so that a handler about to wait cannot miss the wake-up.
    closing_ = true;
  }
  released_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  std::lock_guard lock(mutex_);
  // Cleared only after the join; any earlier, a handler could find the flag false again and go on
  // waiting.
  closing_ = false;
}

void FaultProxy::arm(Fault f, int times) {
  {
    std::lock_guard lock(mutex_);
    // Either the standing fault or the queue is set, and the other is cleared: times = -1 fills
    // always_, while times = 2 queues f twice.
    always_ = times < 0 ? f : Fault::None;
    next_.assign(times < 0 ? 0 : static_cast<std::size_t>(times), f);
  }
  // Outside the locked block, because stop_listening() takes the same non-recursive mutex and
  // waits for handlers that need it too.
  if (f == Fault::Refused) stop_listening();
}

void FaultProxy::arm_each(std::initializer_list<Fault> faults) {
  std::lock_guard lock(mutex_);
  always_ = Fault::None;
  next_.assign(faults);
}

void FaultProxy::disarm() {
  {
    std::lock_guard lock(mutex_);
    always_ = Fault::None;
    next_.clear();
  }
  // A missing server with a known port means that Refused had stopped the listener.
  if (!server_ && port_ > 0) listen();
}

// Looking and popping under one lock means that two requests arriving together cannot take the
// same queued fault.
Fault FaultProxy::take_fault() {
  std::lock_guard lock(mutex_);
  if (next_.empty()) return always_;
  const Fault f = next_.front();
  next_.pop_front();
  return f;
}

// Runs on the server's worker threads, several at a time if requests overlap.
void FaultProxy::handle(const httplib::Request& req, const std::string& body,
                        httplib::Response& res) {
  ++requests_;
  const Fault fault = take_fault();
  if (fault != Fault::None) ++faulted_;

  // Faults that return from this switch never reach the upstream server, so a save that meets one
  // leaves no trace there. CloseMidBody, CorruptImage and Slow break out and are forwarded first:
  // the upstream has already handled the request when its reply is spoiled.
  switch (fault) {
    case Fault::Http500:
      res.status = 500;
      res.set_content(kHtmlPage, "text/html");
      return;
    case Fault::Stall: {
      std::unique_lock lock(mutex_);
      // The wait gives up the mutex, so other requests and arm() go on meanwhile. disarm() does
      // not end it; only closing_ or the two minutes do.
      released_.wait_for(lock, std::chrono::seconds(120), [this] { return closing_; });
      res.status = 503;
      return;
    }
    case Fault::NotJson:
      res.set_content(kHtmlPage, "text/html");
      return;
    case Fault::ErrorNumber:
      res.set_content(R"({"error":0})", "application/json");
      return;
    case Fault::TenMiB:
      res.set_content(std::string(10u << 20, 'x'), "text/plain");
      return;
    case Fault::HugeImage:
      // At four bytes a pixel the claimed size comes to 40,000,000,000 bytes, though the reply
      // itself is tiny.
      res.set_content(png_header_claiming(100000, 100000), "image/png");
      return;
    case Fault::OversizedBody: {
      std::string body(17u << 20, '\0');
      // Overwrites the first eight zero bytes, so the length stays at 17 MiB.
      body.replace(0, 8, "\x89PNG\r\n\x1a\n");
      res.set_content(std::move(body), "image/png");
      return;
    }
    default:
      break;
  }

  httplib::Client upstream("127.0.0.1", upstream_port_);
  upstream.set_read_timeout(std::chrono::seconds(30));
  // Only the path, the body and the content type are passed on, not the other request headers.
  auto reply = upstream.Post(req.path, body, req.get_header_value("Content-Type"));
  if (!reply) {
    res.status = 502;
    res.set_content(httplib::to_string(reply.error()), "text/plain");
    return;
  }
  const std::string type = reply->get_header_value("Content-Type");
  res.status = reply->status;

  if (fault == Fault::CorruptImage) {
    // Past the signature and the IHDR chunk (33 bytes) nothing is image data any more.
    std::string image = reply->body;
    // Short replies are padded so that at least 31 spoiled bytes follow the 33 that are kept.
    if (image.size() < 64) image.resize(64);
    for (std::size_t i = 33; i < image.size(); ++i) image[i] = 'Z';
    res.set_content(std::move(image), type);
  } else if (fault == Fault::CloseMidBody) {
    // The provider runs after this method has returned, so it shares ownership of a copy of the
    // body.
    auto full = std::make_shared<std::string>(reply->body);
    const std::size_t half = full->size() / 2;
    res.set_content_provider(
        full->size(), type, [full, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          // With a 1000-byte body the first call sends 500 bytes and the next, at offset 500, ends
          // the connection.
          if (offset >= half) return false;  // drop the connection short of Content-Length
          return sink.write(full->data() + offset, half - offset);
        });
  } else if (fault == Fault::Slow) {
    auto full = std::make_shared<std::string>(reply->body);
    // The added one keeps a piece from being empty and the count within 16: 1600 bytes go out as
    // 15 pieces of 101 and a last one of 85.
    const std::size_t piece = full->size() / 16 + 1;
    res.set_content_provider(
        full->size(), type,
        [this, full, piece](std::size_t offset, std::size_t left, httplib::DataSink& sink) {
          std::unique_lock lock(mutex_);
          // Waiting on the condition rather than sleeping lets a stopping listener cut the reply
          // short at once.
          if (released_.wait_for(lock, std::chrono::milliseconds(100), [this] { return closing_; }))
            return false;
          // Released before writing, so a slow client does not hold up other handlers or arm().
          lock.unlock();
          return sink.write(full->data() + offset, std::min(piece, left));
        });
  } else {
    res.set_content(reply->body, type);
  }
}

}  // namespace faults
