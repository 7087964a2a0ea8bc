// Every text of every shipped layout is readable on what is drawn behind it: the contrast
// ratio of the text colour against the colour beneath (the images and sprites drawn before
// it, blended in drawing order) is at least 4.5:1, or 3:1 for large bold text on a button.
// Dialogs hidden in the layout are measured as they look when shown; objects that are
// hidden independently of the text (another dialog, a panel shown later) are not beneath it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/scene_registry.h"
#include "engine/layout.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "tests/look/contrast.h"

namespace {

using look_test::contrast;
using look_test::over;
using look_test::Rgb;

// Alpha the game gives an object when it is shown, where the layout holds the faded-out
// start value (the completion overlay fades in from 0).
const std::map<std::string, double> kShownAlpha = {{"background_", 1.0}};

struct Layout {
  engine::SceneData data;
  std::map<const engine::Object*, bool> hidden;  // scale 0 in the layout
};

Layout load(const std::string& scene, engine::Resources& resources) {
  engine::Registry registry;
  app::register_game(registry);
  Layout l;
  l.data = engine::load_layout(engine::Paths::content_dir() / "scenes" / (scene + ".json"), scene,
                               registry);
  for (const auto& s : l.data.sprites) {
    auto sprite = resources.sprite(s.path);
    if (s.for_sprite_renderer) {
      if (s.object->sprite_renderer) s.object->sprite_renderer->sprite = sprite;
    } else if (s.object->image) {
      s.object->image->sprite = sprite;
    }
  }
  // Measure everything as shown: remember what the layout hides, then show it.
  engine::for_each_in_draw_order(*l.data.root, [&](engine::Object& o) {
    l.hidden[&o] = !o.self_visible();
    if (!o.self_visible()) o.set_scale(1);
  });
  return l;
}

bool is_ancestor(const engine::Object* a, const engine::Object* o) {
  for (; o; o = o->parent())
    if (o == a) return true;
  return false;
}

// `o` is on screen whenever `text` is: nothing between `o` and their common ancestor is
// hidden in the layout.
bool shown_with(const Layout& l, const engine::Object* o, const engine::Object* text) {
  for (const engine::Object* p = o; p && !is_ancestor(p, text); p = p->parent())
    if (l.hidden.at(p)) return false;
  return true;
}

// The colour the object paints at `p` (canvas units) and its opacity.
bool paint_at(const engine::Object& o, engine::Vec2 p, Rgb& colour, double& alpha) {
  const engine::Sprite* sprite = nullptr;
  engine::Color tint;
  if (o.image) {
    sprite = o.image->sprite.get();
    tint = o.image->color;
  } else if (o.sprite_renderer) {
    sprite = o.sprite_renderer->sprite.get();
    tint = o.sprite_renderer->color;
  } else {
    return false;
  }
  const engine::Rect r = o.world_rect();
  if (r.empty() || !r.contains(p)) return false;
  double sr = 255, sg = 255, sb = 255, sa = 255;
  if (sprite && sprite->width > 0 && sprite->height > 0) {
    const int x = std::clamp(static_cast<int>((p.x - r.left) / r.width() * sprite->width), 0,
                             sprite->width - 1);
    const int y = std::clamp(static_cast<int>((r.top - p.y) / r.height() * sprite->height), 0,
                             sprite->height - 1);
    const auto* px = &sprite->rgba[(static_cast<std::size_t>(y) * sprite->width + x) * 4];
    sr = px[0], sg = px[1], sb = px[2], sa = px[3];
  }
  colour = {sr * tint.r / 255, sg * tint.g / 255, sb * tint.b / 255};
  alpha = sa / 255 * tint.a / 255;
  if (auto it = kShownAlpha.find(o.name); it != kShownAlpha.end()) alpha = it->second * sa / 255;
  return alpha > 0;
}

bool on_button(const engine::Object* o) {
  for (; o; o = o->parent())
    if (o->button || !o->components.empty()) return true;
  return false;
}

struct Finding {
  std::string text;
  double ratio;
  double needed;
};

std::vector<Finding> measure(const std::string& scene, double* worst = nullptr) {
  engine::Resources resources;
  Layout l = load(scene, resources);
  std::vector<engine::Object*> order;
  engine::for_each_in_draw_order(*l.data.root, [&](engine::Object& o) { order.push_back(&o); });

  std::vector<Finding> out;
  for (std::size_t t = 0; t < order.size(); ++t) {
    const engine::Object* text = order[t];
    if (!text->text || text->text->color.a == 0) continue;
    const engine::Rect r = text->world_rect();
    if (r.empty()) continue;
    const engine::Color tc = text->text->color;
    const bool large = text->text->bold && text->text->font_size >= 56 && on_button(text);
    const double needed = large ? 3.0 : 4.5;
    double lowest = 1e9;
    for (float dx : {-0.25f, 0.0f, 0.25f}) {
      const engine::Vec2 p{r.centre().x + dx * r.width(), r.centre().y};
      Rgb below{0, 0, 0};
      for (std::size_t k = 0; k < t; ++k) {
        Rgb c;
        double a = 0;
        if (shown_with(l, order[k], text) && paint_at(*order[k], p, c, a))
          below = over(c, a, below);
      }
      const Rgb fg = over({double(tc.r), double(tc.g), double(tc.b)}, tc.a / 255.0, below);
      lowest = std::min(lowest, contrast(fg, below));
    }
    if (worst) *worst = std::min(*worst, lowest / needed);
    if (lowest < needed)
      out.push_back(
          {(text->parent() ? text->parent()->name + "/" : "") + text->name, lowest, needed});
  }
  return out;
}

TEST(Contrast, EveryTextOfEveryLayoutIsReadable) {
  for (const char* scene :
       {"LoadingData", "MainMenu", "Settings", "Levels", "Level", "LevelCompleted"}) {
    SCOPED_TRACE(scene);
    for (const Finding& f : measure(scene))
      ADD_FAILURE() << scene << ": \"" << f.text << "\" " << f.ratio << ":1, needs " << f.needed
                    << ":1";
  }
}

// The measure itself: known pairs give the ratios of the published formula.
TEST(Contrast, FormulaMatchesKnownPairs) {
  EXPECT_NEAR(contrast({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(contrast({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
  EXPECT_NEAR(contrast({255, 255, 255}, {0x76, 0x76, 0x76}), 4.54, 0.01);
}

}  // namespace
