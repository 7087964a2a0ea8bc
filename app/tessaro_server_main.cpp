// tessaro-server: the reference server standalone. Reads its settings (app/server_options.h),
// serves until SIGINT or SIGTERM, then stops cleanly.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "app/server_options.h"
#include "common/log_file.h"
#include "server/server.h"

namespace {

constexpr const char* kDefaultConfig = "/etc/tessaro/server.conf";

// The log lines of every server thread, folded and written under one lock, to `file` (rotated)
// or else to stderr.
struct ServerLog {
  std::mutex mutex;
  common::RepeatFolder folder;
  common::RotatingFile file;
  bool to_file = false;

  void write(const std::string& line) {
    std::lock_guard lock(mutex);
    for (const std::string& l : folder.feed(line)) emit(l);
  }
  void flush() {
    std::lock_guard lock(mutex);
    if (const std::string s = folder.flush(); !s.empty()) emit(s);
  }

 private:
  void emit(const std::string& l) {
    if (to_file) {
      file.write_line(l);
      return;
    }
    const std::string out = "tessaro-server: " + l + "\n";
    for (std::size_t at = 0; at < out.size();) {
      const ssize_t n = ::write(STDERR_FILENO, out.data() + at, out.size() - at);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) at += static_cast<std::size_t>(n);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  app::ServerOptionsFault fault;
  const auto options = app::parse_server_options(argc, argv, kDefaultConfig, &fault);
  if (!options) {
    std::cerr << "tessaro-server: " << fault.text << "\n";
    if (fault.usage) std::cerr << app::server_usage(kDefaultConfig);
    return 2;
  }
  if (options->help) {
    std::cout << app::server_usage(kDefaultConfig);
    return 0;
  }
  server::Settings settings = options->settings;
  const std::string& log_file = options->log_file;

  // Each connection takes a descriptor: use all the system allows this process.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Block the stop signals before any thread starts, then wait for one here.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  auto log = std::make_shared<ServerLog>();
  if (!log_file.empty()) {
    if (!log->file.open(log_file)) {
      std::cerr << "tessaro-server: cannot open the log file " << log_file << ": "
                << std::strerror(errno) << "\n";
      return 2;
    }
    log->to_file = true;
  }
  settings.log = [log](const std::string& line) { log->write(line); };

  server::Server srv(settings);
  if (!srv.start()) {
    log->flush();
    return 1;
  }
  std::cout << "tessaro-server listening on " << (settings.tls_cert.empty() ? "http" : "https")
            << "://" << settings.host << ":" << srv.port() << std::endl;
  int sig = 0;
  sigwait(&stop_signals, &sig);
  srv.stop();
  log->flush();
  return 0;
}
