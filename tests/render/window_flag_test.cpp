// The --window flag: what it accepts, and a real game run whose window (and so its
// screenshot) has the size asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/support/temp_dir.h"

namespace {

std::optional<app::Options> parse(std::vector<std::string> args, std::string* error) {
  args.insert(args.begin(), "tessaro");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return app::parse_options(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(WindowFlag, TakesWidthByHeightAndRefusesAnythingElse) {
  std::string error;
  auto defaults = parse({}, &error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->window_width, 540);
  EXPECT_EQ(defaults->window_height, 960);
  auto o = parse({"--window", "720x1280"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->window_width, 720);
  EXPECT_EQ(o->window_height, 1280);
  for (const char* bad : {"720", "x1280", "720x", "0x100", "-5x100", "720x1280x3", "1e3x100",
                          "99999x100", "720 x1280", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse({"--window", bad}, &error));
    EXPECT_NE(error.find("--window"), std::string::npos) << error;
  }
  EXPECT_FALSE(parse({"--window"}, &error));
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

TEST(WindowFlag, TheGamesWindowOpensAtTheSizeAsked) {
  const std::filesystem::path game = TESSARO_GAME;
  ASSERT_TRUE(std::filesystem::exists(game)) << game;
  test_support::TempDir dir("window-flag");
  std::ofstream(dir.path / "s.tess") << "wait 0.2\n";
  const auto shot = dir.path / "shot.png";
  // SDL's dummy video driver: a real window surface without a display.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + game.string() +
                          "' --scene MainMenu --window 720x1280 --data-dir '" + dir.path.string() +
                          "' --script '" + (dir.path / "s.tess").string() + "' --screenshot '" +
                          shot.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(png_size(shot), (std::pair<int, int>{720, 1280}));
}

}  // namespace
