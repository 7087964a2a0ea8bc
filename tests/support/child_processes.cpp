/*
 * Starts helper programs, finds out when and where they can be reached, and stops them when their
 * owner is destroyed. Both classes go through spawn and stop_child, which treat a pid of -1 as no
 * child. The server chooses its own port, so its constructor reads that from the child's first
 * output line through a pipe. Nginx must be told its port, so its constructor writes one into a
 * configuration file before the start and then polls until a request is answered.
 */
#include "tests/support/child_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <thread>
#include <utility>

#include <httplib.h>

#include "tests/support/free_port.h"

extern char** environ;

namespace test_support {

pid_t spawn(const std::vector<std::string>& args, int out_fd) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which outlive the call; posix_spawn does not modify
  // them despite the non-const type.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The duplicate does not inherit close-on-exec, so the child keeps its stdout even when out_fd
  // itself closes on exec.
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // The path is used as given, without a search through PATH, and args must not be empty.
  if (posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

void stop_child(pid_t& pid, int sig) {
  // kill with 0 or a negative pid would signal whole groups of processes. The check also makes a
  // second stop harmless, as when kill() is followed by the destructor.
  if (pid <= 0) return;
  ::kill(pid, sig);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  int out[2];
  // The read end closes on exec: the child keeps only its stdout.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = spawn(args, out[1]);
  // While the parent holds a write end, fgets would never see the end of the pipe if the child
  // exits without a word.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[256] = {};
  if (f && fgets(line, sizeof line, f)) {
    std::cmatch m;
    if (std::regex_search(line, m, std::regex(":([0-9]+)\\s*$"))) port_ = std::stoi(m[1]);
  }
  if (f) fclose(f);
}

ServerProcess::ServerProcess(const std::filesystem::path& dir, const std::string& db)
    : ServerProcess({TESSARO_SERVER_EXE, "--listen", "127.0.0.1:0", "--db", db, "--crest-dir",
                     (dir / "crests").string(), "--outbox", (dir / "outbox").string(),
                     "--games-secret-file", (dir / "secret").string(), "--trusted-proxy",
                     "127.0.0.1"}) {}

ServerProcess::~ServerProcess() {
  stop_child(pid_, SIGTERM);
}

Nginx::Nginx(const std::filesystem::path& dir, const std::vector<int>& ports)
    : dir_(dir / "nginx") {
  std::filesystem::create_directories(dir_);
  const std::string source = TESSARO_SOURCE_DIR;
  std::ifstream in(source + "/deploy/nginx/test.conf.in");
  std::string conf((std::istreambuf_iterator<char>(in)), {});
  std::string servers;
  for (int p : ports)
    servers += "        server 127.0.0.1:" + std::to_string(p) + " max_fails=1 fail_timeout=5s;\n";
  port_ = free_port();
  // Each placeholder is replaced until none is left, so a value must not contain its own key or
  // the loop would not end.
  for (auto [key, value] : {std::pair<std::string, std::string>{"@DIR@", dir_.string()},
                            {"@PORT@", std::to_string(port_)},
                            {"@SERVERS@", servers},
                            {"@SOURCE@", source}})
    for (auto at = conf.find(key); at != std::string::npos; at = conf.find(key))
      conf.replace(at, key.size(), value);
  std::ofstream(dir_ / "nginx.conf") << conf;
  pid_ = spawn({"/usr/sbin/nginx", "-p", dir_.string(), "-c", (dir_ / "nginx.conf").string(), "-e",
                (dir_ / "error.log").string()},
               -1);
  // Ready once it answers (bounded).
  for (int i = 0; i < 200 && !ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

Nginx::~Nginx() {
  stop_child(pid_, SIGTERM);
}

std::string Nginx::errors() const {
  std::ifstream in(dir_ / "error.log");
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool Nginx::ready() const {
  httplib::Client c("127.0.0.1", port_);
  c.set_connection_timeout(0, 200'000);
  // Any HTTP response counts as ready, an error status too; only a failed request gives false.
  return static_cast<bool>(c.Get("/"));
}

}  // namespace test_support
