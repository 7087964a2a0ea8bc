#include "server/server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "server/client_address.h"
#include "server/crest_store.h"
#include "server/form.h"
#include "server/mailer.h"
#include "server/open_storage.h"
#include "server/reply.h"
#include "server/requests.h"
#include "server/storage.h"
#include "server/web_site.h"

namespace server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

constexpr std::size_t kMaxBody = 1 << 20;
constexpr std::size_t kMaxHeader = 16 << 10;
constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

using Response = http::response<http::string_body>;

std::string json_text(const nlohmann::json& body) {
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Response json_response(http::status status, const nlohmann::json& body, unsigned version,
                       bool keep_alive) {
  Response res{status, version};
  res.set(http::field::content_type, "application/json");
  res.body() = json_text(body);
  res.keep_alive(keep_alive);
  res.prepare_payload();
  return res;
}

Response refusal(http::status status, const char* message, unsigned version, bool keep_alive) {
  const std::string code = std::to_string(static_cast<unsigned>(status));
  return json_response(status, reply::failure(code.c_str(), message), version, keep_alive);
}

// A body is framed by its Content-Length or by a single "chunked". Anything else could be
// framed one way by a proxy in front and another way here, and so hide a request in a body; it
// is refused as nginx refuses it: 501 for another coding, 400 for a repeated Transfer-Encoding,
// for one beside a Content-Length and for one in HTTP/1.0.
std::optional<http::status> framing_fault(const http::request_header<>& head) {
  const std::size_t codings = head.count(http::field::transfer_encoding);
  if (codings == 0) return std::nullopt;
  if (codings > 1 || head.version() < 11) return http::status::bad_request;
  if (!beast::iequals(head[http::field::transfer_encoding], "chunked"))
    return http::status::not_implemented;
  if (head.count(http::field::content_length) > 0) return http::status::bad_request;
  return std::nullopt;
}

// After a refusal that leaves a request unread: stop sending, then read and drop what the client
// still sends for a short while, so that closing does not reset the connection before the
// client has read the refusal.
template <class Stream>
net::awaitable<void> drain(Stream& stream) {
  auto& lowest = beast::get_lowest_layer(stream);
  beast::error_code ec;
  lowest.socket().shutdown(tcp::socket::shutdown_send, ec);
  lowest.expires_after(2s);
  char sink[16384];
  std::size_t total = 0;
  while (total < 4 * kMaxBody) {
    auto [read_ec, n] =
        co_await lowest.async_read_some(net::buffer(sink), net::as_tuple(net::use_awaitable));
    if (read_ec) break;
    total += n;
  }
}

// Hands a request that needs only the store to Requests and resumes the waiting connection on
// its own thread once the store has answered.
template <class Token>
auto async_answer(Requests& requests, std::string_view key, std::string_view value,
                  std::string_view data, std::optional<std::string_view> base, Token&& token) {
  return net::async_initiate<Token, void(Requests::Answer)>(
      [&requests, key, value, data, base](auto handler) {
        using Handler = std::decay_t<decltype(handler)>;
        auto waiting = std::make_shared<Handler>(std::move(handler));
        auto executor = net::get_associated_executor(*waiting);
        requests.handle_async(
            key, value, data,
            [waiting, executor](Requests::Finish finish) {
              net::post(executor,
                        [waiting, finish = std::move(finish)]() mutable { (*waiting)(finish()); });
            },
            base);
      },
      token);
}

}  // namespace

struct Server::Impl {
  explicit Impl(Settings s) : settings(std::move(s)) {
    log = settings.log ? settings.log : [](const std::string& line) {
      // One write per line, which lands whole among the lines of the other threads: a line
      // per request must not make the loops queue on a lock.
      std::string out;
      out.reserve(line.size() + 17);
      out.append("tessaro-server: ").append(line).push_back('\n');
      for (std::size_t at = 0; at < out.size();) {
        const ssize_t n = ::write(STDERR_FILENO, out.data() + at, out.size() - at);
        if (n > 0) {
          at += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else {
          break;
        }
      }
    };
    now = settings.now ? settings.now : [] {
      return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
    };
  }

  net::awaitable<void> accept_loop();
  net::awaitable<void> refuse(tcp::socket socket);
  net::awaitable<void> serve(tcp::socket socket);
  template <class Stream>
  net::awaitable<void> session(Stream& stream, const std::string& peer);
  // parsed: the body's form when the caller has read it already (the body is decoded in place,
  // so it cannot be read twice).
  Response answer(http::request<http::string_body>& req, const std::string& peer,
                  std::optional<Form> parsed);
  net::awaitable<Response> respond(http::request<http::string_body>& req, const std::string& peer);
  // A file of the web page (GET or HEAD), or 404.
  Response page(const http::request<http::string_body>& req, std::string_view target);

  Settings settings;
  std::function<void(const std::string&)> log;
  std::function<std::int64_t()> now;
  std::unique_ptr<Storage> store;
  std::string store_error;  // why the last start could not open the store
  std::unique_ptr<Mailer> mailer;
  std::unique_ptr<Requests> requests;
  std::unique_ptr<CrestStore> crests;
  std::unique_ptr<WebSite> site;  // null without --web

  // One event loop per thread: a connection stays on the loop that accepted it, so its steps
  // need no lock and no hand-over between threads.
  using Loop = net::io_context;
  std::vector<std::unique_ptr<Loop>> loops;
  std::vector<net::executor_work_guard<Loop::executor_type>> keep_running;
  std::size_t next_loop = 0;
  std::unique_ptr<net::thread_pool> workers;
  std::unique_ptr<net::ssl::context> tls;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::vector<std::thread> io_threads;  // one per loop
  std::atomic<int> connections{0};
  std::atomic<int> busy{0};  // requests read and not yet answered
  std::atomic<bool> stopping{false};
  int max_connections = 0;
  int port = -1;
};

net::awaitable<void> Server::Impl::accept_loop() {
  while (!stopping) {
    Loop& loop = *loops[next_loop++ % loops.size()];
    auto [ec, socket] = co_await acceptor->async_accept(loop, net::as_tuple(net::use_awaitable));
    if (stopping) co_return;
    if (ec) {
      if (ec == net::error::operation_aborted) co_return;
      // Out of descriptors or similar: give the connections a moment to close.
      net::steady_timer pause(co_await net::this_coro::executor, 10ms);
      co_await pause.async_wait(net::as_tuple(net::use_awaitable));
      continue;
    }
    auto executor = socket.get_executor();
    if (connections.load() >= max_connections) {
      net::co_spawn(executor, refuse(std::move(socket)), net::detached);
      continue;
    }
    ++connections;
    net::co_spawn(executor, serve(std::move(socket)), net::detached);
  }
}

// Past the connection cap: a short 503 and close, without reading the request.
net::awaitable<void> Server::Impl::refuse(tcp::socket socket) {
  beast::tcp_stream stream(std::move(socket));
  stream.expires_after(1s);
  if (!tls) {
    auto res = refusal(http::status::service_unavailable, "too many connections", 11, false);
    res.set(http::field::retry_after, "1");
    co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
  }
  co_await drain(stream);
}

net::awaitable<void> Server::Impl::serve(tcp::socket socket) {
  struct Count {
    std::atomic<int>& n;
    ~Count() { --n; }
  } count{connections};
  beast::error_code ec;
  socket.set_option(tcp::no_delay(true), ec);
  const auto remote = socket.remote_endpoint(ec);
  const std::string peer = ec ? std::string() : remote.address().to_string();
  beast::tcp_stream stream(std::move(socket));
  try {
    if (tls) {
      beast::ssl_stream<beast::tcp_stream> secure(std::move(stream), *tls);
      beast::get_lowest_layer(secure).expires_after(std::chrono::seconds(settings.header_timeout));
      auto [hs] = co_await secure.async_handshake(net::ssl::stream_base::server,
                                                  net::as_tuple(net::use_awaitable));
      if (hs) co_return;
      co_await session(secure, peer);
      beast::get_lowest_layer(secure).expires_after(1s);
      co_await secure.async_shutdown(net::as_tuple(net::use_awaitable));
    } else {
      co_await session(stream, peer);
      stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    }
  } catch (const std::exception& e) {
    log(std::string("connection: ") + e.what());
  }
}

template <class Stream>
net::awaitable<void> Server::Impl::session(Stream& stream, const std::string& peer) {
  auto& tcp_layer = beast::get_lowest_layer(stream);
  beast::flat_buffer buffer;
  while (!stopping) {
    // Idle: a kept-alive connection waits this long for the first byte of its next request.
    // It waits for readability without a buffer, so that an idle connection holds no memory
    // for data it has not sent.
    if (buffer.size() == 0) {
      buffer.shrink_to_fit();
      auto& socket = tcp_layer.socket();
      net::steady_timer idle(co_await net::this_coro::executor,
                             std::chrono::seconds(settings.idle_timeout));
      // Shared with the timer's handler, which may run after this frame has moved on.
      auto waiting = std::make_shared<bool>(true);
      idle.async_wait([&socket, waiting](beast::error_code ec) {
        if (!ec && *waiting) socket.cancel();
      });
      auto [ec] =
          co_await socket.async_wait(tcp::socket::wait_read, net::as_tuple(net::use_awaitable));
      *waiting = false;
      idle.cancel();
      if (ec || stopping) co_return;
      // Room for what has arrived, so that a whole save is read at once rather than through
      // a series of ever larger reads.
      beast::error_code available_ec;
      const std::size_t arrived = socket.available(available_ec);
      buffer.reserve(std::clamp<std::size_t>(available_ec ? 0 : arrived, 4096, 64 << 10));
    }
    // From the first byte, the whole header must arrive within the header timeout.
    tcp_layer.expires_after(std::chrono::seconds(settings.header_timeout));
    http::request_parser<http::string_body> parser;
    parser.header_limit(kMaxHeader);
    parser.body_limit(kMaxBody);
    {
      auto [ec, n] = co_await http::async_read_header(stream, buffer, parser,
                                                      net::as_tuple(net::use_awaitable));
      // A Content-Length over the cap ends the header read already.
      if (ec == http::error::body_limit) {
        auto res = refusal(http::status::payload_too_large, "request too large", 11, false);
        co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
        co_await drain(stream);
        co_return;
      }
      if (ec == http::error::header_limit) {
        auto res =
            refusal(http::status::request_header_fields_too_large, "header too large", 11, false);
        co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
        co_await drain(stream);
        co_return;
      }
      if (ec) {
        if (ec != beast::error::timeout && ec != http::error::end_of_stream &&
            ec != net::error::eof && ec != net::error::connection_reset &&
            ec != net::error::operation_aborted) {
          auto res = refusal(http::status::bad_request, "malformed request", 11, false);
          co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
        }
        co_return;
      }
    }
    auto& head = parser.get();
    const unsigned version = head.version();
    if (const auto fault = framing_fault(head)) {
      auto res = refusal(*fault,
                         *fault == http::status::bad_request ? "malformed request"
                                                             : "transfer coding not supported",
                         version, false);
      co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
      co_await drain(stream);
      co_return;
    }
    // A body over the cap is refused from its Content-Length, before any of it is read.
    if (parser.content_length() && *parser.content_length() > kMaxBody) {
      auto res = refusal(http::status::payload_too_large, "request too large", version, false);
      co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
      co_await drain(stream);
      co_return;
    }
    if (!parser.is_done()) {
      if (beast::iequals(head[http::field::expect], "100-continue")) {
        http::response<http::empty_body> go_on{http::status::continue_, version};
        auto [ec, n] = co_await http::async_write(stream, go_on, net::as_tuple(net::use_awaitable));
        if (ec) co_return;
      }
      // The body must keep up a minimum rate, after a grace period.
      const std::size_t expected = parser.content_length().value_or(kMaxBody);
      tcp_layer.expires_after(
          std::chrono::seconds(settings.body_grace) +
          std::chrono::milliseconds(expected * 1000 / std::max(1, settings.min_body_rate)));
      auto [ec, n] =
          co_await http::async_read(stream, buffer, parser, net::as_tuple(net::use_awaitable));
      if (ec == http::error::body_limit) {
        auto res = refusal(http::status::payload_too_large, "request too large", version, false);
        co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
        co_await drain(stream);
        co_return;
      }
      if (ec) co_return;
    }
    tcp_layer.expires_never();

    ++busy;
    struct Done {
      std::atomic<int>& n;
      ~Done() { --n; }
    } done{busy};
    auto req = parser.release();
    Response res = co_await respond(req, peer);
    res.keep_alive(req.keep_alive() && !stopping);
    tcp_layer.expires_after(std::chrono::seconds(settings.idle_timeout));
    auto [ec, n] = co_await http::async_write(stream, res, net::as_tuple(net::use_awaitable));
    if (ec || !res.keep_alive()) co_return;
  }
}

// Saves, loads and sign-ins are answered on this connection's loop, the store doing its part on
// its own thread; everything else (a request that may wait on a mail server, a crest read from
// disk) is answered on a worker thread. Either way the connection waits and its loop does not.
net::awaitable<Response> Server::Impl::respond(http::request<http::string_body>& req,
                                               const std::string& peer) {
  const unsigned version = req.version();
  const bool keep = req.keep_alive();
  std::optional<Form> form;
  std::optional<std::string_view> key, value, data, base;
  bool base_once = true;
  try {
    const std::string_view target(req.target().data(), req.target().size());
    if (target == "/tessaro/index.php" && req.method() == http::verb::post &&
        multipart_boundary(std::string_view(req[http::field::content_type].data(),
                                            req[http::field::content_type].size()))
            .empty()) {
      form = Form::urlencoded(req.body());
      key = form->single("key");
      value = form->single("value");
      data = form->single("data");
      base = form->single("base");
      base_once = form->count("base") <= 1;
    }
  } catch (const std::exception& e) {
    log(std::string("fault: ") + e.what());
    co_return json_response(http::status::internal_server_error,
                            reply::failure(reply::kServerFault, "server fault"), version, keep);
  }
  if (key && value && data && base_once && Requests::needs_only_the_store(*key, *value)) {
    Requests::Answer a =
        co_await async_answer(*requests, *key, *value, *data, base, net::use_awaitable);
    log(a.log_line);
    co_return json_response(http::status::ok, a.body, version, keep);
  }
  co_return co_await net::co_spawn(
      workers->get_executor(),
      [this, &req, &peer, &form]() -> net::awaitable<Response> {
        co_return answer(req, peer, std::move(form));
      },
      net::use_awaitable);
}

Response Server::Impl::answer(http::request<http::string_body>& req, const std::string& peer,
                              std::optional<Form> parsed) {
  const unsigned version = req.version();
  const bool keep = req.keep_alive();
  try {
    const std::string_view target(req.target().data(), req.target().size());
    const bool index = target == "/tessaro/index.php";
    const bool image = target == "/tessaro/image-downloader.php";
    if (!index && !image && site &&
        (req.method() == http::verb::get || req.method() == http::verb::head))
      return page(req, target);
    if (!index && !image) return refusal(http::status::not_found, "not found", version, keep);
    if (req.method() != http::verb::post)
      return refusal(http::status::method_not_allowed, "request refused", version, keep);

    const std::string_view type(req[http::field::content_type].data(),
                                req[http::field::content_type].size());
    const std::string_view boundary = multipart_boundary(type);
    std::optional<Form> form = std::move(parsed);
    if (!form && !boundary.empty()) {
      form = Form::multipart(req.body(), boundary);
      if (!form)
        return json_response(http::status::bad_request,
                             reply::failure(reply::kMalformed, "unreadable body"), version, keep);
    } else if (!form) {
      form = Form::urlencoded(req.body());
    }

    if (index) {
      const auto key = form->single("key"), value = form->single("value"),
                 data = form->single("data");
      if (!key || !value || !data)
        return json_response(http::status::ok,
                             reply::failure(reply::kMalformed, "needs key, value and data once"),
                             version, keep);
      if (form->count("base") > 1)
        return json_response(http::status::ok,
                             reply::failure(reply::kMalformed, "base sent more than once"), version,
                             keep);
      const std::string client =
          client_address(peer, settings.trusted_proxy,
                         std::string_view(req["X-Real-IP"].data(), req["X-Real-IP"].size()));
      return json_response(http::status::ok,
                           requests->handle(*key, *value, *data, client, form->single("base")),
                           version, keep);
    }
    const auto folder = form->single("folder"), file = form->single("file");
    const auto png =
        folder && file ? crests->crest(std::string(*folder), std::string(*file)) : std::nullopt;
    if (!png) return refusal(http::status::not_found, "no such crest", version, keep);
    Response res{http::status::ok, version};
    res.set(http::field::content_type, "image/png");
    res.body() = *png;
    res.keep_alive(keep);
    res.prepare_payload();
    return res;
  } catch (const std::exception& e) {
    log(std::string("fault: ") + e.what());
    return json_response(http::status::internal_server_error,
                         reply::failure(reply::kServerFault, "server fault"), version, keep);
  }
}

Response Server::Impl::page(const http::request<http::string_body>& req, std::string_view target) {
  const unsigned version = req.version();
  const bool keep = req.keep_alive();
  const auto reply = site->get(target, std::string_view(req[http::field::accept_encoding].data(),
                                                        req[http::field::accept_encoding].size()));
  if (!reply) return refusal(http::status::not_found, "not found", version, keep);
  Response res{http::status::ok, version};
  res.set(http::field::content_type, reply->content_type);
  res.set(http::field::cache_control, reply->cache_control);
  res.set(http::field::vary, "Accept-Encoding");
  res.set("X-Content-Type-Options", "nosniff");
  if (!reply->content_encoding.empty())
    res.set(http::field::content_encoding, reply->content_encoding);
  res.keep_alive(keep);
  if (req.method() == http::verb::head) {
    res.content_length(reply->body.size());
  } else {
    res.body().assign(reply->body);
    res.prepare_payload();
  }
  return res;
}

Server::Server(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

Server::~Server() {
  stop();
}

bool Server::start() {
  auto& s = *impl_;
  if (!s.loops.empty()) return true;
  if (s.settings.outbox.empty() && s.settings.smtp_url.empty() &&
      is_postgres_uri(s.settings.db.string())) {
    s.log("a PostgreSQL database needs an outbox directory or SMTP for the code e-mails");
    return false;
  }
  s.store_error.clear();
  try {
    s.store = open_storage(s.settings, s.log);
  } catch (const std::exception& e) {
    s.store_error = e.what();
    s.log(e.what());
    return false;
  }
  auto outbox = s.settings.outbox;
  if (outbox.empty()) outbox = s.settings.db.parent_path() / "outbox";
  s.mailer = std::make_unique<Mailer>(s.settings.smtp_url, s.settings.smtp_from, outbox, s.log);
  s.requests = std::make_unique<Requests>(*s.store, *s.mailer, s.settings, s.log, s.now);
  s.crests = std::make_unique<CrestStore>(s.settings.crest_dir);
  auto fail = [&s](const std::string& why) {
    s.log(why);
    s.acceptor.reset();
    s.tls.reset();
    s.keep_running.clear();
    s.loops.clear();
    s.requests.reset();
    s.mailer.reset();
    s.store.reset();
    return false;
  };

  if (!s.settings.web_dir.empty()) {
    s.site = std::make_unique<WebSite>();
    std::string why;
    if (!s.site->load(s.settings.web_dir, &why)) return fail("web page: " + why);
    s.log("web page: " + std::to_string(s.site->files()) + " files from " +
          s.settings.web_dir.string());
  }
  for (int i = 0; i < std::max(1, s.settings.io_threads); ++i) {
    s.loops.push_back(std::make_unique<Impl::Loop>(1));
    s.keep_running.push_back(net::make_work_guard(*s.loops.back()));
  }
  const bool tls = !s.settings.tls_cert.empty() || !s.settings.tls_key.empty();
  if (tls) {
    try {
      s.tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
      s.tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                         net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                         net::ssl::context::no_tlsv1_1);
      s.tls->use_certificate_chain_file(s.settings.tls_cert.string());
      s.tls->use_private_key_file(s.settings.tls_key.string(), net::ssl::context::pem);
      SSL_CTX* ctx = s.tls->native_handle();
      SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION);
      // The common "intermediate" policy: TLS 1.3, and TLS 1.2 with forward secrecy (ECDHE) and
      // AEAD suites only; TLS 1.3's own suites all qualify.
      if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
          SSL_CTX_set_cipher_list(ctx, kTls12Suites) != 1)
        return fail("cannot set the TLS versions and suites");
      if (SSL_CTX_check_private_key(ctx) != 1)
        return fail("the TLS key does not belong to the certificate");
    } catch (const std::exception&) {
      return fail("cannot use the TLS certificate or key");
    }
  }

  // Every connection needs a descriptor: stay below the process's limit.
  rlimit files{};
  s.max_connections = std::max(1, s.settings.max_connections);
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    const int room = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 30)) - 64;
    if (room < s.max_connections) {
      s.max_connections = std::max(8, room);
      s.log("connections capped at " + std::to_string(s.max_connections) +
            " by the open-file limit");
    }
  }

  try {
    const tcp::endpoint endpoint(net::ip::make_address(s.settings.host),
                                 static_cast<unsigned short>(s.settings.port));
    s.acceptor = std::make_unique<tcp::acceptor>(*s.loops.front());
    s.acceptor->open(endpoint.protocol());
    // SO_REUSEADDR only: a second server must not share the port.
    s.acceptor->set_option(net::socket_base::reuse_address(true));
    s.acceptor->bind(endpoint);
    s.acceptor->listen(4096);
    s.port = s.acceptor->local_endpoint().port();
  } catch (const std::exception&) {
    return fail("cannot listen on " + s.settings.host + ":" + std::to_string(s.settings.port));
  }
  if (s.settings.games_secret.empty())
    s.log("no games secret: registration without a validation code is refused");

  s.stopping = false;
  s.workers = std::make_unique<net::thread_pool>(std::max(1, s.settings.threads));
  net::co_spawn(*s.loops.front(), s.accept_loop(), net::detached);
  for (auto& loop : s.loops) s.io_threads.emplace_back([&loop] { loop->run(); });
  s.log(std::string("listening on ") + (tls ? "https://" : "http://") + s.settings.host + ":" +
        std::to_string(s.port));
  return true;
}

const std::string& Server::store_error() const {
  return impl_->store_error;
}

int Server::port() const {
  return impl_->loops.empty() ? -1 : impl_->port;
}

void Server::stop() {
  auto& s = *impl_;
  if (s.loops.empty()) return;
  // No new connections; requests already read are answered (and their saves committed) first.
  s.stopping = true;
  net::post(*s.loops.front(), [&s] {
    beast::error_code ec;
    s.acceptor->close(ec);
  });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (s.busy > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  s.keep_running.clear();
  for (auto& loop : s.loops) loop->stop();
  for (auto& t : s.io_threads) t.join();
  s.io_threads.clear();
  s.workers->join();
  // The store finishes what it holds; its answers go to loops that no longer run and end with
  // them, as do the connections still open.
  if (s.store) s.store->close();
  s.acceptor.reset();
  s.loops.clear();
  s.workers.reset();
  s.tls.reset();
  s.requests.reset();
  s.mailer.reset();
  s.store.reset();
  s.port = -1;
}

}  // namespace server
