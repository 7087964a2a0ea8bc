// tessaro-server's --log-file: a client that makes the server write one line over and over
// (a guessing attack, a broken client) costs the file one line and a count, and the file is
// the rotated kind (checked in tests/engine_io/log_test.cpp). A real server process.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/temp_dir.h"

// Runs the real server as a child process and reads its log after it has gone. The child listens
// on port 0, so the test learns the port from the first line of its standard output, sent through
// a pipe. It then posts three runs of bad requests, stops the child with SIGTERM and compares the
// end of the log. The log is read only after waitpid, when no more can be written to it.
extern char** environ;

namespace {

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(ServerLogFile, ARepeatedLineIsWrittenOnceAndCounted) {
  test_support::TempDir dir("server-log");
  const std::string exe = TESSARO_SERVER_EXE;
  std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
  const auto log = dir.path / "server.log";
  std::vector<std::string> args = {exe,
                                   "--listen",
                                   "127.0.0.1:0",
                                   "--db",
                                   (dir.path / "s.db").string(),
                                   "--crest-dir",
                                   (dir.path / "crests").string(),
                                   "--log-file",
                                   log.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // posix_spawn finds the end of the list by this null; the pointers lead into args, which must
  // stay unchanged until the spawn.
  argv.push_back(nullptr);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // With the parent's write end open, fgets would wait forever if the child died without printing;
  // closed, it gets end of file and port stays 0.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char first[256] = {};
  int port = 0;
  std::cmatch m;
  if (fgets(first, sizeof first, f) && std::regex_search(first, m, std::regex(":([0-9]+)\\s*$")))
    port = std::stoi(m[1]);
  fclose(f);
  ASSERT_GT(port, 0) << first;

  httplib::Client c("127.0.0.1", port);
  for (int i = 0; i < 50; ++i) {
    auto r = c.Post("/tessaro/index.php",
                    httplib::Params{{"key", "user-data"}, {"value", "edit"}, {"data", "x"}});
    ASSERT_TRUE(r);
  }
  // A different line ends the first run: 50 edits become one line and a count of 49.
  auto r = c.Post("/tessaro/index.php",
                  httplib::Params{{"key", "user-data"}, {"value", "load"}, {"data", "x"}});
  ASSERT_TRUE(r);
  for (int i = 0; i < 3; ++i) {
    auto again = c.Post("/tessaro/index.php",
                        httplib::Params{{"key", "user-data"}, {"value", "edit"}, {"data", "x"}});
    ASSERT_TRUE(again);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const auto lines = lines_of(log);
  // Five lines of requests and the "listening on" line before them; with fewer, the indexes from
  // the end below would be out of range.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_NE(lines[lines.size() - 6].find("listening on"), std::string::npos);
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"user-data edit: error 4", "\u2026 repeated 49 times",
                                            "user-data load: error 4", "user-data edit: error 4",
                                            "\u2026 repeated 2 times"}));
}

}  // namespace
