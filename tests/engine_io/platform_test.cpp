// The platform's URL opener runs as a child process and must not stay a zombie; the sprite
// cache must let go of sprites nobody shows once they pass their budget.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform.h"
#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

TEST(PlatformTest, UrlOpenersThatEndAreReaped) {
  const fs::path bin = fs::temp_directory_path() / ("tessaro-opener-" + std::to_string(getpid()));
  fs::create_directories(bin);
  const fs::path opener = bin / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
  fs::permissions(opener, fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);

  engine::Platform platform(false);
  platform.open_url("https://example.org/a");
  platform.open_url("https://example.org/b");
  // Frames go on while the openers end; each one's reap collects what has ended.
  for (int i = 0; i < 200; ++i) {
    platform.reap_children();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // No child is left to wait for: neither running nor a zombie.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  setenv("PATH", old_path.c_str(), 1);
  fs::remove_all(bin);
}

TEST(SpriteCache, TrimDropsOnlyUnheldSpritesAndOnlyPastTheBudget) {
  engine::Resources res;
  auto held = res.sprite("texture/coin");
  auto dropped = res.sprite("texture/lock");
  ASSERT_TRUE(held && dropped) << "generated art missing";
  dropped.reset();
  res.trim(std::size_t{1} << 30);  // within the budget: everything stays
  EXPECT_EQ(res.cached(), 2u);
  res.trim(0);  // over it: only what nobody holds goes
  EXPECT_EQ(res.cached(), 1u);
  EXPECT_EQ(res.sprite("texture/coin"), held);
}

}  // namespace
