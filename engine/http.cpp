#include "engine/http.h"

namespace engine {

void HttpRequest::finish(long status, std::string body, std::string error) {
  // A cancelled request never completes, whatever the transport still delivers.
  if (cancelled_ || done_) return;
  status_ = status;
  body_ = std::move(body);
  error_ = std::move(error);
  progress_ = 1;
  done_ = true;
}

Http::Http(std::unique_ptr<HttpTransport> transport) : transport_(std::move(transport)) {}

std::shared_ptr<HttpRequest> Http::post_form(const std::string& url, FormFields fields) {
  auto request = std::make_shared<HttpRequest>();
  request->url = url;
  request->fields = std::move(fields);
  if (transport_) {
    transport_->start(request);
  } else {
    request->finish(0, {}, "no HTTP transport");
  }
  return request;
}

void Http::pump() {
  if (transport_) transport_->pump();
}

std::string url_encode(const std::string& s) {
  // RFC 3986 unreserved characters stay; everything else, space included, becomes %XX.
  // "%20" rather than "+" so the same text is valid in a query string and in a form.
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 3);
  for (unsigned char c : s) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

std::string url_encode_form(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += url_encode(name);
    out += '=';
    out += url_encode(value);
  }
  return out;
}

}  // namespace engine
