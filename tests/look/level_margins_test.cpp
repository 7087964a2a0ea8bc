// The level's keyboard and its widest possible row of boxes sit inside the panel behind
// them with even margins on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/scene_registry.h"
#include "engine/layout.h"
#include "engine/paths.h"
#include "engine/registry.h"

namespace {

TEST(LevelMargins, KeysAndTheWidestBoxRowFitThePanelEvenly) {
  engine::Registry registry;
  app::register_game(registry);
  engine::SceneData data = engine::load_layout(
      engine::Paths::content_dir() / "scenes" / "Level.json", "Level", registry);
  engine::Object* panel = data.root->find("background2");
  engine::Object* boxes = data.root->find("boxes");
  engine::Object* keyboard = data.root->find("keyboard");
  ASSERT_TRUE(panel && boxes && keyboard);
  const engine::Rect p = panel->world_rect();

  // A row of boxes spans at most the holder's full width (the pitch is computed for it).
  const engine::Rect b = boxes->world_rect();
  // The keyboard's keys: the union of every key.
  float left = 1e9f, right = -1e9f;
  for (const auto& key : keyboard->children()) {
    const engine::Rect k = key->world_rect();
    left = std::min(left, k.left);
    right = std::max(right, k.right);
  }
  struct Span {
    const char* what;
    float left, right;
  };
  float margins[4];
  int m = 0;
  for (const Span& s : {Span{"boxes", b.left, b.right}, Span{"keys", left, right}}) {
    SCOPED_TRACE(s.what);
    EXPECT_GT(s.left - p.left, 30) << "too close to the panel's left edge";
    EXPECT_GT(p.right - s.right, 30) << "too close to the panel's right edge";
    EXPECT_NEAR(s.left - p.left, p.right - s.right, 2) << "not centred in the panel";
    margins[m++] = s.left - p.left;
    margins[m++] = p.right - s.right;
  }
  // Boxes and keys line up with each other.
  EXPECT_NEAR(margins[0], margins[2], 12);
}

}  // namespace
