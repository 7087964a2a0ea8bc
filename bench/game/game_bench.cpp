// One frame of the level scene: headless (logic and layout only), and drawn by the SDL
// software renderer into a 540x960 surface. The crest downloads are answered at once by a
// scripted network, so the frames measured are those of a loaded, playable level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/png_writer.h"
#include "engine/scripted_transport.h"
#include "engine/sdl_renderer.h"
#include "state/exchange.h"

namespace {

std::vector<std::uint8_t> crest_png() {
  std::vector<std::uint8_t> rgba(64 * 64 * 4, 180);
  const auto file = std::filesystem::temp_directory_path() / "tessaro-bench-crest.png";
  engine::write_png(file, 64, 64, rgba.data(), 64 * 4);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct LevelFixture {
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
  explicit LevelFixture(bool rendered) {
    engine::LogSinks::set_stderr(false);
    app::register_game(registry);
    state::reset_exchange();
    state::Exchange::current_level = 0;
    auto net = std::make_unique<engine::ScriptedTransport>();
    net->on("image-downloader").reply(crest_png());
    net->on("index.php").reply(R"({"error":"0"})");
    engine::AppOptions o;
    o.headless = !rendered;
    o.scene_dirs = {engine::Paths::content_dir() / "scenes"};
    std::unique_ptr<engine::Renderer> renderer;
    if (rendered) {
      engine::SdlRendererOptions ro;
      ro.offscreen = true;
      renderer = std::make_unique<engine::SdlRenderer>(ro);
    }
    app = std::make_unique<engine::App>(registry, o, std::move(net), std::move(renderer));
    app->open("Level");
    for (int i = 0; i < 180; ++i) app->frame();  // fade in, crests, boxes
  }
};

void BM_LevelFrameHeadless(benchmark::State& st) {
  LevelFixture f(false);
  for (auto _ : st) f.app->frame();
}
BENCHMARK(BM_LevelFrameHeadless);

void BM_LevelFrameSoftware540x960(benchmark::State& st) {
  LevelFixture f(true);
  for (auto _ : st) f.app->frame();
}
BENCHMARK(BM_LevelFrameSoftware540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
