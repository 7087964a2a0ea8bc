// The built web page, served at "/" beside the API (tessaro-server --web DIR).
//
// The folder is read whole when the server starts (a page of a few megabytes), so no request
// ever names a path on disk: a request only picks one of the files found then, by its exact
// name. "/" is index.html. A file FILE with FILE.br or FILE.gz beside it is sent in the
// precompressed form the client accepts (Accept-Encoding), with Vary. Names that carry a
// content hash ("tessaro.0123456789ab.wasm") are cached for a year and never revalidated;
// everything else (the page, which names the hashed files) is revalidated on every visit.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class WebSite {
 public:
  struct Reply {
    std::string_view body;  // owned by the site
    std::string content_type;
    std::string content_encoding;  // "", "br" or "gzip"
    std::string cache_control;
  };

  // Reads every regular file directly in `dir`. False with `why` when it cannot.
  bool load(const std::filesystem::path& dir, std::string* why);
  std::size_t files() const { return files_.size(); }

  // The reply for a GET or HEAD of `target` (query ignored), or nothing when no such file.
  std::optional<Reply> get(std::string_view target, std::string_view accept_encoding) const;

  static std::string mime_type(std::string_view name);
  // True for "<name>.<12 or more hex digits>.<ext>".
  static bool hashed_name(std::string_view name);
  // Whether an Accept-Encoding header accepts `coding` (a q of 0 refuses it).
  static bool accepts(std::string_view accept_encoding, std::string_view coding);

 private:
  std::map<std::string, std::string, std::less<>> files_;  // name -> bytes
};

}  // namespace server
