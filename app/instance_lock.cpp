/*
 * Keeps a second game off a data directory with an exclusive flock; the open descriptor in fd_
 * holds it until destruction, and the pid in the file serves only the refusal message.
 */
#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::acquire(const std::filesystem::path& data_dir, std::string* why) {
  const std::filesystem::path file = data_dir / "tessaro.lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = "cannot open " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK instead of waiting.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since pread and close may overwrite errno.
    const int err = errno;
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    if (err != EWOULDBLOCK) {
      *why = "cannot lock " + file.string() + ": " + std::strerror(err);
      return false;
    }
    std::string pid(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    *why = "another game is running on the data directory " + data_dir.string() +
           (pid.empty() ? "" : " (process " + pid + ")");
    return false;
  }
  // Written only once the lock is held, so a refused start leaves the holder's pid intact.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // Only the message of a second start misses the pid.
  }
  fd_ = fd;
  return true;
}

}  // namespace app
