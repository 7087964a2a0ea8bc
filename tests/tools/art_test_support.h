// Helpers of the art tests: the directories from the test environment, file reading, PNG
// decoding through stb, and running the generators. Header-only; each test file includes it.
#pragma once

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace art_test {

// The directory named by the environment, else the one this build was configured with.
inline std::filesystem::path env_dir(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}
inline std::filesystem::path generated() {
  return env_dir("TESSARO_GENERATED_DIR", TESSARO_BUILD_GENERATED_DIR);
}
inline std::filesystem::path content() {
  return env_dir("TESSARO_CONTENT_DIR", TESSARO_BUILD_CONTENT_DIR);
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

inline bool load_png(const std::filesystem::path& p, Image& out) {
  int n = 0;
  unsigned char* px = stbi_load(p.c_str(), &out.w, &out.h, &n, 4);
  if (px == nullptr) return false;
  out.rgba.assign(px, px + static_cast<size_t>(out.w) * out.h * 4);
  stbi_image_free(px);
  return true;
}

inline bool png_size(const std::filesystem::path& p, int& w, int& h) {
  int n = 0;
  return stbi_info(p.c_str(), &w, &h, &n) != 0;
}

// Runs a generator with arguments (no shell-special characters); returns its exit status.
inline int run(const std::string& command) {
  const int rc = std::system((command + " 2>/dev/null").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A fresh temporary directory, removed when the object goes.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    path = std::filesystem::temp_directory_path() /
           ("tessaro-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace art_test
