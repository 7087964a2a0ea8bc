#include "app/autoplay.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <thread>

#include <unistd.h>

#include "engine/app.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "state/box_rows.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "state/team.h"

namespace app {
namespace {

constexpr int kPage = 24;
constexpr int kGroupSize = 50;
constexpr int kGroupPrices[] = {1000, 1200, 1300, 1500, 1700, 1800, 2000};

int solved_count() {
  return static_cast<int>(
      std::count(state::Exchange::level_status.begin(), state::Exchange::level_status.end(), 2));
}

int first_with_status(int status) {
  for (int i = 0; i < state::kLevels; ++i) {
    if (state::Exchange::level_status[i] == status) return i;
  }
  return -1;
}

// The price of the group that level selection offers: the first whose first level is locked.
int offered_price() {
  for (int g = 0; g < 7; ++g) {
    if (state::Exchange::level_status[(g + 1) * kGroupSize] == 0) return kGroupPrices[g];
  }
  return 0;
}

}  // namespace

Autoplay::Autoplay(engine::App& app, AutoplayOptions options, std::ostream& out)
    : app_(app), options_(options), out_(out) {}

// Resident set size of this process, from /proc (0 where it cannot be read).
double resident_mib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

int Autoplay::run() {
  wall_start_ = std::chrono::steady_clock::now();
  target_ = std::min(options_.levels, state::kLevels - solved_count());
  // A few frames for the first scene to open and to learn where the game stands.
  engine::Driver d(app_);
  d.frames(2);
  target_ = std::min(options_.levels, state::kLevels - solved_count());
  while (solved_ < target_) {
    if (app_.quit_requested()) {
      out_ << "autoplay: the game quit after " << solved_ << " levels\n";
      return 1;
    }
    if (game_time_ - last_progress_ > options_.stall_seconds) {
      out_ << "autoplay: stuck in scene "
           << (app_.scene() ? app_.scene()->name() : std::string("(none)"))
           << (stuck_.empty() ? "" : ": " + stuck_) << "\n";
      return 1;
    }
    step();
  }
  // The last save must reach the server before the caller stops the game: run frames in
  // real time until nothing is waiting any more (at most 10 s).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    d.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while ((state::JsonHandler::saving || app_.http().transport().in_flight() > 0) &&
           std::chrono::steady_clock::now() < deadline);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
  out_ << "autoplay: " << solved_count() << "/" << state::kLevels << " solved, "
       << state::Exchange::coins << " coins, " << state::Exchange::videoads_counter
       << " videos; game time " << std::fixed << std::setprecision(1) << app_.ctx().time.time
       << " s, wall time " << wall << " s; resident memory " << rss_at_menu_mib_
       << " MiB at the first menu, " << resident_mib() << " MiB at the end\n";
  return 0;
}

void Autoplay::step() {
  engine::Driver d(app_);
  const std::string scene = app_.scene() ? app_.scene()->name() : "";
  // An interstitial ad covers the screen until it is closed.
  if (tap_if_visible(d, "ads_interstitial_close")) {
    d.advance(0.1);
    game_time_ += 0.1;
    return;
  }
  if (!state::FadeManager::isInTransition) {
    if (scene == "LoadingData")
      on_start_up(d);
    else if (scene == "MainMenu")
      on_main_menu(d);
    else if (scene == "Levels")
      on_levels(d);
    else if (scene == "Level")
      on_level(d);
    else if (scene == "LevelCompleted")
      on_team_screen(d);
    else if (scene == "Settings")
      tap_if_visible(d, "back_button");
  }
  const double dt = 0.1;
  d.advance(dt);
  game_time_ += dt;
}

bool Autoplay::shown(engine::Driver& d, const std::string& name) const {
  return d.object(name) != nullptr && d.expect_visible(name).ok;
}

bool Autoplay::tap_if_visible(engine::Driver& d, const std::string& name) {
  if (!shown(d, name)) return false;
  const engine::Check c = d.tap(name);
  if (!c.ok) stuck_ = "tap " + name + ": " + c.message;
  return c.ok;
}

void Autoplay::on_start_up(engine::Driver& d) {
  // Consent first, then a language; the sign-in and the account flow run by themselves.
  if (tap_if_visible(d, "policy_accept_en")) return;
  if (tap_if_visible(d, "allow_en")) return;
  if (shown(d, "languages") && tap_if_visible(d, "en")) return;
  stuck_ = "waiting for the account flow";
  if (shown(d, "text_message") && d.text_of("text_message"))
    stuck_ += " (\"" + *d.text_of("text_message") + "\")";
}

void Autoplay::on_main_menu(engine::Driver& d) {
  if (rss_at_menu_mib_ == 0) rss_at_menu_mib_ = resident_mib();
  // An update offer is answered with "not now".
  if (shown(d, "update_container") &&
      (tap_if_visible(d, "not_download_en") || tap_if_visible(d, "not_download_it")))
    return;
  if (tap_if_visible(d, "levels_button")) return;
  stuck_ = "levels_button not reachable";
}

void Autoplay::on_levels(engine::Driver& d) {
  // The unlock dialog, when open, is answered first.
  if (shown(d, "message")) {
    if (shown(d, "proceed_button")) {
      tap_if_visible(d, "proceed_button");
      return;
    }
    if (shown(d, "button_unlock")) {
      if (state::Exchange::coins >= offered_price())
        tap_if_visible(d, "button_unlock");
      else
        tap_if_visible(d, "button_no");
    }
    return;  // saving: the data sync shows the progress
  }
  int target = first_with_status(1);
  if (target < 0) {
    target = first_with_status(0);
    if (target < 0) return;
    if (state::Exchange::coins < offered_price()) {
      stuck_ = "not enough coins to unlock the next group";
      return;
    }
  }
  const int page_start = state::Exchange::counter_levels - 1;  // index of button 1
  if (target < page_start) {
    tap_if_visible(d, "left_button");
    return;
  }
  if (target >= page_start + kPage) {
    tap_if_visible(d, "right_button");
    return;
  }
  const int button = target - page_start + 1;
  tap_if_visible(d, "level_" + std::to_string(button));
}

void Autoplay::on_level(engine::Driver& d) {
  const int level = state::Exchange::current_level;
  if (level < 0 || level >= state::kLevels) return;

  // The completion panel: now and then the extra-coins video, then back to the levels.
  if (shown(d, "close_level")) {
    if (state::Exchange::level_status[level] == 2 && typed_level_ == level) {
      report_solved(level);
      typed_level_ = -1;
      video_due_ = options_.video_every > 0 && solved_ % options_.video_every == 0;
    }
    if (video_due_ && shown(d, "video_extra")) {
      video_due_ = false;
      watch_video(d);
      return;
    }
    tap_if_visible(d, "close_level");
    return;
  }
  // A failed save leaves a "Continue" button; the progress is kept in memory.
  if (tap_if_visible(d, "proceed_button")) return;
  if (!shown(d, "sol1") || shown(d, "dialog") || shown(d, "video_dialog")) return;
  if (state::Exchange::level_status[level] == 2) return;  // solved: the panel is coming

  // Type the letters of the empty boxes in order; boxes follow the name's characters.
  const std::string& name = state::Team::teams[static_cast<std::size_t>(level)][state::kShortName];
  const std::vector<std::string> rows = state::build_text_rows(name);
  int slot = 0;
  std::vector<std::pair<std::string, char>> empty;  // box, its letter
  std::vector<std::string> wrong;
  for (const std::string& row : rows) {
    for (char c : row) {
      ++slot;
      if (c == ' ') continue;
      const std::string box = "sol" + std::to_string(slot);
      const auto shown_text = d.text_of(box);
      if (!shown_text) continue;
      if (*shown_text == "_") {
        empty.emplace_back(box, c);
      } else if (std::isalpha(static_cast<unsigned char>(c)) &&
                 std::toupper(static_cast<unsigned char>((*shown_text)[0])) !=
                     std::toupper(static_cast<unsigned char>(c))) {
        wrong.push_back(box);
      }
    }
  }
  typed_level_ = level;
  if (!wrong.empty()) {
    // A stored wrong letter: a click on its box clears it.
    tap_if_visible(d, wrong.front());
    return;
  }
  for (const auto& [box, c] : empty) {
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    const std::string key(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (!tap_if_visible(d, key)) return;
    d.frames(1);
  }
}

void Autoplay::on_team_screen(engine::Driver& d) {
  tap_if_visible(d, "back_levels");
}

bool Autoplay::watch_video(engine::Driver& d) {
  const int before = state::Exchange::videoads_counter;
  if (!tap_if_visible(d, "video_extra")) return false;
  // The video plays to its end (closing it early would pay nothing), then it is closed.
  for (int i = 0; i < 1200 && state::Exchange::videoads_counter == before; ++i) {
    d.advance(0.1);
    game_time_ += 0.1;
  }
  tap_if_visible(d, "ads_video_close");
  return state::Exchange::videoads_counter > before;
}

void Autoplay::report_solved(int index) {
  ++solved_;
  last_progress_ = game_time_;
  stuck_.clear();
  out_ << "level " << std::setw(3) << index + 1 << "  "
       << state::Team::teams[static_cast<std::size_t>(index)][state::kShortName] << "  coins "
       << state::Exchange::coins << "  solved " << solved_count() << "/" << state::kLevels
       << "  rss " << std::fixed << std::setprecision(1) << resident_mib() << " MiB\n";
  out_.flush();
}

}  // namespace app
