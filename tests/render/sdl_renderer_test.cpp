// The SDL renderer on an offscreen software surface: letterboxing, what is drawn where, text
// placement, and the bounds of its caches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/letterbox.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/text_raster.h"
#include "render_test_util.h"

namespace {

using namespace render_test;
using engine::Color;
using engine::SdlRenderer;
using engine::SdlRendererOptions;

constexpr Color kBlue{10, 20, 90, 255};
constexpr Color kBlack{0, 0, 0, 255};

std::shared_ptr<const engine::FontChain> shared_fonts() {
  static auto fonts = std::make_shared<const engine::FontChain>();
  return fonts;
}

SdlRendererOptions offscreen(int w = 540, int h = 960, std::size_t cache = 512) {
  SdlRendererOptions o;
  o.width = w;
  o.height = h;
  o.offscreen = true;
  o.text_cache_capacity = cache;
  o.fonts = shared_fonts();
  return o;
}

TEST(RenderLetterbox, FitsTheCanvasWithBarsAndMapsBothWays) {
  struct Case {
    int w, h;
    float scale, x, y;
  } cases[] = {
      {540, 960, 0.375f, 0, 0},     // the default window: exact 9:16
      {1080, 960, 0.375f, 270, 0},  // wide: bars left and right
      {540, 1920, 0.375f, 0, 480},  // tall: bars top and bottom
      {1440, 2560, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SdlRenderer r(offscreen(c.w, c.h));
    ASSERT_TRUE(r.ok()) << r.error();
    const auto& box = r.letterbox();
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.x, c.x);
    EXPECT_FLOAT_EQ(box.y, c.y);
    // The output's centre is the canvas origin; the canvas's top-left corner is (-720, 1280).
    auto centre = r.window_to_canvas(c.w / 2, c.h / 2);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 0, 2 / c.scale);
    EXPECT_NEAR(centre->y, 0, 2 / c.scale);
    auto corner = r.window_to_canvas(static_cast<int>(c.x), static_cast<int>(c.y));
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->x, -720, 2 / c.scale);
    EXPECT_NEAR(corner->y, 1280, 2 / c.scale);
    // The bars (and outside the output) are not canvas.
    if (c.x > 0) {
      EXPECT_FALSE(r.window_to_canvas(static_cast<int>(c.x) - 2, c.h / 2));
    }
    if (c.y > 0) {
      EXPECT_FALSE(r.window_to_canvas(c.w / 2, static_cast<int>(c.y) - 2));
    }
    EXPECT_FALSE(r.window_to_canvas(-1, c.h / 2));
    EXPECT_FALSE(r.window_to_canvas(c.w / 2, c.h + 1));
  }
  EXPECT_FALSE(engine::Letterbox::fit(0, 100).to_canvas(0, 0));
}

class RenderDrawing : public ::testing::Test {
 protected:
  SdlRenderer r{offscreen()};
  std::unique_ptr<engine::Object> root = canvas(kBlue);
  // Canvas units to pixels of the 540x960 output (0.375 px per unit).
  static int px(float x) { return static_cast<int>(270 + x * 0.375f); }
  static int py(float y) { return static_cast<int>(480 - y * 0.375f); }
  Frame frame() {
    r.render({root.get()});
    return grab(r);
  }
};

TEST_F(RenderDrawing, ImagesAndSpritesLandOnTheirRectanglesHiddenOnesDoNot) {
  ASSERT_TRUE(r.ok()) << r.error();
  add_box(*root, "red", {-360, 640}, {400, 400}, {255, 0, 0, 255});
  auto& hidden = add_box(*root, "hidden", {360, 640}, {400, 400}, {0, 255, 0, 255});
  hidden.set_scale(0);
  add_box(hidden, "child_of_hidden", {0, 0}, {400, 400}, {0, 255, 0, 255});
  add_box(*root, "flat", {0, 0}, {0, 300}, {0, 255, 0, 255});
  // A white sprite tinted yellow; a half-transparent red over the blue background.
  auto& tinted = add(*root, "tinted", {-360, -640}, {400, 400});
  tinted.sprite_renderer = engine::SpriteRenderer{};
  tinted.sprite_renderer->sprite =
      engine::Sprite::from_rgba(2, 2, std::vector<std::uint8_t>(16, 255), "white");
  tinted.sprite_renderer->color = {255, 255, 0, 255};
  add_box(*root, "faded", {360, -640}, {400, 400}, {255, 0, 0, 128});
  // Scaled parents shrink and move their children.
  auto& half = add(*root, "half", {0, -1100}, {200, 200});
  half.set_scale(0.5f);
  add_box(half, "small", {400, 0}, {200, 200}, {255, 255, 255, 255});

  Frame f = frame();
  EXPECT_EQ(f.at(px(-360), py(640)), (Color{255, 0, 0, 255}));
  EXPECT_EQ(f.at(px(-360 - 190), py(640)), (Color{255, 0, 0, 255}));  // just inside its edge
  EXPECT_EQ(f.at(px(-360 - 215), py(640)), kBlue);                    // just outside
  EXPECT_EQ(f.at(px(360), py(640)), kBlue);                           // hidden subtree
  EXPECT_EQ(f.at(px(0), py(0)), kBlue);                               // zero width
  EXPECT_EQ(f.at(px(-360), py(-640)), (Color{255, 255, 0, 255}));
  Color faded = f.at(px(360), py(-640));
  EXPECT_NEAR(faded.r, 128, 6);
  EXPECT_NEAR(faded.b, 45, 6);
  // "small" is centred at 0 + 400 * 0.5 = 200 and is 100 units wide.
  EXPECT_EQ(f.at(px(200), py(-1100)), (Color{255, 255, 255, 255}));
  EXPECT_EQ(f.at(px(200 + 70), py(-1100)), kBlue);
  EXPECT_EQ(f.at(px(400), py(-1100)), kBlue);
}

TEST_F(RenderDrawing, RoundedCornersLeaveTheCornerAndOnlyTheBackgroundReachesTheBars) {
  auto& round = add_box(*root, "round", {0, 0}, {800, 800}, {255, 255, 255, 255});
  round.image->corner = 200;
  Frame f = frame();
  EXPECT_EQ(f.at(px(0), py(0)), (Color{255, 255, 255, 255}));
  EXPECT_EQ(f.at(px(-395), py(0)), (Color{255, 255, 255, 255}));  // straight edge
  EXPECT_EQ(f.at(px(-390), py(390)), kBlue);                      // cut corner

  // A wide output letterboxes: the full-canvas background goes on over the bars, but
  // nothing else leaks onto them, not even an object wider than the canvas.
  SdlRenderer wide(offscreen(1080, 960));
  add_box(*root, "too_wide", {0, 0}, {4000, 100}, {255, 0, 0, 255});
  wide.render({root.get()});
  Frame w = grab(wide);
  EXPECT_EQ(w.at(100, 480), kBlue);
  EXPECT_EQ(w.at(1000, 480), kBlue);
  EXPECT_EQ(w.at(540, 480), (Color{255, 0, 0, 255}));
  EXPECT_EQ(w.at(280, 100), kBlue);
}

// An image with a border is a band along the inside of its rounded edge (the focus ring):
// the band's colour on the straight edges, the background inside it and off the cut corner.
TEST_F(RenderDrawing, ABorderDrawsOnlyARoundedBandAlongTheEdge) {
  auto& band = add_box(*root, "band", {0, 0}, {800, 600}, {255, 255, 255, 255});
  band.image->corner = 120;
  band.image->border = 40;
  Frame f = frame();
  EXPECT_EQ(f.at(px(-385), py(0)), (Color{255, 255, 255, 255}));  // left edge
  EXPECT_EQ(f.at(px(385), py(0)), (Color{255, 255, 255, 255}));   // right edge
  EXPECT_EQ(f.at(px(0), py(285)), (Color{255, 255, 255, 255}));   // top edge
  EXPECT_EQ(f.at(px(0), py(-285)), (Color{255, 255, 255, 255}));  // bottom edge
  EXPECT_EQ(f.at(px(0), py(0)), kBlue);                           // the middle stays
  EXPECT_EQ(f.at(px(-340), py(0)), kBlue);                        // just inside the band
  EXPECT_EQ(f.at(px(-392), py(292)), kBlue);                      // cut corner
  // Round the corner: on the diagonal, the band at its radius minus half its width.
  const float d = (120 - 20) / std::sqrt(2.0f);
  EXPECT_EQ(f.at(px(-400 + 120 - d), py(300 - 120 + d)), (Color{255, 255, 255, 255}));
}

// The bars beside (or above and below) the canvas continue the layers that cover the whole
// canvas: a background picture by its edge column or row, so the bar meets the canvas
// without a seam, and a half-transparent full-screen overlay darkens them as it darkens the
// canvas. Both drawing paths: pre-scaled textures and straight from the sprite.
TEST(RenderBars, FullCanvasLayersReachTheWindowsEdges) {
  // 2x2 texels: red over green on the left, blue over white on the right.
  const std::vector<std::uint8_t> px = {255, 0,   0, 255, 0,   0,   255, 255,  //
                                        0,   255, 0, 255, 255, 255, 255, 255};
  struct Case {
    int w, h;
    bool prescale;
    bool overlay;
  };
  for (const Case k :
       {Case{1920, 1080, true, false}, Case{1920, 1080, false, false}, Case{1920, 1080, true, true},
        Case{540, 1400, true, false}, Case{540, 1400, false, false}}) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) +
                 (k.prescale ? " prescaled" : " direct") + (k.overlay ? " overlay" : ""));
    auto opts = offscreen(k.w, k.h);
    opts.prescale = k.prescale;
    SdlRenderer r(opts);
    ASSERT_TRUE(r.ok()) << r.error();
    auto root = std::make_unique<engine::Object>("Canvas");
    auto& bg = add(*root, "background", {0, 0}, {engine::kCanvasWidth, engine::kCanvasHeight});
    bg.image = engine::Image{};
    bg.image->sprite = engine::Sprite::from_rgba(2, 2, px, "quarters");
    if (k.overlay)
      add_box(*root, "dim", {0, 0}, {engine::kCanvasWidth, engine::kCanvasHeight}, {0, 0, 0, 128});
    Frame f;
    for (int i = 0; i < 2; ++i) {  // the second frame takes the pre-scaled path
      r.render({root.get()});
      r.invalidate();
    }
    f = grab(r);
    const auto box = engine::Letterbox::fit(k.w, k.h);
    const int x0 = static_cast<int>(box.x), x1 = static_cast<int>(box.x + box.w);
    const int y0 = static_cast<int>(box.y), y1 = static_cast<int>(box.y + box.h);
    auto near = [&](int x, int y, Color want) {
      if (k.overlay)
        want = {static_cast<std::uint8_t>(want.r / 2), static_cast<std::uint8_t>(want.g / 2),
                static_cast<std::uint8_t>(want.b / 2), 255};
      const Color got = f.at(x, y);
      EXPECT_NEAR(got.r, want.r, 3) << x << "," << y;
      EXPECT_NEAR(got.g, want.g, 3) << x << "," << y;
      EXPECT_NEAR(got.b, want.b, 3) << x << "," << y;
    };
    if (k.w > k.h) {  // bars left and right, to the very edge
      for (int x : {0, x0 / 2, x0 - 2}) {
        near(x, 2, {255, 0, 0, 255});
        near(x, k.h - 3, {0, 255, 0, 255});
      }
      for (int x : {x1 + 2, (x1 + k.w) / 2, k.w - 1}) {
        near(x, 2, {0, 0, 255, 255});
        near(x, k.h - 3, {255, 255, 255, 255});
      }
    } else {  // bars above and below
      for (int y : {0, y0 / 2, y0 - 2}) {
        near(2, y, {255, 0, 0, 255});
        near(k.w - 3, y, {0, 0, 255, 255});
      }
      for (int y : {y1 + 2, (y1 + k.h) / 2, k.h - 1}) {
        near(2, y, {0, 255, 0, 255});
        near(k.w - 3, y, {255, 255, 255, 255});
      }
    }
  }
}

// A screen with a half-transparent rounded panel, tinted sprites and a label, and a box at
// the end of the list that moves frame after frame.
struct MovingScene {
  std::unique_ptr<engine::Object> root = canvas(kBlue);
  engine::Object* mover = nullptr;
  MovingScene() {
    auto& panel = add_box(*root, "panel", {0, -300}, {1300, 1500}, {255, 255, 255, 200});
    panel.image->corner = 60;
    auto white = engine::Sprite::from_rgba(4, 4, std::vector<std::uint8_t>(64, 255), "white");
    for (int i = 0; i < 6; ++i) {
      auto& key = add_box(panel, "key" + std::to_string(i), {-500.0f + 200 * i, 300}, {170, 170},
                          {200, 220, 255, 255});
      key.image->sprite = white;
      key.image->corner = 20;
    }
    add_label(*root, "title", {0, 900}, {1200, 200}, "Schalke 04", 100);
    mover = &add_box(*root, "mover", {0, -700}, {150, 150}, {255, 0, 0, 255});
  }
};

TEST(RenderChanges, OnlyChangedFramesArePresentedAndTheyLookLikeFramesDrawnWhole) {
  auto px = [](float x) { return static_cast<int>(270 + x * 0.375f); };
  auto py = [](float y) { return static_cast<int>(480 - y * 0.375f); };
  SdlRenderer moving(offscreen());
  MovingScene a;
  ASSERT_TRUE(moving.ok()) << moving.error();
  for (int i = 0; i < 3; ++i) moving.render({a.root.get()});
  // The first picture, the same once more with its textures pre-scaled, then nothing.
  EXPECT_EQ(moving.presented_frames(), 2u);
  EXPECT_FALSE(moving.last_frame_presented());
  // The box moves: every frame is presented; the still start of the list comes from the
  // kept base, the textures from their pre-scaled copies.
  for (int i = 0; i < 5; ++i) {
    a.mover->position.x = 40.0f * (i + 1);
    moving.render({a.root.get()});
    EXPECT_TRUE(moving.last_frame_presented());
  }
  EXPECT_EQ(moving.presented_frames(), 7u);
  EXPECT_GT(moving.scaled_cache_size(), 0u);
  const Frame got = grab(moving);

  // The same last state drawn whole each time by another renderer.
  SdlRenderer whole(offscreen());
  MovingScene b;
  b.mover->position.x = 200;
  for (int i = 0; i < 3; ++i) {
    whole.invalidate();
    whole.render({b.root.get()});
  }
  EXPECT_EQ(whole.presented_frames(), 3u);
  const Frame want = grab(whole);
  ASSERT_EQ(got.rgba.size(), want.rgba.size());
  int differ = 0;
  for (int y = 0; y < got.h; ++y)
    for (int x = 0; x < got.w; ++x) differ += !(got.at(x, y) == want.at(x, y));
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(got.at(px(200), py(-700)), (Color{255, 0, 0, 255}));
  EXPECT_EQ(got.at(px(0), py(-700)), want.at(px(0), py(-700))) << "the old place is clean";

  // An expose draws the same list again.
  moving.invalidate();
  moving.render({a.root.get()});
  EXPECT_TRUE(moving.last_frame_presented());
  EXPECT_EQ(moving.failed_calls(), 0u);
}

TEST_F(RenderDrawing, TextSitsInItsRectangleAlignedAndWrapped) {
  ASSERT_TRUE(r.ok()) << r.error();
  // Three labels in rows, 1200 x 300 units each.
  add_label(*root, "left", {0, 800}, {1200, 300}, "Juventus", 100, engine::Align::Left);
  add_label(*root, "centre", {0, 400}, {1200, 300}, "Juventus", 100);
  add_label(*root, "right", {0, 0}, {1200, 300}, "Juventus", 100, engine::Align::Right);
  add_label(*root, "wrapped", {0, -700}, {500, 600}, "Fußball-Club Gelsenkirchen-Schalke 04", 90);
  Frame f = frame();
  auto row = [&](float y, float h) { return ink(f, kBlue, 0, py(y + h / 2), f.w, py(y - h / 2)); };
  Box left = row(800, 300), centre = row(400, 300), right = row(0, 300);
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(centre.empty());
  ASSERT_FALSE(right.empty());
  EXPECT_NEAR(left.left, px(-600), 6);
  EXPECT_NEAR(right.right, px(600), 6);
  EXPECT_NEAR((centre.left + centre.right) / 2.0, 270, 4);
  EXPECT_EQ(left.width(), centre.width());
  // Vertically centred in the row; about 100 units = 37 px of cap height and descent.
  EXPECT_NEAR((centre.top + centre.bottom) / 2.0, py(400), 8);
  EXPECT_GT(centre.height(), 20);

  Box wrapped = row(-700, 600);
  ASSERT_FALSE(wrapped.empty());
  EXPECT_GE(wrapped.left, px(-250) - 1);
  EXPECT_LE(wrapped.right, px(250) + 1);
  EXPECT_GT(wrapped.height(), 2 * centre.height());  // more than one line
}

TEST_F(RenderDrawing, TextThatCannotFitShrinksIntoItsBox) {
  add_label(*root, "word", {0, 0}, {300, 150}, "Gelsenkirchen", 120);
  Frame f = frame();
  Box b = ink(f, kBlue);
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b.left, px(-150) - 1);
  EXPECT_LE(b.right, px(150) + 1);
}

TEST(RenderTextCache, UnchangedTextIsNotRenderedAgainAndTheCacheStaysBounded) {
  SdlRenderer r(offscreen(540, 960, 16));
  ASSERT_TRUE(r.ok()) << r.error();
  auto root = canvas(kBlue);
  std::vector<engine::Object*> labels;
  for (int i = 0; i < 5; ++i)
    labels.push_back(&add_label(*root, "l" + std::to_string(i), {0, 1000.f - i * 300}, {1200, 200},
                                "Label " + std::to_string(i), 80));
  for (int frame = 0; frame < 10; ++frame) r.render({root.get()});
  EXPECT_EQ(r.text_renders(), 5u);
  // Colour and alpha are applied when drawing.
  labels[0]->text->color = {255, 0, 0, 100};
  r.render({root.get()});
  EXPECT_EQ(r.text_renders(), 5u);
  labels[1]->text->text = "Changed";
  r.render({root.get()});
  EXPECT_EQ(r.text_renders(), 6u);
  // A scale animation steps through a small ladder of sizes, not one raster per frame.
  for (int frame = 0; frame <= 30; ++frame) {
    labels[2]->set_scale(1.0f + frame / 100.0f);
    r.render({root.get()});
  }
  EXPECT_LT(r.text_renders(), 6u + 15u);
  // A stream of new texts never grows the cache past its capacity.
  for (int frame = 0; frame < 100; ++frame) {
    labels[3]->text->text = "Frame " + std::to_string(frame);
    r.render({root.get()});
    ASSERT_LE(r.text_cache_size(), 16u);
  }
}

TEST(RenderTextCache, AFrameWithMoreTextsThanTheCapacityStillDrawsThemAll) {
  SdlRenderer r(offscreen(540, 960, 8));
  auto root = canvas(kBlue);
  for (int i = 0; i < 12; ++i)
    add_label(*root, "n" + std::to_string(i), {0, 1200.f - i * 200}, {1400, 180},
              std::to_string(100 + i), 80);
  r.render({root.get()});
  r.render({root.get()});
  Frame f = grab(r);  // redraws the last frame: every texture must still be alive
  for (int i = 0; i < 12; ++i) {
    float y = 1200.f - i * 200;
    EXPECT_FALSE(ink(f, kBlue, 0, static_cast<int>(480 - (y + 90) * 0.375f), f.w,
                     static_cast<int>(480 - (y - 90) * 0.375f))
                     .empty())
        << i;
  }
  r.render({root.get()});
  EXPECT_LE(r.text_cache_size(), 12u);
}

TEST(RenderShaping, ArabicIsJoinedByHarfBuzz) {
  engine::TextRasterizer raster(*shared_fonts());
  ASSERT_TRUE(raster.ok());
  engine::TextStyle style;
  style.pixel_size = 48;
  // Joined letters take their connected forms: the word is not the sum of isolated ones.
  int joined = raster.measure("\u0628\u0628\u0628", style).x;
  int isolated = raster.measure("\u0628", style).x;
  EXPECT_TRUE(raster.shaping()) << "SDL_ttf was built without HarfBuzz";
  EXPECT_GT(joined, 0);
  EXPECT_NE(joined, 3 * isolated);
}

// Arabic and Thai faces have much taller line metrics than Noto Sans; a one-line box made
// for the primary font must still hold them at full size, and their ink must not be cut.
TEST(RenderShaping, TallFallbackFacesKeepTheirSizeInATightBox) {
  engine::TextRasterizer raster(*shared_fonts());
  engine::TextStyle free_style;
  free_style.pixel_size = 100;
  engine::TextStyle tight = free_style;
  tight.box_height = 140;  // Noto Sans at 100 px: 137 px per line
  for (const char* name : {"نادي العين", "สโมสรฟุตบอลบุรีรัมย์", "Juventus"}) {
    SCOPED_TRACE(name);
    auto loose_img = raster.render(name, free_style);
    auto tight_img = raster.render(name, tight);
    ASSERT_TRUE(loose_img.surface && tight_img.surface);
    EXPECT_EQ(tight_img.surface->w, loose_img.surface->w);
    EXPECT_LE(tight_img.nominal_height, 140);
    EXPECT_GE(tight_img.surface->h, tight_img.nominal_height);
  }
}

// Right-to-left text reads from the right: the first letter of "אב" is drawn rightmost.
TEST(RenderShaping, HebrewIsDrawnRightToLeft) {
  engine::TextRasterizer raster(*shared_fonts());
  engine::TextStyle style;
  style.pixel_size = 60;
  auto pair = raster.render("\u05D0\u05D1", style).surface;  // alef, bet
  auto alef = raster.render("\u05D0", style).surface;
  auto bet = raster.render("\u05D1", style).surface;
  ASSERT_TRUE(pair && alef && bet);
  auto alpha = [](SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] >> 24;
  };
  // How well `glyph` matches `pair` when placed at column `x0`: summed alpha difference.
  auto mismatch = [&](SDL_Surface* glyph, int x0) {
    long diff = 0;
    for (int y = 0; y < std::min(glyph->h, pair->h); ++y)
      for (int x = 0; x < glyph->w && x0 + x < pair->w; ++x)
        diff += std::abs(static_cast<int>(alpha(glyph, x, y)) -
                         static_cast<int>(alpha(pair.get(), x0 + x, y)));
    return diff;
  };
  const int right = pair->w - alef->w;
  EXPECT_LT(mismatch(bet.get(), 0), mismatch(alef.get(), 0));
  EXPECT_LT(mismatch(alef.get(), right), mismatch(bet.get(), pair->w - bet->w));
}

TEST(RenderScreenshot, WritesTheLastFrameAsPng) {
  SdlRenderer r(offscreen(270, 480));
  const auto file = std::filesystem::temp_directory_path() / "tessaro_render_shot.png";
  EXPECT_FALSE(r.screenshot(file));  // nothing drawn yet
  auto root = canvas(kBlue);
  add_box(*root, "red", {0, 0}, {720, 720}, {255, 0, 0, 255});
  r.render({root.get()});
  ASSERT_TRUE(r.screenshot(file));
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  auto sprite = engine::Sprite::decode(bytes, "shot");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width, 270);
  EXPECT_EQ(sprite->height, 480);
  const std::uint8_t* centre = &sprite->rgba[(240 * 270 + 135) * 4];
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[2], 0);
  EXPECT_FALSE(r.screenshot("/nonexistent-dir/shot.png"));
}

}  // namespace

namespace {

// Texts of one group come out at one size, the smallest that fits each in its box; texts
// outside a group keep their own size.
TEST(RenderGroups, TextsOfOneGroupShareTheSmallestFittingSize) {
  struct Case {
    const char* what;
    std::string group;
    bool same;
  };
  for (const Case& c : {Case{"grouped", "buttons", true}, Case{"alone", "", false}}) {
    SCOPED_TRACE(c.what);
    SdlRenderer r(offscreen(720, 1280));
    ASSERT_TRUE(r.ok()) << r.error();
    auto root = canvas(kBlue);
    // Same box and font: the long text must shrink to fit its box, the short one need not.
    auto& long_text = add_label(*root, "long", {0, 600}, {700, 200}, "HHHHHHHHHHHHHH", 120);
    auto& short_text = add_label(*root, "short", {0, 200}, {700, 200}, "HHH", 120);
    auto& other = add_label(*root, "other", {0, -200}, {700, 200}, "HH", 120);
    long_text.text->group = short_text.text->group = c.group;
    long_text.text->bold = short_text.text->bold = true;
    r.render({root.get()});
    const Frame f = grab(r);
    const Box l = ink(f, kBlue, 0, 0, -1, 640 - 250), s = ink(f, kBlue, 0, 640 - 250, -1, 640);
    ASSERT_FALSE(l.empty());
    ASSERT_FALSE(s.empty());
    EXPECT_LT(r.drawn_text_px(&long_text), 120 * 0.5f - 1) << "the long text did not shrink";
    if (c.same) {
      EXPECT_EQ(r.drawn_text_px(&short_text), r.drawn_text_px(&long_text));
      EXPECT_NEAR(s.height(), l.height(), 1);
    } else {
      EXPECT_GT(s.height(), l.height() + 5);
    }
    // A text of no group is never made smaller by one.
    EXPECT_NEAR(r.drawn_text_px(&other), 120 * 0.5f, 0.01);
  }
}

// A row draws a verb, a coin and a price as one group centred on the button, the gaps as
// laid out, whatever the words' lengths; a group too wide for the button less its padding
// is drawn smaller as a whole, so it never runs into the button's ends.
TEST(RenderRows, PriceButtonsCentreTheirMeasuredGroup) {
  struct Case {
    const char* verb;
    const char* price;
    int shrinks;  // 1 yes, 0 no, -1 either
  };
  const Case cases[] = {{"Buy \xC2\xB7", "50", 0},
                        {"Comprar \xC2\xB7", "350", -1},
                        {"Freischalten \xC2\xB7", "2000", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    SdlRenderer r(offscreen(720, 1280));  // 0.5 px per unit
    ASSERT_TRUE(r.ok()) << r.error();
    auto root = canvas(kBlack);
    auto& button = add(*root, "button", {0, 0}, {720, 190});
    button.row = engine::Row{22, 55};
    auto& face = add_box(button, "face", {0, 0}, {720, 190}, {0, 0, 0, 0});
    auto& verb = add_label(button, "verb", {-130, 0}, {380, 150}, c.verb, 76);
    auto& coin = add_box(button, "coin", {95, 0}, {110, 110}, {0, 0, 0, 0});
    auto& price = add_label(button, "price", {235, 0}, {190, 150}, c.price, 84);
    verb.text->bold = price.text->bold = true;
    (void)face;
    // Each part drawn alone (the others transparent, still laid out) for its ink.
    auto part = [&](engine::Object& shown) {
      verb.text->color.a = &shown == &verb ? 255 : 0;
      price.text->color.a = &shown == &price ? 255 : 0;
      coin.image->color = &shown == &coin ? Color{255, 200, 0, 255} : Color{0, 0, 0, 0};
      r.render({root.get()});
      return ink(grab(r), kBlack);
    };
    const Box v = part(verb), k = part(coin), p = part(price);
    ASSERT_FALSE(v.empty());
    ASSERT_FALSE(k.empty());
    ASSERT_FALSE(p.empty());
    // The button spans x 180..540; its padding is 27.5 px at each end.
    EXPECT_LT(v.right, k.left) << "the coin covers the verb";
    EXPECT_LT(k.right, p.left) << "the coin covers the price";
    EXPECT_GE(v.left, 180 + 27);
    EXPECT_LE(p.right, 540 - 27);
    EXPECT_NEAR(v.left - 180, 540 - p.right, 4) << "not centred";
    const int gap1 = k.left - v.right, gap2 = p.left - k.right;
    EXPECT_NEAR(gap1, gap2, 4);
    EXPECT_LE(gap1, 20) << "a wide gap";
    if (c.shrinks == 1) {
      EXPECT_LT(r.drawn_text_px(&price), 84 * 0.5f - 1);
    } else if (c.shrinks == 0) {
      EXPECT_NEAR(r.drawn_text_px(&price), 84 * 0.5f, 0.01);
    }
  }
}

}  // namespace
