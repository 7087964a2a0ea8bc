/*
 * Sends HTTP requests as form POSTs through the page's fetch(). start() registers a request under
 * a new id and hands it to the script, whose callbacks only store progress and results in
 * replies_. pump() later passes them to the requests, so it must be called regularly for any
 * request to finish. The id links both maps, and a reply whose request is gone is dropped.
 */
#include "engine/web/fetch_transport.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace engine {

// What has arrived for one request, held until pump() delivers it.
struct FetchTransport::Reply {
  bool done = false;
  double received = 0;
  double total = 0;
  long status = 0;
  std::string body;
  std::string error;
};

namespace {

FetchTransport* g_transport = nullptr;  // the one transport the page's callbacks reach

}  // namespace

// Starts fetch(); the reply streams back through tessaro_fetch_progress and tessaro_fetch_done.
// clang-format off
EM_JS(void, tessaro_fetch_start,
      (int id, const char* url, const char* body, int timeout_ms, double max_body), {
  const target = UTF8ToString(url);
  const form = UTF8ToString(body);
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeout_ms);
  const finish = (status, bytes, error) => {
    clearTimeout(timer);
    const n = bytes ? bytes.length : 0;
    const ptr = _malloc(n + 1);
    if (n) HEAPU8.set(bytes, ptr);
    const err = stringToNewUTF8(error);
    _tessaro_fetch_done(id, status, ptr, n, err);
    _free(ptr);
    _free(err);
  };
  const read = async (response) => {
    const total = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body ? response.body.getReader() : null;
    const chunks = [];
    let received = 0;
    while (reader) {
      const part = await reader.read();
      if (part.done) break;
      received += part.value.length;
      // Counted on the bytes read, so the limit also holds when the reply gives no Content-Length.
      if (received > max_body) {
        abort.abort();
        finish(response.status, null, 'reply larger than ' + max_body + ' bytes');
        return;
      }
      chunks.push(part.value);
      _tessaro_fetch_progress(id, received, total);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
    }
    finish(response.status, bytes, response.status >= 400 ? 'HTTP ' + response.status : "");
  };
  const options = {method: 'POST', body: form, signal: abort.signal, cache: 'no-store',
                   headers: {'Content-Type': 'application/x-www-form-urlencoded'}};
  fetch(target, options).then(read).catch((e) => {
    finish(0, null, abort.signal.aborted ? 'timeout' : (e && e.message ? e.message : 'network error'));
  });
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE void tessaro_fetch_progress(int id, double received, double total) {
  if (g_transport) g_transport->on_progress(id, received, total);
}

EMSCRIPTEN_KEEPALIVE void tessaro_fetch_done(int id, int status, const char* body, int length,
                                             const char* error) {
  // The length is passed because a body may contain zero bytes. The string copies it, as the
  // script frees its buffers right after this call.
  if (g_transport)
    g_transport->on_done(id, status, std::string(body, static_cast<std::size_t>(length)),
                         error ? error : "");
}

}  // extern "C"

FetchTransport::FetchTransport(FetchSettings settings) : settings_(settings) {
  g_transport = this;
}

FetchTransport::~FetchTransport() {
  // A newer transport may have taken the callbacks over; destroying the older one must not cut it
  // off.
  if (g_transport == this) g_transport = nullptr;
}

void FetchTransport::start(std::shared_ptr<HttpRequest> request) {
  const int id = next_id_++;
  const std::string body = url_encode_form(request->fields);
  // Registered before fetch starts, since the callbacks ignore an id that is not in requests_. The
  // body and URL pointers only need to last for the call, because the script copies both into its
  // own strings first.
  requests_.emplace(id, std::move(request));
  tessaro_fetch_start(id, requests_[id]->url.c_str(), body.c_str(),
                      static_cast<int>(settings_.timeout_ms),
                      static_cast<double>(settings_.max_body));
}

void FetchTransport::on_progress(int id, double received, double total) {
  if (!requests_.count(id)) return;
  auto& r = replies_[id];
  if (!r) r = std::make_unique<Reply>();
  r->received = received;
  r->total = total;
}

void FetchTransport::on_done(int id, long status, std::string body, std::string error) {
  if (!requests_.count(id)) return;
  auto& r = replies_[id];
  // A reply with an empty body brings no progress call, so the entry may first be made here.
  if (!r) r = std::make_unique<Reply>();
  r->done = true;
  r->status = status;
  r->body = std::move(body);
  r->error = std::move(error);
}

void FetchTransport::pump() {
  for (auto it = replies_.begin(); it != replies_.end();) {
    auto req = requests_.find(it->first);
    if (req == requests_.end()) {
      it = replies_.erase(it);
      continue;
    }
    Reply& r = *it->second;
    HttpRequest& request = *req->second;
    // A total of 0 means the length is unknown, and progress is left alone. The cap matters for
    // compressed replies, where decoded bytes can pass Content-Length: 300 of 200 gives 1, not
    // 1.5.
    if (r.total > 0) request.set_progress(static_cast<float>(std::min(1.0, r.received / r.total)));
    if (!r.done) {
      ++it;
      continue;
    }
    // A cancelled request is removed without finish() being called on it.
    if (!request.cancelled()) {
      // Brings the progress to full when the length was unknown; a failed request keeps its last
      // value.
      if (r.error.empty()) request.set_progress(1);
      request.finish(r.status, std::move(r.body), std::move(r.error));
    }
    requests_.erase(req);
    it = replies_.erase(it);
  }
  // Cancelled requests stop counting as in flight; their replies are dropped on arrival.
  std::erase_if(requests_, [](const auto& kv) { return kv.second->cancelled(); });
}

}  // namespace engine
