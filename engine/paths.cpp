/*
 * Works out where to read content and where to keep the player's data. Both content roots go
 * through choose(): the environment variable first, then the build tree or the installed directory
 * as layout() found them. layout() is computed once per run, while the variables and the data
 * directory override are read on each call. find() searches the two roots in order, and data_dir()
 * also creates the directory it returns.
 */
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
#ifndef TESSARO_BUILD_DIR
#define TESSARO_BUILD_DIR ""
#endif
// From the binary's directory to the data: "../share/tessaro" in the standard layout.
#ifndef TESSARO_BIN_TO_DATA
#define TESSARO_BIN_TO_DATA "../share/tessaro"
#endif

namespace engine {
namespace {

std::filesystem::path& data_dir_override() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path executable_dir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link gives an empty path, which makes choose() fall back to the compiled-in
  // directory.
  return ec ? std::filesystem::path() : exe.parent_path();
}

// The binary does not move while it runs: worked out once.
struct Layout {
  bool in_build_tree = false;
  std::filesystem::path installed;
};

// An installed tree beside the binary wins, even inside a build directory (a test installs
// there); otherwise a binary in its build tree uses the tree's files.
const Layout& layout() {
  static const Layout l = [] {
    Layout out;
    const auto dir = executable_dir();
    if (dir.empty()) return out;
    out.installed = (dir / TESSARO_BIN_TO_DATA).lexically_normal();
    std::error_code ec;
    // The scenes directory is the sign of an installed tree; a missing one or an error just counts
    // as no.
    if (std::filesystem::is_directory(out.installed / "scenes", ec)) return out;
    const std::filesystem::path build(TESSARO_BUILD_DIR);
    if (!build.empty()) {
      const auto rel = dir.lexically_relative(build);
      // Compared as text, without touching the disk: for build tree /src/build, a binary in
      // /src/build/bin gives "bin" and is inside, while one in /usr/bin gives a path starting with
      // ".." and is not.
      out.in_build_tree = !rel.empty() && *rel.begin() != "..";
    }
    return out;
  }();
  return l;
}

std::filesystem::path choose(const char* env, const char* build_tree) {
  // A variable that is set but empty counts as unset.
  if (const char* v = std::getenv(env); v && *v) return v;
  if (layout().in_build_tree || layout().installed.empty()) return build_tree;
  return layout().installed;
}

}  // namespace

std::filesystem::path Paths::content_dir() {
  return choose("TESSARO_CONTENT_DIR", TESSARO_DEFAULT_CONTENT_DIR);
}

std::filesystem::path Paths::generated_dir() {
  return choose("TESSARO_GENERATED_DIR", TESSARO_DEFAULT_GENERATED_DIR);
}

bool Paths::in_build_tree() {
  return layout().in_build_tree;
}

std::filesystem::path Paths::installed_data_dir() {
  return layout().installed;
}

std::optional<std::filesystem::path> Paths::find(const std::filesystem::path& relative) {
  std::error_code ec;
  // In an installed layout without overrides both roots are the same directory.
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
  // Checked on each call, so a directory removed during the run is made again. The mode is set
  // only on creation; an existing directory keeps its own.
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

void Paths::set_data_dir(const std::filesystem::path& dir) {
  // An empty path brings back the choice by environment.
  data_dir_override() = dir;
}

}  // namespace engine
