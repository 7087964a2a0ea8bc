/*
 * Sends each log line to the terminal, a file and an in-memory list, all held in one LogState
 * behind one mutex. log() and log_detail() both go through write(), which captures the line as
 * given, then passes it to the folder; what comes out goes to emit(), so runs of repeats are
 * folded in the terminal and file but not in the capture. StderrToLogFile swaps file descriptor 2
 * under the same lock, and its count keeps emit() off the terminal meanwhile.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>

#include "common/log_file.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool to_stderr = true;
  int diverted = 0;  // StderrToLogFile guards alive: fd 2 is the log file (or nothing)
  std::filesystem::path file_path;
  common::RotatingFile file;
  // The terminal and the file get a run of one line once, then its count.
  common::RepeatFolder folder;
  bool last_to_terminal = false;
  std::deque<std::string> lines;
  std::size_t written = 0;
};

// Built on first use, so a line logged during static initialisation finds it ready.
LogState& state() {
  static LogState s;
  return s;
}

void emit(LogState& s, const std::string& line, bool terminal) {
  // While diverted, fd 2 may be the log file itself, and writing there too would put the line in
  // twice.
  if (terminal && s.to_stderr && s.diverted == 0) std::cerr << line << '\n';
  s.file.write_line(line);
}

void write(std::string_view line, bool terminal) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.emplace_back(line);
  ++s.written;
  if (s.lines.size() > LogSinks::kCapturedLines) s.lines.pop_front();
  const std::vector<std::string> out = s.folder.feed(line);
  // The folder may return nothing (a repeat held back), or a summary ahead of the new line; only a
  // last entry equal to the line is the line itself.
  for (const std::string& l : out) {
    // A summary goes where the line it counts went.
    const bool summary = &l != &out.back() || l != line;
    emit(s, l, summary ? s.last_to_terminal : terminal);
  }
  // Set after the loop, since a summary in it still needs the previous line's destination.
  if (!out.empty() && out.back() == line) s.last_to_terminal = terminal;
}

void flush_repeats(LogState& s) {
  if (const std::string summary = s.folder.flush(); !summary.empty())
    emit(s, summary, s.last_to_terminal);
}

}  // namespace

void log(std::string_view line) {
  write(line, true);
}

void log_detail(std::string_view line) {
  write(line, false);
}

StderrToLogFile::StderrToLogFile() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Text still buffered belongs to the old target, so it is flushed before the switch.
  std::cerr.flush();
  std::fflush(stderr);
  const int target = s.file_path.empty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                         : ::open(s.file_path.c_str(),
                                                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (target < 0) return;
  saved_ = ::dup(STDERR_FILENO);
  if (saved_ >= 0 && ::dup2(target, STDERR_FILENO) < 0) {
    ::close(saved_);
    saved_ = -1;
  }
  ::close(target);
  // Counted only if the switch worked; otherwise saved_ is -1 and the destructor does nothing.
  if (saved_ >= 0) ++s.diverted;
}

StderrToLogFile::~StderrToLogFile() {
  if (saved_ < 0) return;
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::cerr.flush();
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  // Nested guards must end in reverse order: the inner one puts back the outer's target, and the
  // count going from 2 to 1 keeps the terminal off.
  --s.diverted;
}

void LogSinks::set_stderr(bool on) {
  std::lock_guard lock(state().mutex);
  state().to_stderr = on;
}

void LogSinks::set_file(const std::filesystem::path& file) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // A pending repeat count belongs to the old file, so it is written before that closes.
  flush_repeats(s);
  s.file.close();
  s.file_path = file;
  if (!file.empty()) s.file.open(file);
}

std::vector<std::string> LogSinks::captured() {
  std::lock_guard lock(state().mutex);
  return {state().lines.begin(), state().lines.end()};
}

std::size_t LogSinks::written() {
  std::lock_guard lock(state().mutex);
  return state().written;
}

bool LogSinks::contains(std::string_view line) {
  std::lock_guard lock(state().mutex);
  const auto& l = state().lines;
  return std::find(l.begin(), l.end(), line) != l.end();
}

void LogSinks::clear() {
  std::lock_guard lock(state().mutex);
  state().lines.clear();
}

}  // namespace engine
