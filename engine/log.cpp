#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool to_stderr = true;
  std::ofstream file;
  std::vector<std::string> lines;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

void log(std::string_view line) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.emplace_back(line);
  if (s.to_stderr) {
    std::cerr << line << '\n';
  }
  if (s.file.is_open()) {
    s.file << line << '\n';
    s.file.flush();
  }
}

void LogSinks::set_stderr(bool on) {
  std::lock_guard lock(state().mutex);
  state().to_stderr = on;
}

void LogSinks::set_file(const std::filesystem::path& file) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (!file.empty()) s.file.open(file, std::ios::app);
}

std::vector<std::string> LogSinks::captured() {
  std::lock_guard lock(state().mutex);
  return state().lines;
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
