// The game as a web page: the same registry, scenes and engine as the desktop game, with the
// page's platform: the data directory in IndexedDB (engine/web/browser_storage.h), HTTP
// through fetch() to the server that served the page (no embedded server), a canvas that
// fills the page at the device's pixel ratio, and the frame loop on the browser's animation
// frames.
//
// The loop keeps the desktop rule: a frame that presented nothing is followed by no frame
// until an event arrives or something is due (App::idle_wait); the animation frames in
// between only look and return.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>
#include <unicode/putil.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/scene_registry.h"
#include "app/web/probe.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl_renderer.h"
#include "engine/web/browser_storage.h"
#include "engine/web/fetch_transport.h"
#include "engine/web/page.h"
#include "engine/web/text_field.h"
#include "state/config.h"

namespace {

struct WebGame {
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
  std::chrono::steady_clock::time_point last_frame{};
  bool first_frame_reported = false;
};

WebGame* g_game = nullptr;  // the page runs one game for its whole life

// The browser's language ("it-IT"), where the desktop reads LANG.
// clang-format off
EM_JS(char*, tessaro_browser_language, (), { return stringToNewUTF8(navigator.language || 'en'); });
// clang-format on

void loop() {
  WebGame& g = *g_game;
  engine::App& app = *g.app;
  const auto now = std::chrono::steady_clock::now();
  const bool drew = app.renderer().last_frame_presented();
  SDL_PumpEvents();
  const bool events = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
  const bool typed = engine::web::sync_text_field(app);
  const double since = std::chrono::duration<double>(now - g.last_frame).count();
  if (!drew && !events && !typed && !engine::web::page_changed() && since < app.idle_wait(1.0 / 60))
    return;  // idle: nothing to draw, nothing due
  g.last_frame = now;
  const auto frame_start = std::chrono::steady_clock::now();
  app.frame();
  app::count_frame(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame_start)
          .count(),
      app.renderer().last_frame_presented());
  engine::web::flush_storage();
  if (!g.first_frame_reported && app.renderer().presented_frames() > 0) {
    g.first_frame_reported = true;
    engine::web::report_first_frame();
  }
}

void start() {
  auto* g = new WebGame;
  g_game = g;
  app::register_game(g->registry);

  // The page talks to the server that served it.
  state::Config::load();
  state::Config& cfg = state::Config::current();
  const std::string origin = engine::web::page_origin();
  cfg.data_url = cfg.account_url = cfg.image_url = origin;

  engine::SdlRendererOptions ro;
  const auto size = engine::web::canvas_css_size();
  ro.width = size.first;
  ro.height = size.second;
  auto renderer = std::make_unique<engine::SdlRenderer>(ro);
  if (!renderer->ok()) {
    engine::web::show_fatal("This browser cannot draw the game: " + renderer->error());
    return;
  }
  engine::AppOptions ao;
  ao.headless = false;
  ao.fixed_step = 0;
  ao.synchronous_loads = true;
  ao.window_width = ro.width;
  ao.window_height = ro.height;
  ao.scene_dirs.push_back(engine::Paths::content_dir() / "scenes");
  g->app =
      std::make_unique<engine::App>(g->registry, ao, std::make_unique<engine::FetchTransport>(),
                                    std::move(renderer), engine::make_sdl_audio());
  std::string error;
  if (!g->app->open("LoadingData", &error)) {
    engine::web::show_fatal("The game did not start: " + error);
    return;
  }
  engine::web::attach_page(*g->app);
  app::attach_probe(*g->app);
  emscripten_set_main_loop(loop, 0, false);
}

}  // namespace

int main() {
  if (char* lang = tessaro_browser_language()) {
    setenv("LANG", lang, 1);
    std::free(lang);
  }
  // ICU's line breaking loads its rules and the Thai dictionary from the three data files
  // the page ships (scripts/web-deps takes them out of ICU's data); nothing else needs data.
  u_setDataDirectory("/icu");
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  engine::Paths::set_data_dir("/data");
  engine::web::mount_storage("/data", start);
  return 0;
}
