// A player made of code: plays levels through the real UI of a running game (taps on the
// on-screen keys and buttons, hit-tested like a mouse click), from the start-up scene on.
// It answers the consent and language questions, opens level selection, solves the first
// open level, closes the completion panel, unlocks the next group when coins allow and
// watches a rewarded video now and then. One line per solved level goes to `out`.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace engine {
class App;
class Driver;
}  // namespace engine

namespace app {

struct AutoplayOptions {
  int levels = 1;              // levels to solve in this run
  int video_every = 10;        // watch a rewarded video after every n-th solved level (0: never)
  double stall_seconds = 600;  // game time without a solved level before giving up
};

class Autoplay {
 public:
  Autoplay(engine::App& app, AutoplayOptions options, std::ostream& out);

  // Plays until `levels` levels more are solved, every level is solved, or the game stalls
  // or quits. 0 on success, 1 with a line saying where it stuck.
  int run();

  int solved_in_run() const { return solved_; }

 private:
  void step();
  void on_start_up(engine::Driver& d);
  void on_main_menu(engine::Driver& d);
  void on_levels(engine::Driver& d);
  void on_level(engine::Driver& d);
  void on_team_screen(engine::Driver& d);
  bool watch_video(engine::Driver& d);
  bool tap_if_visible(engine::Driver& d, const std::string& name);
  bool shown(engine::Driver& d, const std::string& name) const;
  void report_solved(int index);

  engine::App& app_;
  AutoplayOptions options_;
  std::ostream& out_;
  int solved_ = 0;
  int target_ = 0;
  int typed_level_ = -1;  // the level whose answer was typed last
  bool video_due_ = false;
  double game_time_ = 0;
  double last_progress_ = 0;
  std::string stuck_;
  std::chrono::steady_clock::time_point wall_start_;
  double rss_at_menu_mib_ = 0;
};

// Resident memory of this process in MiB (0 where it cannot be read).
double resident_mib();

}  // namespace app
