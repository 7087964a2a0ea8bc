// Programs a test or bench starts on loopback: tessaro-server on a free port, nginx with the
// project's proxy settings in front of some of them. Each child ends with its owner.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Starts args[0] with args; its stdout goes to out_fd (when >= 0), its stderr to /dev/null.
// -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& args, int out_fd);
// Sends sig and waits for the child; pid is -1 after.
void stop_child(pid_t& pid, int sig);

// A tessaro-server child that says on its first line where it listens (args[0] is the
// program; "--listen 127.0.0.1:0" among args gives it a free port).
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args);
  // The built tessaro-server on its shipped defaults and the database `db`, on a free port of
  // 127.0.0.1, with the crests, outbox and games secret in `dir`, behind a proxy on 127.0.0.1.
  ServerProcess(const std::filesystem::path& dir, const std::string& db);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  // -1 when it did not say where it listens.
  int port() const { return port_; }
  // -1 once it has been stopped.
  pid_t pid() const { return pid_; }
  // Sends sig and waits for the process to end.
  void kill(int sig) { stop_child(pid_, sig); }

 private:
  pid_t pid_ = -1;
  int port_ = -1;
};

// nginx with deploy/nginx/test.conf.in in front of `ports`, its files in dir/nginx; the
// constructor waits (bounded) until it answers.
class Nginx {
 public:
  Nginx(const std::filesystem::path& dir, const std::vector<int>& ports);
  ~Nginx();
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;
  int port() const { return port_; }
  std::string errors() const;
  bool ready() const;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = -1;
};

}  // namespace test_support
