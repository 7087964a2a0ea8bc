/*
 * Keeps a set of completed identifiers in memory and mirrors it to a text file. The constructor
 * fills the set from the file; Complete builds the enlarged set, stores it through write, and
 * adopts it only after that has succeeded, so memory does not run ahead of the disk. With an empty
 * path write reports success without touching a file.
 */
#include "services/achievement_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/log.h"

namespace services {
namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;

bool write_all(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done until the whole string
    // is out.
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool AchievementStore::valid_id(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-'))
      return false;
  return true;
}

AchievementStore::AchievementStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  // Only the head of an oversized file is read: 17 identifiers fit many times over.
  std::string text(kMaxFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline still counts; it ends where the text ends.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (valid_id(line)) done_.insert(line);
    start = end + 1;
  }
}

bool AchievementStore::Complete(const std::string& id) {
  if (!valid_id(id)) return false;
  if (unlocked(id)) return true;
  auto next = done_;
  next.insert(id);
  if (!write(next)) return false;
  done_ = std::move(next);
  return true;
}

bool AchievementStore::write(const std::set<std::string>& ids) const {
  if (file_.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  const auto temp = file_.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    engine::log("games service: cannot store achievements");
    return false;
  }
  std::string text;
  for (const auto& id : ids) text += id + "\n";
  // The flush comes before the rename, so the old file is not replaced until the new contents have
  // been flushed.
  bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  // close comes first in the condition, so the descriptor is released even when the write or the
  // flush failed.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), file_.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    engine::log("games service: cannot store achievements");
  }
  return ok;
}

}  // namespace services
