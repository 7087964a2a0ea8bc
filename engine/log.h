// The diagnostic log: plain text lines to stderr, to an optional file in the data directory,
// and to an in-memory capture that tests and the script driver read. Lines are written
// exactly as given; callers never pass secrets (tokens, codes, proofs) into it.
//
// Bounded on every side: the file is rotated by size (1 MiB, FILE.1 to FILE.3 kept; see
// common/log_file.h), a line repeated many times in a row reaches the terminal and the file
// once and then as "… repeated N times", and the capture holds the last kCapturedLines
// lines, each as it was logged (repeats too).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log(std::string_view line);

// A line for the log file and the in-memory capture only, never the terminal: details the
// player cannot act on (a library's own error text behind a short line that was logged).
void log_detail(std::string_view line);

// While one is alive, whatever the process writes to its standard error on its own (C
// libraries that print as they probe: ALSA's card search, Wayland's runtime-dir warning)
// goes to the log file instead, or nowhere while no file is open. Meant to wrap a few
// library calls on the main thread; log() lines written meanwhile reach the file only, so
// log what the player should read after it ends.
class StderrToLogFile {
 public:
  StderrToLogFile();
  ~StderrToLogFile();
  StderrToLogFile(const StderrToLogFile&) = delete;
  StderrToLogFile& operator=(const StderrToLogFile&) = delete;

 private:
  int saved_ = -1;  // the terminal's stderr, restored at the end
};

// Controls where log lines go. All of it is main-thread only except log() itself,
// which is safe to call from any thread.
struct LogSinks {
  static void set_stderr(bool on);
  static constexpr std::size_t kCapturedLines = 20000;
  static void set_file(const std::filesystem::path& file);  // empty path closes it
  // The last kCapturedLines lines since start or clear, oldest first.
  static std::vector<std::string> captured();
  static bool contains(std::string_view line);  // a captured line equal to `line`
  // Lines captured since the start of the run, clear() or not: tells cheaply whether any came.
  static std::size_t written();
  static void clear();
};

}  // namespace engine
