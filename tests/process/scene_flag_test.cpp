// A scene opened directly (--scene) skips the start-up flow that loads the player's record:
// it must load the stored record first, or save nothing, never write a new player's progress
// over what the server stores. Real game processes, headless, on their embedded server.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persist/file_management.h"
#include "persist/json_handler.h"
#include "persist/progress_record.h"
#include "state/exchange.h"
#include "tests/support/server_player.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using persist::ProgressRecord;
using state::Exchange;

// The game run to its end: its exit status and what it printed.
std::pair<int, std::string> run_game(const std::vector<std::string>& args) {
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" TESSARO_GAME "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[1024];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class SceneFlag : public ::testing::Test {
 protected:
  // A returning player on the data directory: 100 coins, level 1 solved, its account and
  // settings in the settings file, its record in the embedded server's database.
  void SetUp() override {
    fs::permissions(dir.path, fs::perms::owner_all);
    state::reset_exchange();
    {
      test_support::LoopbackServer srv(test_support::server_settings(dir.path));
      ASSERT_TRUE(srv.ok());
      ASSERT_TRUE(test_support::register_player(srv.port(), "dev@example.org"));
      stored.coins = stored.total_coins = 100;
      stored.level_status[0] = 2;
      stored.to_exchange();
      ASSERT_EQ(test_support::post_index(srv.port(), "user-data", "edit", persist::save_data())
                    .value("error", ""),
                "0");
      srv.stop();
    }
    Exchange::email = "dev@example.org";
    Exchange::lang = "en";
    Exchange::npa = "0";
    persist::FileManagement::path = (dir.path / "tessaro.vbk").string();
    persist::FileManagement::SaveData();
    id = Exchange::id;
    token = Exchange::token;
  }
  void TearDown() override {
    persist::FileManagement::path.clear();
    state::reset_exchange();
  }

  std::string script(const std::string& text) {
    const fs::path p = dir.path / "run.tess";
    std::ofstream(p) << text;
    return p.string();
  }
  // What the server stores now.
  ProgressRecord on_server() {
    test_support::LoopbackServer srv(test_support::server_settings(dir.path));
    EXPECT_TRUE(srv.ok());
    const auto reply = test_support::post_index(
        srv.port(), "user-data", "load",
        "id=>" + std::to_string(id) + Exchange::delimiter + "token=>" + token);
    const auto r = ProgressRecord::from_reply(reply, ProgressRecord{});
    EXPECT_TRUE(r) << reply.dump().substr(0, 200);
    srv.stop();
    return r.value_or(ProgressRecord{});
  }

  test_support::TempDir dir{"scene-flag"};
  ProgressRecord stored;
  int id = 0;
  std::string token;
};

TEST_F(SceneFlag, TheHelpSaysWhatADirectlyOpenedSceneDoesWithTheRecord) {
  const auto [rc, out] = run_game({"--help"});
  EXPECT_EQ(rc, 0);
  EXPECT_NE(out.find("--scene NAME"), std::string::npos) << out;
  EXPECT_NE(out.find("progress is loaded first"), std::string::npos) << out;
  EXPECT_NE(out.find("run saves nothing"), std::string::npos) << out;
}

// Level 6 opened directly shows the stored balance; the letter typed is saved on top of the
// stored record, which keeps its coins and its solved level.
TEST_F(SceneFlag, ALevelOpenedDirectlyPlaysAndSavesTheStoredRecord) {
  const auto [rc, out] = run_game({"--headless", "--data-dir", dir.path.string(), "--scene",
                                   "Level", "--level", "5", "--script",
                                   script("wait 3\n"
                                          "expect-visible sol1\n"
                                          "expect-text total_coins 100\n"
                                          "key m\n"
                                          "wait 1\n"
                                          "expect-log the stored progress is loaded\n")});
  ASSERT_EQ(rc, 0) << out;
  const ProgressRecord now = on_server();
  EXPECT_EQ(now.coins, 100);
  EXPECT_EQ(now.total_coins, 100);
  EXPECT_EQ(now.level_status[0], 2);
  EXPECT_EQ(now.level_text[5].substr(0, 1), "M") << now.level_text[5];
}

// When the record cannot be loaded, the scene still plays, but every save fails at once
// without being sent or kept: the stored record is what it was.
TEST_F(SceneFlag, WithoutTheStoredRecordTheRunSavesNothing) {
  const auto [rc, out] = run_game(
      {"--headless", "--data-dir", dir.path.string(), "--scene", "Level", "--level", "5",
       "--data-url", "http://127.0.0.1:9", "--script",
       script("wait 3\n"
              "expect-visible sol1\n"
              "expect-text total_coins 50\n"
              "key m\n"
              "wait 2\n"
              "expect-log progress not saved: this run does not hold the stored record\n")});
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("--scene Level: the stored progress could not be loaded ("), std::string::npos)
      << out;
  EXPECT_NE(out.find("); this run saves nothing"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir.path / "tessaro.pending"));
  EXPECT_EQ(on_server(), stored);
}

}  // namespace
