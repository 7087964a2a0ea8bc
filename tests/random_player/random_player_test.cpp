// The seeded random player in the test command: a few seeds of a few hundred actions each.
// Environment for longer runs and replays:
//   TESSARO_RANDOM_PLAYER_ACTIONS  actions per seed (default 500)
//   TESSARO_RANDOM_PLAYER_SEEDS    number of seeds (default 3)
//   TESSARO_RANDOM_PLAYER_SEED     the first seed (default 1)
//   TESSARO_RANDOM_PLAYER_REPLAY   a script file written by a failure: runs only that
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/random_player/random_player.h"

namespace {

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return *end || n < 0 ? fallback : n;
}

void report(const random_player::Failure& f) {
  const std::string file = "random_player_seed_" + std::to_string(f.seed) + ".script";
  std::ofstream(file) << f.script;
  ADD_FAILURE() << "seed " << f.seed << ", action " << f.action << ": " << f.what
                << "\nreplay: TESSARO_RANDOM_PLAYER_SEED=" << f.seed
                << " TESSARO_RANDOM_PLAYER_REPLAY=" << file << "\n"
                << f.script;
}

TEST(RandomPlayer, InvariantsHoldForEverySeed) {
  const long actions = env_number("TESSARO_RANDOM_PLAYER_ACTIONS", 500);
  const long seeds = env_number("TESSARO_RANDOM_PLAYER_SEEDS", 3);
  const long first = env_number("TESSARO_RANDOM_PLAYER_SEED", 1);
  if (const char* replay = std::getenv("TESSARO_RANDOM_PLAYER_REPLAY"); replay && *replay) {
    std::ifstream in(replay);
    ASSERT_TRUE(in) << "cannot read " << replay;
    std::stringstream script;
    script << in.rdbuf();
    random_player::Player p(static_cast<std::uint64_t>(first));
    if (auto f = p.replay(script.str())) report(*f);
    return;
  }
  long total = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long s = first; s < first + seeds; ++s) {
    random_player::Player p(static_cast<std::uint64_t>(s));
    const auto f = p.run(actions);
    const auto& st = p.stats();
    total += st.actions;
    std::cout << "seed " << s << ": " << st.actions << " actions, " << st.solved << " solved, "
              << st.scenes_seen << " scenes, " << st.restarts << " restarts, " << st.faults_armed
              << " faults armed, " << st.way_home_runs << " ways home" << std::endl;
    if (f) {
      report(*f);
      return;
    }
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "random player: " << total << " actions in " << secs << " s ("
            << (secs > 0 ? total / secs : 0) << " actions/s)" << std::endl;
}

}  // namespace
