/*
 * Sends form posts through one libcurl multi handle on the calling thread. start() builds a
 * Transfer and registers it, pump() moves the bytes and hands finished transfers to finish(), and
 * remove() releases the curl resources. transfers_ maps each easy handle to its Transfer and is
 * the only owner, so leaving the map ends a transfer. Cancellation is noticed in pump() and in the
 * progress callback.
 */
#include "engine/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/log.h"

namespace engine {

// curl keeps raw pointers to this object and its error buffer. It lives behind a unique_ptr so
// that its address stays the same when ownership moves into transfers_.
struct CurlTransport::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::size_t max_body = 0;
  bool too_large = false;
  char error[CURL_ERROR_SIZE] = {};
};

namespace {

void global_init() {
  // libcurl's process-wide set-up must run once, before the first handle.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Checks before appending, so the body never grows past max_body: with a limit of 1000, 900 bytes
// held and 200 arriving, nothing is added and the transfer aborts. finish() uses too_large to tell
// this from other write errors.
std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<CurlTransport::Transfer*>(user);
  std::size_t n = size * count;
  if (t->body.size() + n > t->max_body) {
    t->too_large = true;
    return 0;  // makes curl abort the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

// A nonzero return makes curl abort. While the total size is unknown, dltotal is 0 and progress
// stays as it was; 512 of 2048 bytes gives 0.25.
int on_progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<CurlTransport::Transfer*>(user);
  if (t->request->cancelled()) return 1;  // stop the download at once
  if (dltotal > 0) {
    double f = static_cast<double>(dlnow) / static_cast<double>(dltotal);
    t->request->set_progress(static_cast<float>(std::clamp(f, 0.0, 1.0)));
  }
  return 0;
}

}  // namespace

CurlTransport::CurlTransport(CurlSettings settings) : settings_(std::move(settings)) {
  global_init();
  multi_ = curl_multi_init();
}

CurlTransport::~CurlTransport() {
  std::vector<void*> handles;
  // remove() erases from transfers_, so the handles are copied out before the loop that calls it.
  // The requests are not finished here, only let go.
  for (const auto& [easy, t] : transfers_) handles.push_back(easy);
  for (void* easy : handles) remove(easy);
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Nothing is sent yet; the transfer advances in pump() or wait(). A set-up failure finishes the
// request inside this call, so a caller may see it done on return.
void CurlTransport::start(std::shared_ptr<HttpRequest> request) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->max_body = settings_.max_body;
  CURL* easy = curl_easy_init();
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    t->request->finish(0, {}, "could not create an HTTP transfer");
    return;
  }
  t->easy = easy;
  std::string form = url_encode_form(t->request->fields);

  curl_easy_setopt(easy, CURLOPT_URL, t->request->url.c_str());
  // Configured URLs only ever name web servers; nothing else (file://, ...) is reachable.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once. The copy is
  // needed because form is a local that dies with this call.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
  // Without this curl waits up to a second for "100 Continue" before sending a large save.
  t->headers = curl_slist_append(nullptr, "Expect:");
  // curl does not copy the header list, so it stays in the Transfer until the easy handle is gone.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connect_timeout_ms);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.timeout_ms);
  // Stops a reply whose announced size is too large before its body arrives; on_write() covers
  // replies that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.max_body));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());

  if (CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(multi_), easy); rc != CURLM_OK) {
    t->request->finish(0, {}, curl_multi_strerror(rc));
    // The transfer is not in transfers_ yet, so remove() could not find it and its resources are
    // freed here.
    curl_slist_free_all(t->headers);
    curl_easy_cleanup(easy);
    return;
  }
  transfers_.emplace(easy, std::move(t));
}

void CurlTransport::pump() {
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi) return;

  // Cancelled requests leave before curl does any more work for them.
  std::vector<void*> cancelled;
  for (const auto& [easy, t] : transfers_)
    if (t->request->cancelled()) cancelled.push_back(easy);
  for (void* easy : cancelled) remove(easy);
  if (transfers_.empty()) return;

  int running = 0;
  curl_multi_perform(multi, &running);

  int queued = 0;
  // finish() destroys the easy handle and with it the message, so both values are passed as copies
  // and msg is not touched afterwards.
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
  }
}

bool CurlTransport::wait(std::chrono::milliseconds timeout) {
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi || transfers_.empty()) return true;
  // A transfer that curl no longer runs has finished; pump() delivers it.
  auto finished = [&] {
    // With three transfers held and two running, one has ended and this yields true. Its
    // completion message stays queued in curl until pump() reads it.
    int running = 0;
    curl_multi_perform(multi, &running);
    return static_cast<std::size_t>(running) < transfers_.size();
  };
  if (finished()) return true;
  // One call blocks for at most 1 s, so a longer wait needs repeated calls, as App::frame() makes.
  const int ms = static_cast<int>(std::clamp<long long>(timeout.count(), 0, 1000));
  int fds = 0;
  curl_multi_poll(multi, nullptr, 0, ms, &fds);
  // Socket activity alone does not mean a reply is complete, so curl runs once more before the
  // answer is given.
  return finished();
}

// The size limit is tested first because an abort from on_write() also arrives as a curl error.
// Transport failures drop the partial body, while an HTTP error keeps it: a 404 gives "HTTP 404"
// together with the server's page. Without any response the status stays 0.
void CurlTransport::finish(void* handle, int code) {
  auto it = transfers_.find(handle);
  if (it == transfers_.end()) return;
  Transfer& t = *it->second;
  auto result = static_cast<CURLcode>(code);
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);

  std::string error;
  if (t.too_large || result == CURLE_FILESIZE_EXCEEDED) {
    error = "reply larger than " + std::to_string(settings_.max_body) + " bytes";
    t.body.clear();
  } else if (result != CURLE_OK) {
    error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(result));
    t.body.clear();
  } else if (status >= 400) {
    error = "HTTP " + std::to_string(status);
  }
  // The result must be delivered before remove(), which destroys the Transfer that t refers to.
  t.request->finish(status, std::move(t.body), std::move(error));
  remove(handle);
}

// The easy handle leaves the multi handle before its clean-up, and the header list is freed once
// nothing uses it. Erasing comes last because it destroys t. An unknown handle is ignored.
void CurlTransport::remove(void* handle) {
  auto it = transfers_.find(handle);
  if (it == transfers_.end()) return;
  Transfer& t = *it->second;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
  curl_easy_cleanup(t.easy);
  curl_slist_free_all(t.headers);
  transfers_.erase(it);
}

}  // namespace engine
