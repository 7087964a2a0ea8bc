// One game process per data directory: two games on one directory would send each other's
// stale records to the server and write over each other's settings and kept progress.
//
// The lock is flock(2) on "tessaro.lock" in the data directory, held for the whole run
// through an open descriptor. The kernel drops it when the process ends in any way (also
// SIGKILL or a crash), so a lock left by a dead game never blocks the next start; the file
// itself stays and holds the pid of the game that last took it, for the message.
#pragma once

#include <filesystem>
#include <string>

namespace app {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of `data_dir`. False, with a one-line reason in `why`, when another
  // process holds it or the lock file cannot be opened.
  bool acquire(const std::filesystem::path& data_dir, std::string* why);

 private:
  int fd_ = -1;
};

}  // namespace app
