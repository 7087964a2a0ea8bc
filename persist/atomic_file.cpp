/*
 * Writes and reads whole files through POSIX descriptors and turns a failed call's errno into text
 * for the caller. Both functions hold their descriptors in a small owning class, so an early
 * return needs no clean-up for them. Writing is a chain in which each step runs only if the one
 * before succeeded; the first failure is reported and the temporary file removed. Reading keeps a
 * missing file apart from other failures, so the caller can treat it as normal.
 */
#include "persist/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace persist {
namespace {

std::string error_text(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

// Owns one descriptor; a negative value means there is none to close. Copying is deleted because
// two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error of close itself (which may carry a write error).
  int close() {
    const int rc = ::close(fd_);
    // Cleared even when close failed, so the destructor cannot close a number that may since
    // belong to another file.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// write may take fewer bytes than offered: if 60 of 100 are taken, the next call offers 40 from
// offset 60. On false, errno still holds the cause for the caller's message.
bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string replace_file(const std::string& target, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path dir = std::filesystem::path(target).parent_path();
  std::error_code ec;
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
    // An error here is not reported on its own; without the directory, creating the temporary file
    // fails and that is returned.
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }

  // mkostemp overwrites the six X's in place, so from then on `temp` holds the real name that
  // rename and unlink need.
  std::string temp = target + ".XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));  // created 0600
  if (fd.get() < 0) return error_text("create a temporary file", errno);
  std::string failed;
  if (::fchmod(fd.get(), 0600) != 0) {
    failed = error_text("set the file mode", errno);
  } else if (!write_all(fd.get(), bytes)) {
    failed = error_text("write", errno);
  } else if (::fsync(fd.get()) != 0) {
    // Must precede the rename, or a crash could leave the target's name on data that never reached
    // the disk.
    failed = error_text("flush to disk", errno);
  } else if (fd.close() != 0) {
    failed = error_text("close", errno);
  } else if (::rename(temp.c_str(), target.c_str()) != 0) {
    failed = error_text("replace the old file", errno);
  }
  if (!failed.empty()) {
    ::unlink(temp.c_str());
    return failed;
  }
  // Make the rename itself durable.
  Fd dir_fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
  return {};
}

ReadStatus read_file(const std::string& file, off_t max_size, std::vector<std::uint8_t>& out,
                     std::string& why) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    why = error_text("open", errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the checks hold for the very file that is read even
  // if the path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) {
    why = error_text("stat", errno);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return ReadStatus::Failed;
  }
  if (st.st_size > max_size) {
    why = "far too large";
    return ReadStatus::Failed;
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = error_text("read", errno);
      return ReadStatus::Failed;
    }
    if (n == 0) break;  // shrank while we read: parse what is there
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return ReadStatus::Ok;
}

}  // namespace persist
