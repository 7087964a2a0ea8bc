/*
 * Keeps a web folder in memory and answers requests from that copy. load fills files_, then get
 * turns a request target into a file name, looks it up and builds the reply with mime_type,
 * hashed_name and accepts. load has to succeed before get can serve the page. A reply's body is a
 * view into files_, so it must not be used after another load or after the site is gone.
 */
#include "server/web_site.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace server {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool WebSite::load(const std::filesystem::path& dir, std::string* why) {
  std::error_code ec;
  files_.clear();
  // When the folder cannot be opened the iterator starts at its end, so the body is skipped and ec
  // carries the reason to the check below.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in) {
      *why = "cannot read " + entry.path().string();
      return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    files_[entry.path().filename().string()] = ss.str();
  }
  if (ec) {
    *why = "cannot read the folder " + dir.string() + ": " + ec.message();
    return false;
  }
  if (!files_.count("index.html")) {
    *why = dir.string() + " has no index.html";
    return false;
  }
  return true;
}

std::string WebSite::mime_type(std::string_view name) {
  const auto dot = name.rfind('.');
  const std::string ext = dot == std::string_view::npos ? "" : lower(name.substr(dot + 1));
  static const std::map<std::string, std::string, std::less<>> kTypes = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"wasm", "application/wasm"},
      {"data", "application/octet-stream"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"txt", "text/plain; charset=utf-8"},
      {"webmanifest", "application/manifest+json"},
  };
  auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

bool WebSite::hashed_name(std::string_view name) {
  const auto last = name.rfind('.');
  // With the only dot at position 0, last - 1 would wrap round to npos and search the whole name
  // again.
  if (last == std::string_view::npos || last == 0) return false;
  const auto prev = name.rfind('.', last - 1);
  if (prev == std::string_view::npos) return false;
  // In tessaro.0123456789ab.wasm the dots are at 7 and 20, so the hash has 20 - 7 - 1 = 12
  // characters, just enough.
  const std::string_view hash = name.substr(prev + 1, last - prev - 1);
  if (hash.size() < 12) return false;
  for (char c : hash)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool WebSite::accepts(std::string_view header, std::string_view coding) {
  while (!header.empty()) {
    const auto comma = header.find(',');
    std::string_view item = trim(header.substr(0, comma));
    // The item is cut off before it is examined, so continue moves on to the next; the last one
    // leaves an empty header, which ends the loop.
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const auto semi = item.find(';');
    const std::string name = lower(trim(item.substr(0, semi)));
    if (name != coding && name != "*") continue;
    if (semi == std::string_view::npos) return true;
    std::string_view param = trim(item.substr(semi + 1));
    if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
      const std::string_view q = trim(param.substr(2));
      // q=0, q=0.0, q=0.000: refused; anything else accepts.
      bool zero = !q.empty() && q[0] == '0';
      // Clamping the start keeps substr from throwing on an empty q. In 0.001 the digit 1 clears
      // zero, so the coding is accepted; 0.000 leaves it set.
      for (char c : q.substr(std::min<std::size_t>(1, q.size())))
        if (c != '.' && c != '0') zero = false;
      return !zero;
    }
    return true;
  }
  return false;
}

std::optional<WebSite::Reply> WebSite::get(std::string_view target,
                                           std::string_view accept_encoding) const {
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target.front() != '/') return std::nullopt;
  std::string_view name = target.substr(1);
  if (name.empty()) name = "index.html";
  // Only names read at start; the precompressed copies are not asked for by name.
  if (name.ends_with(".br") || name.ends_with(".gz")) return std::nullopt;
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  Reply r;
  r.content_type = mime_type(name);
  r.cache_control = hashed_name(name) ? "public, max-age=31536000, immutable" : "no-cache";
  r.body = it->second;
  // A client that accepts both codings gets br when that copy exists, however it weighs them; a
  // missing copy falls through to gzip, then to the plain body.
  for (const auto& [coding, ext] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    if (!accepts(accept_encoding, coding)) continue;
    auto packed = files_.find(std::string(name) + ext);
    if (packed == files_.end()) continue;
    r.body = packed->second;
    r.content_encoding = coding;
    break;
  }
  return r;
}

}  // namespace server
