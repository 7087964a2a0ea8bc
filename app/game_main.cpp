#include "app/game_main.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/autoplay.h"
#include "app/embedded_server.h"
#include "app/instance_lock.h"
#include "app/options.h"
#include "app/scene_registry.h"
#include "app/stored_record.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/script.h"
#include "engine/sdl_renderer.h"
#include "persist/json_handler.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/language.h"
#include "state/settings_file.h"

#ifndef TESSARO_SOURCE_DIR
#define TESSARO_SOURCE_DIR "."
#endif

namespace app {
namespace {

std::string read_file(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Why no window can be seen, or "" when SDL may try. Without a display SDL falls back to its
// offscreen driver and the game would run on invisibly; a driver named in SDL_VIDEODRIVER is
// the user's choice and left to SDL.
std::string no_display_reason() {
  if (env_set("SDL_VIDEODRIVER")) return "";
  if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return "";
}

std::string invisible_driver_reason() {
  if (env_set("SDL_VIDEODRIVER")) return "";
  const char* d = SDL_GetCurrentVideoDriver();
  const std::string_view driver = d ? d : "";
  if (driver != "offscreen" && driver != "dummy") return "";
  std::string where = env_set("DISPLAY")
                          ? std::string("DISPLAY=") + std::getenv("DISPLAY")
                          : std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
  return "no display SDL can reach at " + where;
}

}  // namespace

int game_main(int argc, char** argv) {
  std::string error;
  auto parsed = parse_options(argc, argv, &error);
  if (!parsed) {
    std::cerr << "tessaro: " << error << "\n" << usage();
    return 2;
  }
  const Options opt = *parsed;
  if (opt.help) {
    std::cout << usage();
    return 0;
  }

  // A script is checked whole before anything runs.
  std::vector<engine::ScriptLine> script;
  if (!opt.script.empty()) {
    bool ok = false;
    std::string text = read_file(opt.script, &ok);
    if (!ok) {
      std::cerr << "tessaro: cannot read script " << opt.script << "\n";
      return 2;
    }
    auto lines = engine::parse_script(text, &error);
    if (!lines) {
      std::cerr << opt.script << ": " << error << "\n";
      return 1;
    }
    script = std::move(*lines);
  }

  if (!opt.data_dir.empty()) engine::Paths::set_data_dir(opt.data_dir);
  // Before anything of the directory is touched (its log, its server, its files).
  InstanceLock lock;
  if (!lock.acquire(engine::Paths::data_dir(), &error)) {
    std::cerr << "tessaro: " << error << "\n";
    return 1;
  }
  engine::LogSinks::set_file(engine::Paths::data_dir() / "tessaro.log");

  state::Config::load(opt.config);
  state::Config& cfg = state::Config::current();
  if (!opt.data_url.empty()) cfg.data_url = opt.data_url;
  if (!opt.account_url.empty()) cfg.account_url = opt.account_url;
  if (!opt.image_url.empty()) cfg.image_url = opt.image_url;

  // The window comes first: a game that cannot show one says so and stops before it starts
  // its server.
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::Audio> audio;
  if (!opt.headless) {
    std::string why = no_display_reason();
    if (why.empty()) {
      std::unique_ptr<engine::SdlRenderer> sdl;
      {
        // Display probing prints on its own (Wayland's runtime-dir warning); to the log file.
        engine::StderrToLogFile quiet;
        engine::SdlRendererOptions ro;
        ro.width = opt.window_width;
        ro.height = opt.window_height;
        sdl = std::make_unique<engine::SdlRenderer>(ro);
      }
      if (!sdl->ok()) {
        why = sdl->error();
      } else {
        why = invisible_driver_reason();
      }
      if (why.empty()) renderer = std::move(sdl);
    }
    if (!renderer) {
      engine::log_detail("no window: " + why);
      std::cerr << "tessaro: cannot open a window (" << why
                << "); run it with --headless, or use scripts/play for the demo\n";
      return 1;
    }
    audio = engine::make_sdl_audio();
  }

  EmbeddedServer embedded;
  embedded.set_version_answer(opt.app_version, opt.update_mandatory);
  if (!embedded.start_if_needed()) std::cerr << "tessaro: the embedded server did not start\n";

  engine::Registry registry;
  register_game(registry);

  engine::AppOptions ao;
  ao.headless = opt.headless;
  ao.fixed_step = (opt.headless || !opt.script.empty()) ? opt.fixed_step : 0;
  ao.pace_network = true;
  ao.remember_window = true;
  ao.scene_dirs.push_back(engine::Paths::content_dir() / "scenes");
  if (!opt.scenes_dir.empty()) ao.scene_dirs.push_back(opt.scenes_dir);
  // The test fixtures' scenes exist only beside a build, never in an installed game.
  if (engine::Paths::in_build_tree())
    ao.scene_dirs.push_back(std::filesystem::path(TESSARO_SOURCE_DIR) / "tests" / "fixtures" /
                            "scenes");

  if (!opt.headless) {
    ao.window_width = opt.window_width;
    ao.window_height = opt.window_height;
    ao.window_size_given = opt.window_given;
  }
  engine::App game(registry, ao, nullptr, std::move(renderer), std::move(audio));
  if (opt.level) state::Exchange::current_level = *opt.level;

  std::string first = opt.scene;
  if (first.empty()) first = "LoadingData";  // the app opens in the start-up scene
  // The start-up scene reads the settings file; a run that starts in another scene reads it
  // here, so the stored sound switch, account and language hold there too.
  if (first != "LoadingData") {
    state::SettingsFile::LoadData();
    if (const state::TextTable* t = state::language_for(state::Exchange::lang))
      state::Exchange::language = t;
    // Its saves would write this run's progress over the stored record: the record comes
    // first, or nothing is saved.
    std::string why;
    if (!load_stored_record(&why)) {
      persist::JsonHandler::hold_saves();
      engine::log("--scene " + first + ": the stored progress could not be loaded (" + why +
                  "); this run saves nothing");
    }
  }
  if (!game.open(first, &error)) {
    std::cerr << "tessaro: " << error << "\n";
    return 1;
  }

  int rc = 0;
  if (!script.empty() || !opt.script.empty()) {
    engine::Driver driver(game);
    engine::ScriptResult r = engine::run_script(driver, script);
    if (!r.ok) {
      std::cerr << opt.script << ": " << r.message << "\n";
      rc = 1;
    }
  } else if (opt.autoplay > 0) {
    // The player's own lines tell what happens; the game's log goes to its file only.
    std::cout << "autoplay: the game's log is "
              << (engine::Paths::data_dir() / "tessaro.log").string() << "\n";
    engine::LogSinks::set_stderr(false);
    AutoplayOptions ap;
    ap.levels = opt.autoplay;
    rc = Autoplay(game, ap, std::cout).run();
  } else {
    game.run();
  }

  if (!opt.screenshot.empty() && !game.renderer().screenshot(opt.screenshot)) {
    std::cerr << "tessaro: no screenshot without a window\n";
    if (rc == 0) rc = 1;
  }
  if (opt.dump_tree) std::cout << engine::dump_tree(game);
  return rc;
}

}  // namespace app
