// Resumes the routines of one scene once per frame, in start order. It reads the game
// clock once per frame (set_time) so every routine of a frame sees the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Behaviour;

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler() { clear(); }

  void set_time(double time, long frame) {
    time_ = time;
    frame_ = frame;
  }
  double time() const { return time_; }
  long frame() const { return frame_; }

  // Takes the routine over for `owner` and runs it up to its first wait.
  void start(Behaviour* owner, Routine routine);
  // Resumes every routine whose wait is over.
  void tick();
  // Stops (destroys) every routine that `owner` started.
  void stop_owner(const Behaviour* owner);
  void clear();
  std::size_t running() const;
  // The earliest game time at which a routine may resume (time() when one waits for the
  // next frame or a condition); nothing when no routine runs.
  std::optional<double> next_wake() const;

 private:
  struct Entry {
    Behaviour* owner;
    Routine routine;
  };
  std::vector<Entry> entries_;
  std::vector<Routine> stopped_;  // stopped during a pass; destroyed after it
  double time_ = 0;
  long frame_ = 0;
  bool ticking_ = false;
};

}  // namespace engine
