// The game killed with SIGKILL in the middle of play, with its embedded server inside it:
// the server's database must still open and hold every level it had stored, the settings
// file must still read, and a restart must go on from the stored progress with the same
// account.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths.h"
#include "persist/file_management.h"
#include "state/exchange.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// Starts the game playing `levels` levels, its stdout readable line by line.
GameRun start_game(const fs::path& dir, int levels) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    const std::string n = std::to_string(levels), d = dir.string();
    execl(TESSARO_GAME, TESSARO_GAME, "--headless", "--autoplay", n.c_str(), "--data-dir",
          d.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return {pid, fdopen(fds[0], "r")};
}

std::vector<std::string> read_lines(FILE* f, std::size_t stop_after_levels) {
  std::vector<std::string> lines;
  std::size_t levels = 0;
  char buf[512];
  while (fgets(buf, sizeof buf, f)) {
    lines.emplace_back(buf);
    if (lines.back().rfind("level ", 0) == 0 && ++levels == stop_after_levels) break;
  }
  return lines;
}

// Levels stored as solved for the only account of the server's database.
int stored_solved(const fs::path& db_file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  int solved = -1;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT level_status FROM records", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const std::string status(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    solved = static_cast<int>(std::count(status.begin(), status.end(), '2'));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return solved;
}

int count_levels(const std::vector<std::string>& lines) {
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("level ", 0) == 0; }));
}

TEST(KilledGame, RestartGoesOnFromWhatTheServerStored) {
  const fs::path dir = fs::temp_directory_path() / ("tessaro-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  GameRun first = start_game(dir, 40);
  ASSERT_GT(first.pid, 0);
  const auto before = read_lines(first.out, 8);
  kill(first.pid, SIGKILL);
  int status = 0;
  waitpid(first.pid, &status, 0);
  fclose(first.out);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";
  const int reported = count_levels(before);
  ASSERT_EQ(reported, 8);

  // A level is reported when its completion panel shows; its save may still have been on
  // the way, so the server holds at least the levels before it.
  const int stored = stored_solved(dir / "server.db");
  EXPECT_GE(stored, reported - 1);
  EXPECT_LE(stored, reported);

  engine::Paths::set_data_dir(dir);
  state::reset_exchange();
  persist::FileManagement::LoadData();
  EXPECT_FALSE(state::Exchange::email.empty()) << "the settings file lost the account";
  EXPECT_FALSE(state::Exchange::token.empty());
  EXPECT_EQ(state::Exchange::lang, "en");

  GameRun second = start_game(dir, 1);
  ASSERT_GT(second.pid, 0);
  const auto after = read_lines(second.out, 1000);
  waitpid(second.pid, &status, 0);
  fclose(second.out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(count_levels(after), 1);
  const std::string expected =
      "level " + std::string(stored + 1 < 10 ? "  " : " ") + std::to_string(stored + 1) + "  ";
  const auto level_line = std::find_if(
      after.begin(), after.end(), [](const std::string& l) { return l.rfind("level ", 0) == 0; });
  ASSERT_NE(level_line, after.end());
  EXPECT_EQ(level_line->rfind(expected, 0), 0u) << *level_line;
  EXPECT_EQ(stored_solved(dir / "server.db"), stored + 1);
  fs::remove_all(dir);
}

}  // namespace
