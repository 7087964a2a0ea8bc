// The seeded random player: from a first start it plays the whole game the way a careless
// player would (taps on whatever visible object takes clicks, through the real hit-testing;
// random keys, back keys, waits, second taps in the same frame, presses let go elsewhere)
// against the reference server over loopback HTTP, with save, load and crest failures
// injected at random through fault proxies. After every action it checks what must always
// hold; on failure it reports the seed and the actions so far as a script that replay()
// runs again.
//
// Lifetime: one player per run; it owns the server, the proxies, the game and a temporary
// data directory, and removes them when it ends. Main thread only (the server and the
// proxies serve on their own threads).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace random_player {

struct Failure {
  std::string what;    // the invariant that broke, with what was found
  std::string script;  // the actions that led there, one a line, replayable
  std::uint64_t seed = 0;
  long action = 0;
};

struct Stats {
  long actions = 0;
  long way_home_runs = 0;
  long restarts = 0;
  long faults_armed = 0;
  long solved = 0;
  long scenes_seen = 0;
};

class Player {
 public:
  explicit Player(std::uint64_t seed);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Runs `actions` random actions (the way back to the main menu is tried every so often and
  // at the end); the first broken invariant ends the run.
  std::optional<Failure> run(long actions);
  // Runs a script written by a failure (same seed for the faults' and the keys' choices).
  std::optional<Failure> replay(const std::string& script);

  const Stats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

}  // namespace random_player
