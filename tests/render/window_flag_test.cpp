// The --window flag: what it accepts, and real game runs whose window (and so its
// screenshot) has the size asked for, over a remembered size too, or the remembered size
// when none is asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/support/game_flags.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::parse_flags;

TEST(WindowFlag, TakesWidthByHeightAndRefusesAnythingElse) {
  std::string error;
  auto defaults = parse_flags({}, &error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->window_width, 540);
  EXPECT_EQ(defaults->window_height, 960);
  EXPECT_FALSE(defaults->window_given);
  auto o = parse_flags({"--window", "720x1280"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->window_width, 720);
  EXPECT_EQ(o->window_height, 1280);
  EXPECT_TRUE(o->window_given);
  for (const char* bad : {"720", "x1280", "720x", "0x100", "-5x100", "720x1280x3", "1e3x100",
                          "99999x100", "720 x1280", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_flags({"--window", bad}, &error));
    EXPECT_NE(error.find("--window"), std::string::npos) << error;
  }
  EXPECT_FALSE(parse_flags({"--window"}, &error));
  EXPECT_NE(app::usage().find("--window WxH"), std::string::npos);
}

// Width and height of a PNG file, from its header.
std::pair<int, int> png_size(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
  auto be = [&](int at) {
    return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
  };
  return {be(16), be(20)};
}

// Runs the game for a moment in `dir` with `flags` under SDL's dummy video driver (a real
// window surface without a display) and returns the size of its screenshot.
std::pair<int, int> run_and_shoot(const std::filesystem::path& dir, const std::string& flags) {
  const std::filesystem::path game = TESSARO_GAME;
  EXPECT_TRUE(std::filesystem::exists(game)) << game;
  std::ofstream(dir / "s.tess") << "wait 0.2\n";
  const auto shot = dir / "shot.png";
  std::filesystem::remove(shot);
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + game.string() +
                          "' --scene MainMenu " + flags + " --data-dir '" + dir.string() +
                          "' --script '" + (dir / "s.tess").string() + "' --screenshot '" +
                          shot.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return png_size(shot);
}

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WindowFlag, TheGamesWindowOpensAtTheSizeAsked) {
  test_support::TempDir dir("window-flag");
  EXPECT_EQ(run_and_shoot(dir.path, "--window 720x1280"), (std::pair<int, int>{720, 1280}));
}

TEST(WindowFlag, TheSizeAskedWinsOverTheRememberedOneForItsRunOnly) {
  test_support::TempDir dir("window-flag-remembered");
  const std::string remembered = R"({"x": 0, "y": 0, "w": 600, "h": 700, "fullscreen": false})";
  std::ofstream(dir.path / "window.json") << remembered;
  EXPECT_EQ(run_and_shoot(dir.path, "--window 720x1280"), (std::pair<int, int>{720, 1280}));
  EXPECT_EQ(read_all(dir.path / "window.json"), remembered);
  // Without the flag, the remembered size is the window's.
  EXPECT_EQ(run_and_shoot(dir.path, ""), (std::pair<int, int>{600, 700}));
}

}  // namespace
