/*
 * Draws the UI sprites into in-memory surfaces with cairo and returns them as one list; writing
 * them out is left to the caller. Small helpers either only add to the current path or also paint
 * it, and the builders combine the two kinds. The path and the source colour live in the cairo
 * context, so each fill or stroke consumes whatever path is pending and uses the colour set last.
 * Later shapes cover earlier ones, which makes the drawing order part of the design.
 */
#include "tools/artgen/sprites.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "tools/art/colour.h"

namespace tools {

namespace {

constexpr double kPi = std::numbers::pi;

// kGreen also serves as an eraser: glyphs paint it over white to look cut out, which works only
// while it matches the top disc of round_icon.
const Rgba kWhite = rgb8(255, 255, 255);
const Rgba kGreen = rgb8(34, 120, 82);
const Rgba kGreenDark = rgb8(20, 78, 52);
const Rgba kGold = rgb8(246, 196, 48);
const Rgba kGoldDark = rgb8(196, 140, 20);
const Rgba kSlate = rgb8(62, 70, 84);

// The glyph coordinates are literals laid out for a 128 square centred on 64, so changing this
// value alone would not rescale the art.
constexpr int kIcon = 128;

void set(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Only adds to the path. The new sub-path stops cairo from joining the current point to the start
// of the arc.
void circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

void fill_circle(cairo_t* cr, double x, double y, double r, Rgba c) {
  circle(cr, x, y, r);
  set(cr, c);
  cairo_fill(cr);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the arcs overlap, so it is capped there and
  // the shape becomes a pill at most.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  // Four clockwise quarter arcs from the top right; cairo draws the straight edges itself by
  // joining each arc to the end of the last.
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A polyline stroked with round caps and joins.
void line(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double width, Rgba c) {
  // With an empty list nothing is added and the stroke below applies to the path already pending.
  // The sound waves and the lock's shackle rely on this to stroke arcs.
  bool first = true;
  for (auto [x, y] : pts) {
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width);
  set(cr, c);
  cairo_stroke(cr);
}

// Adds a shield outline to the path: straight sides down to 38% of the height, then two mirrored
// curves that meet in a point at the bottom centre.
void heater(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + h * 0.38);
  cairo_curve_to(cr, x + w, y + h * 0.7, x + w * 0.72, y + h * 0.88, x + w / 2, y + h);
  cairo_curve_to(cr, x + w * 0.28, y + h * 0.88, x, y + h * 0.7, x, y + h * 0.38);
  cairo_close_path(cr);
}

// Adds ten corners, 36 degrees apart, alternating between r and r * inner. The first is at -90
// degrees, which is the top because y grows downwards.
void star_shape(cairo_t* cr, double cx, double cy, double r, double inner = 0.45) {
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + kPi * i / 5;
    const double rr = i % 2 ? r * inner : r;
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

// A round icon button: the green disc with a soft base, the glyph drawn by `glyph`.
Sprite round_icon(const std::string& name, const std::function<void(cairo_t*)>& glyph) {
  Sprite s{name, Surface(kIcon, kIcon)};
  Context cr(s.image);
  // The shadow sits 3 lower than the disc, so it ends at y = 125, still inside the 128 surface.
  fill_circle(cr, 64, 67, 58, {0, 0, 0, 0.25f});
  fill_circle(cr, 64, 64, 58, kGreenDark);
  // Smaller and 1 higher than the dark disc, which leaves a rim of 3 at the top and 5 at the
  // bottom.
  fill_circle(cr, 64, 63, 54, kGreen);
  // The source colour is still kGreen here, so a glyph must set its own.
  glyph(cr);
  return s;
}

// The box and the cone overlap from x = 46 to 50 and go into one fill. Both run clockwise, so the
// default winding rule keeps the overlap solid; reversing one would punch a hole.
void speaker(cairo_t* cr) {
  rounded_rect(cr, 30, 50, 20, 28, 3);
  cairo_move_to(cr, 46, 50);
  cairo_line_to(cr, 68, 32);
  cairo_line_to(cr, 72, 34);
  cairo_line_to(cr, 72, 94);
  cairo_line_to(cr, 68, 96);
  cairo_line_to(cr, 46, 78);
  cairo_close_path(cr);
  set(cr, kWhite);
  cairo_fill(cr);
}

// The border is a full shape with the white body laid over it, inset by bw. For "box" (128, r 18,
// bw 5) the border is 126 wide at 1 and the body 116 wide at 6 with radius 13, so the corners stay
// concentric.
Sprite tintable_rect(const std::string& name, int w, int h, double r, Rgba border, double bw) {
  Sprite s{name, Surface(w, h)};
  Context cr(s.image);
  if (bw > 0) {
    rounded_rect(cr, 1, 1, w - 2, h - 2, r);
    set(cr, border);
    cairo_fill(cr);
  }
  rounded_rect(cr, 1 + bw, 1 + bw, w - 2 - 2 * bw, h - 2 - 2 * bw, r - bw);
  set(cr, kWhite);
  cairo_fill(cr);
  return s;
}

}  // namespace

std::vector<Sprite> ui_sprites() {
  std::vector<Sprite> out;

  out.push_back(round_icon("audio", [](cairo_t* cr) {
    speaker(cr);
    for (double r : {14.0, 28.0}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 70, 64, r, -kPi / 4, kPi / 4);
      // Strokes the arc just added.
      line(cr, {}, 7, kWhite);
    }
  }));
  out.push_back(round_icon("audio_off", [](cairo_t* cr) {
    speaker(cr);
    // Must come before the white strike: 17 against 8 leaves 4.5 of green on either side.
    line(cr, {{30, 30}, {98, 98}}, 17, kGreen);  // a gap around the strike
    line(cr, {{30, 30}, {98, 98}}, 8, kWhite);
  }));
  out.push_back(round_icon("back", [](cairo_t* cr) {
    line(cr, {{44, 64}, {92, 64}}, 12, kWhite);
    line(cr, {{62, 40}, {38, 64}, {62, 88}}, 12, kWhite);
  }));
  out.push_back(round_icon("arrow_left", [](cairo_t* cr) {
    line(cr, {{74, 36}, {46, 64}, {74, 92}}, 14, kWhite);
  }));
  out.push_back(round_icon("arrow_right", [](cairo_t* cr) {
    line(cr, {{54, 36}, {82, 64}, {54, 92}}, 14, kWhite);
  }));
  out.push_back(round_icon("help_nation", [](cairo_t* cr) {
    line(cr, {{42, 30}, {42, 100}}, 7, kWhite);
    // The cloth's lower edge is the upper curve shifted down by 34 and traced backwards, so the
    // flag keeps one height along its wave.
    cairo_move_to(cr, 45, 32);
    cairo_curve_to(cr, 62, 24, 74, 40, 94, 32);
    cairo_line_to(cr, 94, 66);
    cairo_curve_to(cr, 74, 74, 62, 58, 45, 66);
    cairo_close_path(cr);
    set(cr, kWhite);
    cairo_fill(cr);
  }));
  out.push_back(round_icon("help_crest", [](cairo_t* cr) {
    heater(cr, 36, 28, 56, 70);
    set(cr, kWhite);
    cairo_fill(cr);
    star_shape(cr, 64, 58, 17);
    set(cr, kGreen);
    cairo_fill(cr);
  }));
  out.push_back(round_icon("help_letter", [](cairo_t* cr) {
    rounded_rect(cr, 34, 34, 60, 60, 10);
    set(cr, kWhite);
    cairo_fill(cr);
    // A capital A drawn as strokes: a key cap with a letter on it.
    line(cr, {{48, 84}, {64, 44}, {80, 84}}, 9, kGreen);
    // The bar ends just inside the slanted legs, whose strokes hide its round caps.
    line(cr, {{55, 70}, {73, 70}}, 8, kGreen);
  }));
  out.push_back(round_icon("video", [](cairo_t* cr) {
    rounded_rect(cr, 26, 38, 76, 52, 10);
    set(cr, kWhite);
    cairo_fill(cr);
    cairo_move_to(cr, 56, 50);
    cairo_line_to(cr, 78, 64);
    cairo_line_to(cr, 56, 78);
    cairo_close_path(cr);
    set(cr, kGreen);
    cairo_fill(cr);
  }));

  {  // coin
    Sprite s{"coin", Surface(kIcon, kIcon)};
    Context cr(s.image);
    fill_circle(cr, 64, 66, 58, {0, 0, 0, 0.2f});
    fill_circle(cr, 64, 64, 58, kGoldDark);
    fill_circle(cr, 64, 62, 54, kGold);
    cairo_arc(cr, 64, 62, 39.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 5);
    set(cr, kGoldDark);
    cairo_stroke(cr);
    // Filled with the dark gold still set from the ring.
    star_shape(cr, 64, 63, 24);
    cairo_fill(cr);
    out.push_back(std::move(s));
  }
  {  // lock
    Sprite s{"lock", Surface(kIcon, kIcon)};
    Context cr(s.image);
    // The upper half circle ends at (42, 50) and (86, 50), where the two straight legs begin.
    cairo_arc(cr, 64, 50, 22, kPi, 2 * kPi);
    line(cr, {}, 12, rgb8(150, 158, 170));
    line(cr, {{42, 50}, {42, 64}}, 12, rgb8(150, 158, 170));
    line(cr, {{86, 50}, {86, 64}}, 12, rgb8(150, 158, 170));
    // Drawn after the shackle to cover the lower ends of its legs.
    rounded_rect(cr, 26, 58, 76, 58, 12);
    set(cr, kSlate);
    cairo_fill(cr);
    circle(cr, 64, 82, 8);
    cairo_move_to(cr, 60, 84);
    cairo_line_to(cr, 68, 84);
    cairo_line_to(cr, 70, 100);
    cairo_line_to(cr, 58, 100);
    cairo_close_path(cr);
    set(cr, rgb8(230, 232, 236));
    cairo_fill(cr);
    out.push_back(std::move(s));
  }
  {  // star
    Sprite s{"star", Surface(kIcon, kIcon)};
    Context cr(s.image);
    star_shape(cr, 64, 68, 58, 0.48);
    set(cr, kGoldDark);
    cairo_fill(cr);
    star_shape(cr, 64, 66, 54, 0.48);
    set(cr, kGold);
    cairo_fill(cr);
    out.push_back(std::move(s));
  }
  {  // shield: an empty outline, the placeholder of a crest that has not arrived
    Sprite s{"shield", Surface(256, 256)};
    Context cr(s.image);
    // The stroke is centred on this path, so the 10 wide outline reaches 5 beyond it; the inside
    // stays transparent.
    heater(cr, 40, 24, 176, 208);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 10);
    set(cr, rgb8(170, 176, 184));
    cairo_stroke(cr);
    out.push_back(std::move(s));
  }

  out.push_back(tintable_rect("button", 256, 96, 40, {}, 0));
  out.push_back(tintable_rect("panel", 512, 512, 48, rgb8(214, 218, 222), 3));
  out.push_back(tintable_rect("box", 128, 128, 18, rgb8(150, 158, 166), 5));
  {  // key: a keyboard key with a darker base edge
    Sprite s{"key", Surface(112, 128)};
    Context cr(s.image);
    rounded_rect(cr, 2, 8, 108, 118, 18);
    set(cr, rgb8(176, 182, 188));
    cairo_fill(cr);
    // The cap ends at y = 116 and the base at 126, leaving 10 of the darker edge in view.
    rounded_rect(cr, 2, 2, 108, 114, 18);
    set(cr, rgb8(250, 250, 250));
    cairo_fill(cr);
    out.push_back(std::move(s));
  }
  {  // background: deep pitch green, lighter at the top, with faint mowing stripes
    const int w = 270, h = 480;
    Sprite s{"background", Surface(w, h)};
    Context cr(s.image);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 24 / 255.0, 104 / 255.0, 64 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 8 / 255.0, 50 / 255.0, 32 / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the gradient, so ours can be dropped.
    cairo_pattern_destroy(g);
    // Eight bands, 30 on and 30 off, gathered into one path and filled together.
    for (int y = 0; y < h; y += 60) cairo_rectangle(cr, 0, y, w, 30);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
    cairo_fill(cr);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace tools
