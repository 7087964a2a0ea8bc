// One headless frame of a 500-object scene, and a hit-test among those objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "state/exchange.h"
#include "tests/support/scripted_transport.h"

namespace {

// A grid of 500 buttons with labels (1000 objects with the labels) plus the overlay.
std::filesystem::path write_scene() {
  auto dir = std::filesystem::temp_directory_path() / "tessaro-bench-scenes";
  std::filesystem::create_directories(dir);
  std::ostringstream j;
  j << R"({"behaviours": ["FadeManager"], "objects": [)";
  for (int i = 0; i < 500; ++i) {
    // Twenty buttons a row, 68 apart across and 96 down, so 60 by 80 buttons leave gaps and never
    // overlap. Button 23 lands at x = -650 + 3 * 68 = -446, y = 1200 - 96 = 1104.
    const int x = -650 + (i % 20) * 68, y = 1200 - (i / 20) * 96;
    j << R"({"name": "b)" << i << R"(", "position": [)" << x << ", " << y
      << R"(], "size": [60, 80], "image": {"color": "#3366CCFF"}, "components": ["OnClick"],)"
      << R"("children": [{"name": "Text", "size": [60, 80], "text": {"text": ")" << i << R"("}}]},)";
  }
  // Each button above ends in a comma, so this last object is needed to close the array as valid
  // JSON.
  j << R"({"name": "scene_transition", "size": [1440, 2560], "sprite_renderer": {"color": "#000000FF"}}]})";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the app opens the scene.
  std::ofstream(dir / "Bench.json") << j.str();
  return dir;
}

struct Fixture {
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
  Fixture() {
    engine::LogSinks::set_stderr(false);
    app::register_game(registry);
    engine::AppOptions o;
    o.headless = true;
    o.scene_dirs = {write_scene()};
    app = std::make_unique<engine::App>(registry, o, std::make_unique<engine::ScriptedTransport>());
    app->open("Bench");
  }
};

void BM_HeadlessFrame500(benchmark::State& st) {
  Fixture f;
  for (auto _ : st) f.app->frame();
}
BENCHMARK(BM_HeadlessFrame500);

void BM_HitTest500(benchmark::State& st) {
  Fixture f;
  engine::Object& root = f.app->scene()->root();
  int i = 0;
  for (auto _ : st) {
    // Visits the buttons in the order write_scene placed them. The % 25 wraps the rows: i = 500
    // gives row 25 % 25 = 0, the first button again.
    engine::Vec2 p{-650.0f + (i % 20) * 68, 1200.0f - ((i / 20) % 25) * 96};
    benchmark::DoNotOptimize(engine::hit_test(root, p));
    ++i;
  }
}
BENCHMARK(BM_HitTest500);

}  // namespace

BENCHMARK_MAIN();
