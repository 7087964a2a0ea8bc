// The diagnostic log: plain text lines to stderr, to an optional file in the data directory,
// and to an in-memory capture that tests and the script driver read. Lines are written
// exactly as given; callers never pass secrets (tokens, codes, proofs) into it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log(std::string_view line);

// Controls where log lines go. All of it is main-thread only except log() itself,
// which is safe to call from any thread.
struct LogSinks {
  static void set_stderr(bool on);
  static void set_file(const std::filesystem::path& file);  // empty path closes it
  static std::vector<std::string> captured();              // every line since start or clear
  static bool contains(std::string_view line);             // a line equal to `line`
  static void clear();
};

}  // namespace engine
