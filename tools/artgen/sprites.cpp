#include "tools/artgen/sprites.h"

#include <cmath>
#include <functional>

#include "tools/art/raster.h"
#include "tools/art/stroke_font.h"

namespace tools {

namespace {

const Rgba kWhite = rgb8(255, 255, 255);
const Rgba kGreen = rgb8(34, 120, 82);
const Rgba kGreenDark = rgb8(20, 78, 52);
const Rgba kGold = rgb8(246, 196, 48);
const Rgba kGoldDark = rgb8(196, 140, 20);
const Rgba kSlate = rgb8(62, 70, 84);

constexpr int kIcon = 128;

Sprite finish(const std::string& name, const Canvas& c) {
  return {name, c.width(), c.height(), c.rgba8()};
}

// A round icon button: the green disc with a soft base, the glyph drawn by `glyph`.
Sprite round_icon(const std::string& name, const std::function<void(Canvas&)>& glyph) {
  Canvas c(kIcon, kIcon);
  c.paint(Path{{circle(64, 67, 58)}}, {0, 0, 0, 0.25f});
  c.paint(Path{{circle(64, 64, 58)}}, kGreenDark);
  c.paint(Path{{circle(64, 63, 54)}}, kGreen);
  glyph(c);
  return finish(name, c);
}

Path speaker() {
  Path p;
  p.add(rounded_rect(30, 50, 20, 28, 3));
  p.add(Contour{{46, 50}, {68, 32}, {72, 34}, {72, 94}, {68, 96}, {46, 78}});
  return p;
}

Contour heater(float x, float y, float w, float h) {
  Contour c{{x, y}, {x + w, y}, {x + w, y + h * 0.38f}};
  cubic_to(c, {x + w, y + h * 0.38f}, {x + w, y + h * 0.7f}, {x + w * 0.72f, y + h * 0.88f},
           {x + w / 2, y + h});
  cubic_to(c, {x + w / 2, y + h}, {x + w * 0.28f, y + h * 0.88f}, {x, y + h * 0.7f},
           {x, y + h * 0.38f});
  return c;
}

Contour star_shape(float cx, float cy, float r, float inner = 0.45f) {
  Contour c;
  for (int i = 0; i < 10; ++i) {
    const float a = (-90 + 36 * i) * 3.14159265f / 180;
    const float rr = i % 2 ? r * inner : r;
    c.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return c;
}

Sprite tintable_rect(const std::string& name, int w, int h, float r, Rgba border, float bw) {
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (bw > 0) c.paint(Path{{rounded_rect(1, 1, fw - 2, fh - 2, r)}}, border);
  c.paint(Path{{rounded_rect(1 + bw, 1 + bw, fw - 2 - 2 * bw, fh - 2 - 2 * bw, r - bw)}}, kWhite);
  return finish(name, c);
}

}  // namespace

std::vector<Sprite> ui_sprites() {
  std::vector<Sprite> out;

  out.push_back(round_icon("audio", [](Canvas& c) {
    c.paint(speaker(), kWhite);
    Path waves;
    waves.add(stroke(arc(70, 64, 14, 14, -45, 45), 7));
    waves.add(stroke(arc(70, 64, 28, 28, -45, 45), 7));
    c.paint(waves, kWhite);
  }));
  out.push_back(round_icon("audio_off", [](Canvas& c) {
    c.paint(speaker(), kWhite);
    c.paint(stroke({{30, 30}, {98, 98}}, 17), kGreen);  // a gap around the strike
    c.paint(stroke({{30, 30}, {98, 98}}, 8), kWhite);
  }));
  out.push_back(round_icon("back", [](Canvas& c) {
    Path p = stroke({{44, 64}, {92, 64}}, 12);
    p.add(stroke({{62, 40}, {38, 64}, {62, 88}}, 12));
    c.paint(p, kWhite);
  }));
  out.push_back(round_icon("arrow_left", [](Canvas& c) {
    c.paint(stroke({{74, 36}, {46, 64}, {74, 92}}, 14), kWhite);
  }));
  out.push_back(round_icon("arrow_right", [](Canvas& c) {
    c.paint(stroke({{54, 36}, {82, 64}, {54, 92}}, 14), kWhite);
  }));
  out.push_back(round_icon("help_nation", [](Canvas& c) {
    c.paint(stroke({{42, 30}, {42, 100}}, 7), kWhite);
    Contour flag{{45, 32}};
    cubic_to(flag, {45, 32}, {62, 24}, {74, 40}, {94, 32});
    flag.push_back({94, 66});
    cubic_to(flag, {94, 66}, {74, 74}, {62, 58}, {45, 66});
    c.paint(Path{{flag}}, kWhite);
  }));
  out.push_back(round_icon("help_crest", [](Canvas& c) {
    c.paint(Path{{heater(36, 28, 56, 70)}}, kWhite);
    c.paint(Path{{star_shape(64, 58, 17)}}, kGreen);
  }));
  out.push_back(round_icon("help_letter", [](Canvas& c) {
    c.paint(Path{{rounded_rect(34, 34, 60, 60, 10)}}, kWhite);
    c.paint(text_path("A", {64, 65, 44, 44, 0.22f}), kGreen);
  }));
  out.push_back(round_icon("video", [](Canvas& c) {
    c.paint(Path{{rounded_rect(26, 38, 76, 52, 10)}}, kWhite);
    c.paint(Path{{Contour{{56, 50}, {78, 64}, {56, 78}}}}, kGreen);
  }));

  {  // coin
    Canvas c(kIcon, kIcon);
    c.paint(Path{{circle(64, 66, 58)}}, {0, 0, 0, 0.2f});
    c.paint(Path{{circle(64, 64, 58)}}, kGoldDark);
    c.paint(Path{{circle(64, 62, 54)}}, kGold);
    Path ring;
    ring.add(circle(64, 62, 42));
    ring.add(reversed(circle(64, 62, 37)));
    c.paint(ring, kGoldDark);
    c.paint(Path{{star_shape(64, 63, 24)}}, kGoldDark);
    out.push_back(finish("coin", c));
  }
  {  // lock
    Canvas c(kIcon, kIcon);
    Path shackle = stroke(arc(64, 50, 22, 22, 180, 360), 12);
    shackle.add(stroke({{42, 50}, {42, 64}}, 12));
    shackle.add(stroke({{86, 50}, {86, 64}}, 12));
    c.paint(shackle, rgb8(150, 158, 170));
    c.paint(Path{{rounded_rect(26, 58, 76, 58, 12)}}, kSlate);
    Path hole;
    hole.add(circle(64, 82, 8));
    hole.add(Contour{{60, 84}, {68, 84}, {70, 100}, {58, 100}});
    c.paint(hole, rgb8(230, 232, 236));
    out.push_back(finish("lock", c));
  }
  {  // star
    Canvas c(kIcon, kIcon);
    c.paint(Path{{star_shape(64, 68, 58, 0.48f)}}, kGoldDark);
    c.paint(Path{{star_shape(64, 66, 54, 0.48f)}}, kGold);
    out.push_back(finish("star", c));
  }
  {  // shield: an empty outline, the placeholder of a crest that has not arrived
    Canvas c(256, 256);
    c.paint(stroke(heater(40, 24, 176, 208), 10, true), rgb8(170, 176, 184));
    out.push_back(finish("shield", c));
  }

  out.push_back(tintable_rect("button", 256, 96, 40, {}, 0));
  out.push_back(tintable_rect("panel", 512, 512, 48, rgb8(214, 218, 222), 3));
  out.push_back(tintable_rect("box", 128, 128, 18, rgb8(150, 158, 166), 5));
  {  // key: a keyboard key with a darker base edge
    Canvas c(112, 128);
    c.paint(Path{{rounded_rect(2, 8, 108, 118, 18)}}, rgb8(176, 182, 188));
    c.paint(Path{{rounded_rect(2, 2, 108, 114, 18)}}, rgb8(250, 250, 250));
    out.push_back(finish("key", c));
  }
  {  // background: deep pitch green, lighter at the top, with faint mowing stripes
    const int w = 270, h = 480;
    Canvas c(w, h);
    Mask all(w, h);
    all.fill(rect(0, 0, w, h));
    c.paint_vgradient(all, rgb8(24, 104, 64), rgb8(8, 50, 32), 0, h);
    Path stripes;
    for (int y = 0; y < h; y += 60) stripes.add(rect(0, static_cast<float>(y), w, 30));
    c.paint(stripes, {1, 1, 1, 0.035f});
    out.push_back(finish("background", c));
  }
  return out;
}

}  // namespace tools
