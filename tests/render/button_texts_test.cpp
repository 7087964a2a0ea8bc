// The shipped buttons as the renderer draws them, in every language and at several window
// sizes: the texts of the settings buttons come out at one size, and the price buttons of
// the help and unlock dialogs draw their verb, coin and price as one group centred on the
// button, inside its ends, the coin clear of the words.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_registry.h"
#include "engine/layout.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/sdl_renderer.h"
#include "play/shop_words.h"
#include "render_test_util.h"
#include "state/exchange.h"
#include "state/language.h"

namespace {

using render_test::Box;
using render_test::Frame;
using state::Exchange;

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{540, 960}, {720, 1280}, {1080, 1920}};
// Small and landscape windows too, where the ladder of raster sizes and hinting make a
// tight text overflow sooner.
constexpr Size kMoreSizes[] = {{360, 640}, {480, 854}, {800, 600}, {1280, 720}, {1920, 1080}};

struct Scene {
  engine::SceneData data;
  engine::Object* find(const std::string& name) const { return data.root->find(name); }
};

Scene load(const std::string& scene, engine::Resources& resources) {
  engine::Registry registry;
  app::register_game(registry);
  Scene s;
  s.data = engine::load_layout(engine::Paths::content_dir() / "scenes" / (scene + ".json"), scene,
                               registry);
  for (const auto& sp : s.data.sprites) {
    auto sprite = resources.sprite(sp.path);
    if (sp.for_sprite_renderer) {
      if (sp.object->sprite_renderer) sp.object->sprite_renderer->sprite = sprite;
    } else if (sp.object->image) {
      sp.object->image->sprite = sprite;
    }
  }
  return s;
}

class ButtonTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts_ =
        new std::shared_ptr<const engine::FontChain>(std::make_shared<const engine::FontChain>());
  }
  static void TearDownTestSuite() { delete fonts_; }
  void TearDown() override { state::reset_exchange(); }
  static engine::SdlRendererOptions options(const Size& s) {
    engine::SdlRendererOptions o;
    o.width = s.w;
    o.height = s.h;
    o.offscreen = true;
    o.fonts = *fonts_;
    return o;
  }
  static std::shared_ptr<const engine::FontChain>* fonts_;
  engine::Resources resources;
};
std::shared_ptr<const engine::FontChain>* ButtonTexts::fonts_ = nullptr;

// Draws the scene; every text drawn at the size of the first. Returns that size.
float expect_one_size(engine::SdlRenderer& r, const Scene& s,
                      const std::vector<engine::Object*>& texts) {
  r.render({s.data.root.get()});
  const float first = r.drawn_text_px(texts[0]);
  EXPECT_GT(first, 0);
  for (engine::Object* t : texts)
    EXPECT_NEAR(r.drawn_text_px(t), first, 0.01)
        << t->parent()->name << " \"" << t->text->text << "\" at another size";
  return first;
}

TEST_F(ButtonTexts, TheSettingsButtonsShareOneTextSize) {
  Scene s = load("Settings", resources);
  std::vector<engine::Object*> texts;
  for (const char* b : {"sound_button", "language_button", "rate_button", "more_app_button"}) {
    engine::Object* button = s.find(b);
    ASSERT_TRUE(button && button->child("text")) << b;
    texts.push_back(button->child("text"));
  }
  std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
  sizes.insert(sizes.end(), std::begin(kMoreSizes), std::end(kMoreSizes));
  for (const Size& size : sizes) {
    engine::SdlRenderer r(options(size));
    ASSERT_TRUE(r.ok()) << r.error();
    for (auto code : state::kLanguageCodes)
      for (int sound : {15, 23}) {
        SCOPED_TRACE(std::string(code) + " " + std::to_string(size.w) + "x" +
                     std::to_string(size.h) + " slot " + std::to_string(sound));
        Exchange::language = state::language_for(std::string(code));
        texts[0]->text->text = Exchange::text(sound);
        texts[1]->text->text = Exchange::text(34);
        texts[2]->text->text = Exchange::text(16);
        texts[3]->text->text = Exchange::text(18);
        expect_one_size(r, s, texts);
      }
    // A wording too long for its button at the layout's size (as a translation may bring)
    // takes its siblings down with it.
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " long wording");
    texts[0]->text->text = "SONIDO DESACTIVADO AHORA";
    const float alone = expect_one_size(r, s, texts);
    EXPECT_LT(alone, 88 * r.letterbox().scale - 1) << "the long wording did not shrink";
  }
}

// The price buttons: each part drawn alone (the others transparent, still laid out) on the
// black clear colour, for its ink.
struct PriceButton {
  const char* scene;
  const char* button;  // with a row of verb, coin and price
  const char* dialog;  // hidden in the layout
  const char* face;
  const char* verb;
  const char* coin;
  const char* price;
  play::ShopVerb word;
  std::vector<int> prices;
};

TEST_F(ButtonTexts, PriceButtonsCentreVerbCoinAndPriceAsOneGroup) {
  const PriceButton buttons[] = {{"Level",
                                  "apply_help",
                                  "dialog",
                                  "apply_face",
                                  "apply_verb",
                                  "coin_image",
                                  "coins",
                                  play::ShopVerb::Buy,
                                  {50, 150, 350}},
                                 {"Levels",
                                  "button_unlock",
                                  "message",
                                  "unlock_face",
                                  "unlock_verb",
                                  "coin",
                                  "text",
                                  play::ShopVerb::Unlock,
                                  {1000, 2000}}};
  for (const PriceButton& b : buttons) {
    Scene s = load(b.scene, resources);
    engine::Object* button = s.find(b.button);
    ASSERT_TRUE(button && button->row) << b.button << " is no row";
    s.find(b.dialog)->set_scale(1);
    button->image->color.a = 0;
    button->child(b.face)->image->color.a = 0;
    engine::Object* verb = button->child(b.verb);
    engine::Object* coin = button->child(b.coin);
    engine::Object* price = button->child(b.price);
    ASSERT_TRUE(verb && coin && price);
    const float pad = button->row->padding * std::fabs(button->world_scale().x);
    for (const Size& size : kSizes) {
      engine::SdlRenderer r(options(size));
      ASSERT_TRUE(r.ok()) << r.error();
      const engine::Letterbox& box = r.letterbox();
      const engine::Rect br = button->world_rect();
      const float left = box.to_px_x(br.left), right = box.to_px_x(br.right);
      const float pad_px = pad * box.scale;
      for (auto code : state::kLanguageCodes)
        for (int amount : b.prices) {
          SCOPED_TRACE(std::string(b.button) + " " + std::string(code) + " " +
                       std::to_string(size.w) + "x" + std::to_string(size.h) + " " +
                       std::to_string(amount));
          Exchange::language = state::language_for(std::string(code));
          verb->text->text = play::shop_verb(b.word);
          price->text->text = std::to_string(amount);
          auto part = [&](engine::Object* shown) {
            verb->text->color.a = shown == verb ? 255 : 0;
            price->text->color.a = shown == price ? 255 : 0;
            coin->image->color.a = shown == coin ? 255 : 0;
            r.render({button});
            return render_test::ink(render_test::grab(r), {0, 0, 0, 255});
          };
          const Box v = part(verb), k = part(coin), p = part(price);
          ASSERT_FALSE(v.empty() || k.empty() || p.empty());
          EXPECT_LT(v.right, k.left) << "the coin covers the verb";
          EXPECT_LT(k.right, p.left) << "the coin covers the price";
          EXPECT_GE(v.left, left + pad_px * 0.9f) << "the verb runs into the button's end";
          EXPECT_LE(p.right, right - pad_px * 0.9f) << "the price runs into the button's end";
          // Ink, not advances: the side bearings of a glyph are a pixel or two.
          const float slack = 2 + 0.01f * (right - left);
          EXPECT_NEAR(v.left - left, right - p.right, slack) << "not centred";
          EXPECT_NEAR(k.left - v.right, p.left - k.right, slack) << "uneven gaps";
          EXPECT_LT(k.left - v.right, 0.06f * (right - left)) << "a wide gap";
        }
    }
  }
}

}  // namespace
