// Platform services for the game: opening a URL, quitting, the system language, the app's
// version, a frame-rate request, random numbers, the local date and time (injectable for
// tests), and "is this app installed" (answered from configuration on the desktop).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {

class Platform {
 public:
  explicit Platform(bool headless) : headless_(headless), rng_(std::random_device{}()) {}

  // Opens the link in the desktop's browser (xdg-open, no shell); logged in headless mode.
  void open_url(const std::string& url);
  // Collects the URL openers that have ended, so none stays a zombie. Called every frame.
  void reap_children();
  void quit() {
    quit_requested_ = true;
    ++quit_requests_;
  }
  bool quit_requested() const { return quit_requested_; }
  // How often the game asked to quit (a screen must ask once, however long a key is held).
  int quit_requests() const { return quit_requests_; }

  // Two-letter language code from LC_ALL, LC_MESSAGES or LANG ("it_IT.UTF-8" -> "it");
  // "en" when none is set.
  static std::string system_language();
  static std::string app_version();

  void set_frame_rate(int fps) { frame_rate_ = fps; }
  int frame_rate() const { return frame_rate_; }

  // Uniform integer in [lo, hi].
  int random_int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  void seed(std::uint32_t s) { rng_.seed(s); }

  std::chrono::local_seconds now_local() const;
  void set_now(std::function<std::chrono::local_seconds()> f) { now_ = std::move(f); }

  void set_installed_answer(bool installed) { installed_ = installed; }
  bool is_app_installed(const std::string& package) const;

  bool headless() const { return headless_; }

 private:
  bool headless_;
  bool quit_requested_ = false;
  int quit_requests_ = 0;
  int frame_rate_ = 60;
  std::mt19937 rng_;
  std::function<std::chrono::local_seconds()> now_;
  bool installed_ = false;
  std::vector<int> children_;  // URL openers not yet reaped
};

}  // namespace engine
