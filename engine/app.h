// The game loop. App owns every engine service (input, HTTP, audio, resources, platform,
// scenes, renderer) and runs frames in the fixed order:
//   1) platform events and HTTP: clicks hit-tested and handled, keys and text recorded;
//   2) Update of every behaviour, in creation order;
//   3) routines whose wait is over resume, in start order;
//   4) a scene whose activation was allowed replaces the current one (Awake, Start);
//   5) render.
// Frame time is the measured delta capped at 1 s, or the fixed step of the test clock.
//
// A window's loop draws only changes: after a frame that presented nothing it waits for the
// next event, up to the next frame when something runs every frame (a routine waiting for
// a frame or a condition, a web request, a scene load) or else up to the next routine
// deadline (at most kIdleWait). On the fixed step, a frame with a web request in flight
// waits on the transport's sockets for at most its step, so a real server's reply takes as
// many frames as it would in play, and goes on as soon as a request finishes.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/gamepads.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/window_state.h"

namespace engine {

struct AppOptions {
  bool headless = true;
  double fixed_step = 1.0 / 60;  // used by the test clock; 0 = measured time
  // With a fixed step: while a web request is in flight, a frame waits up to its step in
  // real time for a request to finish, so a slow server's reply takes as many frames as it
  // would in play (scripted runs against a server). Off for tests that script their network.
  bool pace_network = false;
  // The window's size, position and fullscreen state are read from and kept in the data
  // directory (the game itself; tests keep their own window sizes).
  bool remember_window = false;
  int window_width = 540;
  int window_height = 960;
  // The size was asked for on the command line: it wins over the remembered size and
  // fullscreen state for this run, and is not remembered.
  bool window_size_given = false;
  std::vector<std::filesystem::path> scene_dirs;
  // Scene layouts are read inside the frame instead of on a loader thread (a page without
  // threads).
  bool synchronous_loads = false;
};

class App {
 public:
  // `transport` null: libcurl. `renderer` null: SDL window unless headless.
  App(const Registry& registry, AppOptions options,
      std::unique_ptr<HttpTransport> transport = nullptr,
      std::unique_ptr<Renderer> renderer = nullptr, std::unique_ptr<Audio> audio = nullptr);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the first scene at once. False (and `error`) when its layout does not load.
  bool open(const std::string& scene, std::string* error = nullptr);

  // One frame with the clock's delta (the fixed step, or measured time).
  void frame();
  // One frame lasting `dt` seconds.
  void frame(float dt);
  // Runs until quit (window closed, Platform::quit()). Paces to the frame-rate request.
  void run();
  // How long, in seconds, a window may wait for input after a frame that presented nothing:
  // one frame step (`step`) while something runs every frame, else up to the next routine
  // deadline, at most kIdleWait.
  double idle_wait(double step) const;
  // Behaviours that time things in Update (ad loads, banner retries) are late by at most
  // this much when nothing else wakes the loop.
  static constexpr double kIdleWait = 0.1;

  Scene* scene() const { return scenes_.current(); }
  Context& ctx() { return ctx_; }
  Input& input() { return input_; }
  Http& http() { return *http_; }
  Audio& audio() { return *audio_; }
  Platform& platform() { return platform_; }
  SceneManager& scenes() { return scenes_; }
  Renderer& renderer() { return *renderer_; }
  const AppOptions& options() const { return options_; }
  bool quit_requested() const { return platform_.quit_requested(); }

 private:
  void poll_window_events();
  void scene_started(Scene& scene);

  AppOptions options_;
  Context ctx_;
  Input input_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<Audio> audio_;
  Resources resources_;
  Platform platform_;
  std::unique_ptr<Renderer> renderer_;
  SceneManager scenes_;
  WindowState window_state_;
  Gamepads gamepads_;
  std::optional<SDL_Point> last_pointer_;  // where the last pointer motion left it
  Scene* last_scene_ = nullptr;
  std::optional<std::chrono::steady_clock::time_point> last_frame_;
  double last_presented_time_ = 0;  // game time of the last frame that drew something
};

}  // namespace engine
