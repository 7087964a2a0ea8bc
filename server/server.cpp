#include "server/server.hpp"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <mutex>
#include <thread>

#include "server/crest_store.hpp"
#include "server/database.hpp"
#include "server/mailer.hpp"
#include "server/reply.hpp"
#include "server/requests.hpp"

namespace server {
namespace {

constexpr std::size_t kMaxBody = 1 << 20;

// The form fields of a POST, URL-encoded or multipart. A field sent twice is kept twice so that
// the request can be refused rather than guessed at.
using Fields = std::multimap<std::string, std::string>;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string url_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
               hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

Fields parse_urlencoded(std::string_view body) {
  Fields fields;
  std::size_t pos = 0;
  while (pos <= body.size()) {
    const std::size_t amp = std::min(body.find('&', pos), body.size());
    const std::string_view item = body.substr(pos, amp - pos);
    if (!item.empty()) {
      const std::size_t eq = item.find('=');
      fields.emplace(url_decode(item.substr(0, eq)),
                     eq == std::string_view::npos ? "" : url_decode(item.substr(eq + 1)));
    }
    pos = amp + 1;
  }
  return fields;
}

void send_json(httplib::Response& res, const nlohmann::json& body) {
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json");
}

// Reads the body within the limit; false when it is larger or cannot be read (the reply is then
// 413 or 400, set in res).
bool read_fields(const httplib::Request& req, const httplib::ContentReader& reader, Fields* out,
                 httplib::Response& res) {
  std::size_t total = 0;
  bool too_large = false, read = false;
  if (req.is_multipart_form_data()) {
    std::vector<std::pair<std::string, std::string>> items;
    read = reader(
        [&](const httplib::MultipartFormData& part) {
          items.emplace_back(part.name, std::string());
          return true;
        },
        [&](const char* data, std::size_t len) {
          total += len;
          if (total > kMaxBody) return !(too_large = true);
          if (!items.empty()) items.back().second.append(data, len);
          return true;
        });
    for (auto& [k, v] : items) out->emplace(std::move(k), std::move(v));
  } else {
    std::string body;
    read = reader([&](const char* data, std::size_t len) {
      total += len;
      if (total > kMaxBody) return !(too_large = true);
      body.append(data, len);
      return true;
    });
    *out = parse_urlencoded(body);
  }
  if (too_large || res.status == 413) {
    res.status = 413;
    send_json(res, reply::failure("413", "request too large"));
    return false;
  }
  if (!read) {
    res.status = 400;
    send_json(res, reply::failure(reply::kMalformed, "unreadable body"));
    return false;
  }
  return true;
}

// The value of a field sent exactly once.
std::optional<std::string> single(const Fields& fields, const std::string& name) {
  if (fields.count(name) != 1) return std::nullopt;
  return fields.find(name)->second;
}

}  // namespace

struct Server::Impl {
  explicit Impl(Settings s) : settings(std::move(s)) {
    log = settings.log ? settings.log : [](const std::string& line) {
      static std::mutex m;
      std::lock_guard lock(m);
      std::cerr << "tessaro-server: " << line << std::endl;
    };
    now = settings.now ? settings.now : [] {
      return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
    };
  }

  void routes();

  Settings settings;
  std::function<void(const std::string&)> log;
  std::function<std::int64_t()> now;
  std::unique_ptr<Database> db;
  std::unique_ptr<Mailer> mailer;
  std::unique_ptr<Requests> requests;
  std::unique_ptr<CrestStore> crests;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  int port = -1;
  int listen_socket = -1;
};

void Server::Impl::routes() {
  http->Post("/tessaro/index.php", [this](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
    Fields fields;
    if (!read_fields(req, reader, &fields, res)) return;
    const auto key = single(fields, "key"), value = single(fields, "value"),
               data = single(fields, "data");
    if (!key || !value || !data)
      return send_json(res, reply::failure(reply::kMalformed, "needs key, value and data once"));
    send_json(res, requests->handle(*key, *value, *data));
  });

  http->Post("/tessaro/image-downloader.php",
             [this](const httplib::Request& req, httplib::Response& res,
                    const httplib::ContentReader& reader) {
               Fields fields;
               if (!read_fields(req, reader, &fields, res)) return;
               const auto folder = single(fields, "folder"), file = single(fields, "file");
               const auto png = folder && file ? crests->crest(*folder, *file) : std::nullopt;
               if (!png) {
                 res.status = 404;
                 return send_json(res, reply::failure("404", "no such crest"));
               }
               res.set_content(*png, "image/png");
             });

  // Whatever else arrives (wrong path, wrong method, a body over the limit) still gets JSON.
  http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const std::string status = std::to_string(res.status);
    send_json(res, reply::failure(status.c_str(), status == "413"   ? "request too large"
                                                  : status == "404" ? "not found"
                                                                    : "request refused"));
  });
  http->set_exception_handler(
      [this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          log(std::string("fault: ") + e.what());
        } catch (...) {
          log("fault");
        }
        res.status = 500;
        send_json(res, reply::failure(reply::kServerFault, "server fault"));
      });
}

Server::Server(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

Server::~Server() {
  stop();
}

bool Server::start() {
  auto& s = *impl_;
  if (s.http) return true;
  try {
    s.db = std::make_unique<Database>(s.settings.db);
  } catch (const std::exception& e) {
    s.log(e.what());
    return false;
  }
  auto outbox = s.settings.outbox;
  if (outbox.empty()) outbox = s.settings.db.parent_path() / "outbox";
  s.mailer = std::make_unique<Mailer>(s.settings.smtp_url, s.settings.smtp_from, outbox, s.log);
  s.requests = std::make_unique<Requests>(*s.db, *s.mailer, s.settings, s.log, s.now);
  s.crests = std::make_unique<CrestStore>(s.settings.crest_dir);

  const bool tls = !s.settings.tls_cert.empty() || !s.settings.tls_key.empty();
  if (tls) {
    s.http = std::make_unique<httplib::SSLServer>(s.settings.tls_cert.c_str(),
                                                  s.settings.tls_key.c_str());
  } else {
    s.http = std::make_unique<httplib::Server>();
  }
  if (!s.http->is_valid()) {
    s.log("cannot use the TLS certificate or key");
    s.http.reset();
    return false;
  }
  const std::size_t threads = static_cast<std::size_t>(std::max(1, s.settings.threads));
  s.http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  s.http->set_payload_max_length(kMaxBody);
  s.http->set_keep_alive_max_count(1000);
  // Replies go out as headers then body; without this, Nagle and delayed ACKs add 40 ms.
  s.http->set_tcp_nodelay(true);
  // An idle connection holds a worker thread, and stop() waits for it: keep the wait short.
  s.http->set_keep_alive_timeout(1);
  // SO_REUSEADDR only: a second server must not share the port (httplib adds SO_REUSEPORT).
  s.http->set_socket_options([&s](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    s.listen_socket = sock;
  });
  s.routes();
  if (s.settings.games_secret.empty())
    s.log("no games secret: registration without a validation code is refused");

  s.port = s.settings.port == 0
               ? s.http->bind_to_any_port(s.settings.host)
               : (s.http->bind_to_port(s.settings.host, s.settings.port) ? s.settings.port : -1);
  if (s.port < 0) {
    s.log("cannot listen on " + s.settings.host + ":" + std::to_string(s.settings.port));
    s.http.reset();
    return false;
  }
  // httplib listens with a backlog of 5, which drops connections when many clients arrive at
  // once (a second listen() on Linux only raises the backlog).
  if (s.listen_socket >= 0) ::listen(s.listen_socket, 512);
  s.thread = std::thread([&s] { s.http->listen_after_bind(); });
  // stop() only reaches a server that is already in its accept loop.
  while (!s.http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  s.log(std::string("listening on ") + (tls ? "https://" : "http://") + s.settings.host + ":" +
        std::to_string(s.port));
  return true;
}

int Server::port() const {
  return impl_->http ? impl_->port : -1;
}

void Server::stop() {
  auto& s = *impl_;
  if (!s.http) return;
  s.http->stop();
  if (s.thread.joinable()) s.thread.join();
  s.http.reset();
  s.requests.reset();
  s.mailer.reset();
  s.db.reset();
  s.port = -1;
}

}  // namespace server
