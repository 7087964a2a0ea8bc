// Every level's solution boxes, drawn by the SDL renderer at several window sizes: no box
// may lose a pixel. A box is drawn alone on the black clear colour (its letter blanked), so
// any black pixel inside it, away from its rounded corners, is a part that was not drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/sdl_renderer.h"
#include "play/solution_grid.h"
#include "render_test_util.h"
#include "state/exchange.h"
#include "tests/support/headless_game.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_dir.h"

namespace {

using render_test::Frame;

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{540, 960}, {720, 1280}, {800, 600}, {1280, 720}};

// The first box pixel that is black (not drawn), as "x,y"; "" when the box is whole.
std::string missing_pixel(const Frame& f, const engine::Letterbox& box, const engine::Object& o) {
  const engine::Rect r = o.world_rect();
  // Rounded corners and the anti-aliased edge are allowed to show the background.
  const int inset = static_cast<int>(std::ceil(o.image->corner * box.scale)) + 2;
  const int x0 = static_cast<int>(std::ceil(box.to_px_x(r.left))) + inset;
  const int x1 = static_cast<int>(std::floor(box.to_px_x(r.right))) - inset;
  const int y0 = static_cast<int>(std::ceil(box.to_px_y(r.top))) + inset;
  const int y1 = static_cast<int>(std::floor(box.to_px_y(r.bottom))) - inset;
  for (int y = std::max(y0, 0); y < std::min(y1, f.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, f.w); ++x) {
      const engine::Color c = f.at(x, y);
      if (c.r == 0 && c.g == 0 && c.b == 0) return std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

// The levels in four shards, so the scan runs in parallel.
class BoxScan : public ::testing::TestWithParam<int> {};
constexpr int kShards = 4;

TEST_P(BoxScan, EveryLevelsBoxesAreDrawnWholeAtEverySize) {
  engine::Registry registry;
  test_support::fresh_game(registry);
  test_support::TempDir data("box-scan");
  engine::Paths::set_data_dir(data.path);
  auto fonts = std::make_shared<const engine::FontChain>();
  // At every size one renderer as shipped (boxes pre-scaled from their second frame on)
  // and one that draws every box straight from its sprite, rounded corners and all.
  std::vector<std::unique_ptr<engine::SdlRenderer>> renderers;
  for (const Size& s : kSizes)
    for (bool prescale : {true, false}) {
      engine::SdlRendererOptions o;
      o.width = s.w;
      o.height = s.h;
      o.offscreen = true;
      o.fonts = fonts;
      o.prescale = prescale;
      renderers.push_back(std::make_unique<engine::SdlRenderer>(o));
      ASSERT_TRUE(renderers.back()->ok()) << renderers.back()->error();
    }

  auto net = std::make_unique<engine::ScriptedTransport>();
  net->on("image-downloader").reply(test_support::png_bytes());
  net->on("index.php").reply(R"({"error":"0"})");
  // Long steps: the loading card's waits pass in a few frames.
  engine::AppOptions options = test_support::headless_options();
  options.fixed_step = 0.25;
  // One game for every level, so the scene's images are decoded once.
  engine::App app(registry, options, std::move(net));

  int failures = 0;
  const int per_shard = state::kLevels / kShards;
  const int first = GetParam() * per_shard;
  for (int level = first; level < first + per_shard && failures < 10; ++level) {
    state::reset_exchange();
    state::Exchange::current_level = level;
    std::string error;
    ASSERT_TRUE(app.open("Level", &error)) << error;
    engine::Driver driver(app);
    for (int i = 0; i < 100 && !driver.expect_visible("sol1").ok; ++i) driver.frames(1);
    ASSERT_TRUE(driver.expect_visible("sol1").ok) << "level " << level + 1 << " not shown";

    std::vector<engine::Object*> boxes;
    for (int s = 1; s <= play::kBoxSlots; ++s) {
      engine::Object* o = app.scene()->find("sol" + std::to_string(s));
      if (!o || !o->visible() || o->world_rect().empty() || !o->image) continue;
      if (engine::Object* t = o->child("Text"); t && t->text) t->text->color.a = 0;
      boxes.push_back(o);
    }
    ASSERT_FALSE(boxes.empty()) << "level " << level + 1;
    // Twice: a size seen for the first time is drawn from the sprite, then pre-scaled.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t k = 0; k < renderers.size(); ++k) {
        auto& r = renderers[k];
        if (pass == 1 && k % 2 == 1) continue;  // drawn straight: the same both times
        r->invalidate();
        r->render(boxes);
        const Frame f = render_test::grab(*r);
        ASSERT_GT(f.w, 0);
        for (const engine::Object* o : boxes) {
          const std::string at = missing_pixel(f, r->letterbox(), *o);
          if (at.empty()) continue;
          ADD_FAILURE() << "level " << level + 1 << " at " << f.w << "x" << f.h << " (pass "
                        << pass + 1 << "): " << o->name << " not drawn at " << at;
          ++failures;
        }
      }
  }
  for (const auto& r : renderers) EXPECT_EQ(r->failed_calls(), 0u) << "an SDL call failed";
}

INSTANTIATE_TEST_SUITE_P(Levels, BoxScan, ::testing::Range(0, kShards));

}  // namespace
