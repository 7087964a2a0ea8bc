// Frames of the shipped scenes: headless (logic and layout only), and drawn by the SDL
// software renderer into an offscreen surface at the default window size and at twice it.
// Downloads are answered at once by a scripted network, so the frames measured are those of
// a loaded screen. Drawn frames change every time: the level runs the wrong-answer shake
// without pause, the menu and the level grid are redrawn as after an expose of the window
// (a frame that has to be drawn whole). The idle frames show what an unchanged screen costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/png_writer.h"
#include "engine/scene.h"
#include "engine/sdl_renderer.h"
#include "play/game.h"
#include "state/exchange.h"
#include "tests/support/scripted_transport.h"

namespace {

std::vector<std::uint8_t> crest_png() {
  std::vector<std::uint8_t> rgba(64 * 64 * 4, 180);
  const auto file = std::filesystem::temp_directory_path() / "tessaro-bench-crest.png";
  engine::write_png(file, 64, 64, rgba.data(), 64 * 4);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct SceneFixture {
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
  engine::SdlRenderer* sdl = nullptr;
  // `width` 0: headless.
  SceneFixture(const std::string& scene, int width, int height) {
    engine::LogSinks::set_stderr(false);
    const auto dir = std::filesystem::temp_directory_path() / "tessaro-game-bench";
    std::filesystem::create_directories(dir);
    engine::Paths::set_data_dir(dir);
    app::register_game(registry);
    state::reset_exchange();
    state::Exchange::current_level = 0;
    auto net = std::make_unique<engine::ScriptedTransport>();
    net->on("image-downloader").reply(crest_png());
    net->on("index.php").reply(R"({"error":"0"})");
    engine::AppOptions o;
    o.headless = width == 0;
    o.scene_dirs = {engine::Paths::content_dir() / "scenes"};
    std::unique_ptr<engine::Renderer> renderer;
    if (width > 0) {
      engine::SdlRendererOptions ro;
      ro.offscreen = true;
      ro.width = width;
      ro.height = height;
      auto r = std::make_unique<engine::SdlRenderer>(ro);
      sdl = r.get();
      renderer = std::move(r);
    }
    app = std::make_unique<engine::App>(registry, o, std::move(net), std::move(renderer));
    app->open(scene);
    for (int i = 0; i < 180; ++i) app->frame();  // fade in, crests, boxes
  }
};

void BM_LevelFrameHeadless(benchmark::State& st) {
  SceneFixture f("Level", 0, 0);
  for (auto _ : st) f.app->frame();
}
BENCHMARK(BM_LevelFrameHeadless);

// The level with its boxes shaking, restarted as soon as one shake ends.
void level_shaking(benchmark::State& st, int w, int h) {
  SceneFixture f("Level", w, h);
  auto* game = f.app->scene()->behaviour<play::Game>();
  int n = 0;
  for (auto _ : st) {
    if (n++ % 30 == 0) game->WrongAnimation();
    f.app->frame();
  }
}

// A scene drawn whole every frame.
void redrawn(benchmark::State& st, const std::string& scene, int w, int h) {
  SceneFixture f(scene, w, h);
  for (auto _ : st) {
    f.sdl->invalidate();
    f.app->frame();
  }
}

// A scene left alone: nothing changes from frame to frame.
void idle(benchmark::State& st, const std::string& scene, int w, int h) {
  SceneFixture f(scene, w, h);
  for (auto _ : st) f.app->frame();
}

void BM_LevelFrameSoftware540x960(benchmark::State& st) {
  level_shaking(st, 540, 960);
}
void BM_LevelFrameSoftware1080x1920(benchmark::State& st) {
  level_shaking(st, 1080, 1920);
}
void BM_MenuFrameSoftware540x960(benchmark::State& st) {
  redrawn(st, "MainMenu", 540, 960);
}
void BM_MenuFrameSoftware1080x1920(benchmark::State& st) {
  redrawn(st, "MainMenu", 1080, 1920);
}
void BM_GridFrameSoftware540x960(benchmark::State& st) {
  redrawn(st, "Levels", 540, 960);
}
void BM_GridFrameSoftware1080x1920(benchmark::State& st) {
  redrawn(st, "Levels", 1080, 1920);
}
void BM_MenuIdleFrameSoftware540x960(benchmark::State& st) {
  idle(st, "MainMenu", 540, 960);
}
BENCHMARK(BM_LevelFrameSoftware540x960)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameSoftware540x960)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrameSoftware540x960)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuIdleFrameSoftware540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
