#include "engine/paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#ifndef TESSARO_DEFAULT_CONTENT_DIR
#define TESSARO_DEFAULT_CONTENT_DIR "content"
#endif
#ifndef TESSARO_DEFAULT_GENERATED_DIR
#define TESSARO_DEFAULT_GENERATED_DIR "generated"
#endif

namespace engine {
namespace {

std::filesystem::path& data_dir_override() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path from_env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::filesystem::path(v) : std::filesystem::path(fallback);
}

}  // namespace

std::filesystem::path Paths::content_dir() {
  return from_env("TESSARO_CONTENT_DIR", TESSARO_DEFAULT_CONTENT_DIR);
}

std::filesystem::path Paths::generated_dir() {
  return from_env("TESSARO_GENERATED_DIR", TESSARO_DEFAULT_GENERATED_DIR);
}

std::optional<std::filesystem::path> Paths::find(const std::filesystem::path& relative) {
  std::error_code ec;
  for (const auto& root : {generated_dir(), content_dir()}) {
    auto p = root / relative;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::filesystem::path Paths::data_dir() {
  std::filesystem::path dir = data_dir_override();
  if (dir.empty()) {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
      dir = std::filesystem::path(x) / "tessaro";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
      dir = std::filesystem::path(h) / ".local" / "share" / "tessaro";
    } else {
      dir = std::filesystem::temp_directory_path() / "tessaro";
    }
  }
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

void Paths::set_data_dir(const std::filesystem::path& dir) { data_dir_override() = dir; }

}  // namespace engine
