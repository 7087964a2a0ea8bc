// Start-up of a returning player with the embedded server, on the real clock: from an empty
// process state to the first drawn frame of the start-up scene, and to a main menu that
// takes clicks (the account flow has loaded the record and the fade has ended). The player
// is made once, by playing one level; every iteration then starts the server, the game and
// the flow afresh, the way a launch does. Real time includes the fades (0.5 s out, 1.0 s in).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "app/embedded_server.h"
#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The configuration as shipped: each launch starts from it, as a new process would.
const state::Config& shipped_config() {
  static const state::Config c = state::Config::current();
  return c;
}

fs::path player_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "tessaro-startup-bench";
    fs::remove_all(d);
    fs::create_directories(d);
    engine::Paths::set_data_dir(d);
    engine::LogSinks::set_file(d / "tessaro.log");
    state::Config::current() = shipped_config();
    app::EmbeddedServer server;
    server.start_if_needed();
    engine::Registry registry;
    app::register_game(registry);
    engine::AppOptions o;
    o.headless = true;
    o.scene_dirs = {engine::Paths::content_dir() / "scenes"};
    engine::App game(registry, o);
    game.open("LoadingData");
    std::ostringstream out;
    app::AutoplayOptions ap;
    ap.levels = 1;
    app::Autoplay(game, ap, out).run();
    return d;
  }();
  return dir;
}

void BM_LaunchToMainMenu(benchmark::State& st) {
  engine::LogSinks::set_stderr(false);
  const fs::path dir = player_dir();
  double first_frame_total = 0, menu_total = 0;
  for (auto _ : st) {
    state::reset_exchange();
    engine::Paths::set_data_dir(dir);
    const auto t0 = Clock::now();
    state::Config::current() = shipped_config();
    app::EmbeddedServer server;
    server.start_if_needed();
    engine::Registry registry;
    app::register_game(registry);
    engine::AppOptions o;
    o.headless = true;
    o.fixed_step = 0;  // real clock
    o.scene_dirs = {engine::Paths::content_dir() / "scenes"};
    engine::App game(registry, o);
    game.open("LoadingData");
    game.frame();
    const auto t1 = Clock::now();
    while (!(game.scene()->name() == "MainMenu" && !state::FadeManager::isInTransition)) {
      game.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Clock::now() - t0 > std::chrono::seconds(30)) {
        st.SkipWithError(
            ("the main menu did not open within 30 s; stuck in " + game.scene()->name()).c_str());
        return;
      }
    }
    const auto t2 = Clock::now();
    const double first = std::chrono::duration<double>(t1 - t0).count();
    const double menu = std::chrono::duration<double>(t2 - t0).count();
    first_frame_total += first;
    menu_total += menu;
    st.SetIterationTime(menu);
  }
  st.counters["first_frame_ms"] = 1000.0 * first_frame_total / static_cast<double>(st.iterations());
  st.counters["menu_ms"] = 1000.0 * menu_total / static_cast<double>(st.iterations());
}
BENCHMARK(BM_LaunchToMainMenu)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
