/*
 * Bounds a log in two independent ways. The file class checks the file's size before each write
 * and, when full, renames it away and reopens; a descriptor of -1 turns writes into no-ops. The
 * folder touches no file: it compares a line with the last one and returns what its caller should
 * write.
 */
#include "common/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace common {

RotatingFile::~RotatingFile() {
  close();
}

bool RotatingFile::open(const std::filesystem::path& file, std::uintmax_t max_bytes, int keep) {
  close();
  path_ = file;
  max_bytes_ = max_bytes;
  keep_ = keep < 1 ? 1 : keep;
  fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

void RotatingFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void RotatingFile::rotate() {
  ::close(fd_);
  fd_ = -1;
  const std::string base = path_.string();
  // Runs from the oldest down so that no rename overwrites a file still to be moved: with keep 3,
  // .2 replaces .3, .1 becomes .2, then the base becomes .1.
  for (int k = keep_; k >= 1; --k) {
    const std::string from = k == 1 ? base : base + "." + std::to_string(k - 1);
    const std::string to = base + "." + std::to_string(k);
    // A missing step (a young log) is no error.
    std::rename(from.c_str(), to.c_str());
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void RotatingFile::write_line(std::string_view line) {
  if (fd_ < 0) return;
  std::string out(line);
  out += '\n';
  // The size is asked each time: others append to the same file too (a library's stderr).
  struct stat st {};
  // An empty file is not rotated, so a line longer than the limit is still written. With a limit
  // of 100 and 90 bytes held, 9 characters plus the break fit; 10 rotate.
  if (::fstat(fd_, &st) == 0 && st.st_size > 0 &&
      static_cast<std::uintmax_t>(st.st_size) + out.size() > max_bytes_) {
    rotate();
    if (fd_ < 0) return;
  }
  const char* p = out.data();
  std::size_t left = out.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n <= 0) return;  // a full disk costs the line, never the game
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string RepeatFolder::summary(long repeats) {
  return "\u2026 repeated " + std::to_string(repeats) + (repeats == 1 ? " time" : " times");
}

std::vector<std::string> RepeatFolder::feed(std::string_view line) {
  if (any_ && line == last_) {
    // repeats_ counts the whole run, reported_ the part already summarised: after 1500 repeats,
    // 1000 are reported and flush() tells of the other 500.
    if (++repeats_ % kEvery == 0) {
      std::vector<std::string> out{summary(repeats_ - reported_)};
      reported_ = repeats_;
      return out;
    }
    return {};
  }
  std::vector<std::string> out;
  // Must come before last_ and any_ are set, since flush() clears both.
  if (std::string s = flush(); !s.empty()) out.push_back(std::move(s));
  out.emplace_back(line);
  last_ = std::string(line);
  any_ = true;
  return out;
}

std::string RepeatFolder::flush() {
  const long open = repeats_ - reported_;
  repeats_ = reported_ = 0;
  any_ = false;
  last_.clear();
  return open > 0 ? summary(open) : std::string();
}

}  // namespace common
