// One game process per data directory, with real processes: a second start on a directory
// in use says so in one line and stops before its window, its server or its log; a lock
// left by a killed game never blocks the next start.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  pid_t pid = -1;
  FILE* err = nullptr;  // the child's stderr
};

// Starts the game with `args`, its stdout and stderr in one readable pipe.
GameRun start(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::vector<char*> argv{const_cast<char*>(TESSARO_GAME)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TESSARO_GAME, argv.data());
    _exit(127);
  }
  close(fds[1]);
  return {pid, fdopen(fds[0], "r")};
}

// Reads lines until one contains `text`; false at the end of the output.
bool wait_for_line(FILE* f, const std::string& text) {
  char buf[1024];
  while (fgets(buf, sizeof buf, f))
    if (std::string(buf).find(text) != std::string::npos) return true;
  return false;
}

// Runs the game to its end: its exit status and every line it printed.
std::pair<int, std::vector<std::string>> run(const std::vector<std::string>& args) {
  GameRun r = start(args);
  std::vector<std::string> lines;
  char buf[1024];
  while (fgets(buf, sizeof buf, r.err)) lines.emplace_back(buf);
  fclose(r.err);
  int status = 0;
  waitpid(r.pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), lines};
}

TEST(SingleInstance, ASecondGameOnTheSameDirectoryStopsAtOnceAndAStaleLockNeverBlocks) {
  test_support::TempDir dir("instance");
  const std::string d = dir.path.string();
  const fs::path script = dir.path / "short.tess";
  std::ofstream(script) << "frames 2\n";

  // The first game runs on until it is killed; its embedded server is up once it says so.
  GameRun first = start({"--headless", "--data-dir", d});
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(wait_for_line(first.err, "embedded server on"));

  // The second, headless or not, stops in one line, before any window, server or log line.
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--headless"}, std::vector<std::string>{"--window", "360x640"}}) {
    std::vector<std::string> args = mode;
    args.insert(args.end(), {"--data-dir", d, "--script", script.string()});
    const auto [rc, lines] = run(args);
    EXPECT_NE(rc, 0);
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + lines.back());
    EXPECT_EQ(lines[0], "tessaro: another game is running on the data directory " + d +
                            " (process " + std::to_string(first.pid) + ")\n");
  }
  // Neither second start got as far as its server.
  std::ifstream log(dir.path / "tessaro.log");
  int servers = 0;
  for (std::string l; std::getline(log, l);) servers += l.starts_with("embedded server on");
  EXPECT_EQ(servers, 1);

  // Killed outright, the first game leaves its lock file behind but not its lock.
  kill(first.pid, SIGKILL);
  int status = 0;
  waitpid(first.pid, &status, 0);
  fclose(first.err);
  ASSERT_TRUE(fs::exists(dir.path / "tessaro.lock"));
  const auto [rc, lines] = run({"--headless", "--data-dir", d, "--script", script.string()});
  EXPECT_EQ(rc, 0);
  for (const auto& l : lines) EXPECT_EQ(l.find("another game"), std::string::npos) << l;
}

}  // namespace
