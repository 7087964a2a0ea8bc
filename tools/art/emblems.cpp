/*
 * Draws one emblem with cairo in a space of about -1 to 1 on both axes, y pointing down; the
 * caller's matrix gives it place and size. The emblem's shape function runs three times, for
 * outline, body and detail, and issues the same calls each time, while the Pen decides by its pass
 * which of them paint and which just drop their path. So the whole outline lies under the whole
 * body, and overlapping parts show no rim between them. Shapes must use up the paths they build
 * and undo the cairo state they change.
 */
#include "tools/art/emblems.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace tools {

namespace {

constexpr double kPi = std::numbers::pi;

void set(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The three passes of one emblem. Shapes call fill()/stroke() for the body and
// detail_fill()/detail_stroke() for the lines drawn over it; each call consumes the path.
class Pen {
 public:
  enum class Pass { kOutline, kBody, kDetail };
  Pen(cairo_t* cr, const EmblemInk& ink, Pass pass) : cr_(cr), ink_(ink), pass_(pass) {}

  cairo_t* cr() const { return cr_; }

  // In the outline pass the edge is stroked at twice the outline width, as half of a stroke falls
  // inside the shape: a width of 0.05 strokes 0.1 and leaves a rim of 0.05 outside. The body pass
  // covers the inner half.
  void fill() {
    if (pass_ == Pass::kOutline) {
      set(cr_, ink_.outline);
      cairo_fill_preserve(cr_);
      cairo_set_line_width(cr_, 2 * ink_.outline_width);
      cairo_stroke(cr_);
    } else if (pass_ == Pass::kBody) {
      set(cr_, ink_.body);
      cairo_fill(cr_);
    } else {
      // Drops the path unpainted; left in place it would be added to the next detail path.
      cairo_new_path(cr_);
    }
  }
  // A line's outline is the same line made wider by the outline width on each side: with 0.16 and
  // 0.05 the outline pass strokes 0.26 and the body pass 0.16 on top.
  void stroke(double width) {
    if (pass_ == Pass::kDetail) return cairo_new_path(cr_);
    set(cr_, pass_ == Pass::kOutline ? ink_.outline : ink_.body);
    cairo_set_line_width(cr_, width + (pass_ == Pass::kOutline ? 2 * ink_.outline_width : 0));
    cairo_stroke(cr_);
  }
  // Paints in the last pass only, and clears the path in the others so that it does not run into
  // the next body shape.
  void detail_fill() {
    if (pass_ != Pass::kDetail) return cairo_new_path(cr_);
    set(cr_, ink_.detail);
    cairo_fill(cr_);
  }
  void detail_stroke(double width) {
    if (pass_ != Pass::kDetail) return cairo_new_path(cr_);
    set(cr_, ink_.detail);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
  }

 private:
  cairo_t* cr_;
  const EmblemInk& ink_;
  Pass pass_;
};

using Pts = std::vector<std::pair<double, double>>;

// Adds a closed polygon to the current path without painting, so several can be filled in one
// call. It reads p[0] at once, so the list must not be empty.
void poly(cairo_t* cr, const Pts& p) {
  cairo_move_to(cr, p[0].first, p[0].second);
  for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
  cairo_close_path(cr);
}

// A polygon and its mirror image across the vertical axis.
void mirrored(cairo_t* cr, const Pts& p) {
  poly(cr, p);
  Pts m;
  // Negating x turns the direction of the polygon round, and walking the points backwards turns it
  // back. Both halves thus run the same way, and under the winding rule an overlap adds up instead
  // of cancelling.
  for (auto it = p.rbegin(); it != p.rend(); ++it) m.push_back({-it->first, it->second});
  poly(cr, m);
}

// The new sub-path keeps cairo from joining the previous point to the start of the arc with a
// line.
void circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

// The corners must come in rising order; a negative width would reverse the direction and could
// cancel against an overlapping shape under the winding rule.
void rect(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

// Corners alternate between r and r * inner. The first angle, -pi/2, is straight up because y
// points down; with five points the corners are 36 degrees apart, so the outer ones lie at -90,
// -18, 54 and so on.
void star_path(cairo_t* cr, double cx, double cy, double r, double inner, int points = 5) {
  for (int i = 0; i < 2 * points; ++i) {
    const double a = -kPi / 2 + kPi * i / points;
    const double rr = i % 2 ? r * inner : r;
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

void regular(cairo_t* cr, double cx, double cy, double r, int n, double a0) {
  for (int i = 0; i < n; ++i) {
    const double a = a0 + 2 * kPi * i / n;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// An arch-topped opening (door, gate): x0..x1 wide, from y_top (top of the arch) to y_bottom.
void arch(cairo_t* cr, double x0, double x1, double y_top, double y_bottom) {
  // Half the width is the arch's radius. The tower's door, 0.36 wide with its top at 0.42, has r =
  // 0.18: the sides rise from 0.95 to 0.6 and the arc closes them at 0.42.
  const double r = (x1 - x0) / 2;
  cairo_move_to(cr, x0, y_bottom);
  cairo_line_to(cr, x0, y_top + r);
  cairo_arc(cr, x0 + r, y_top + r, r, kPi, 2 * kPi);
  cairo_line_to(cr, x1, y_bottom);
  cairo_close_path(cr);
}

// Battlements: a row of merlons of width w with gaps g on top of y, from x0 to x1.
void merlons(cairo_t* cr, double x0, double x1, double y, double h, int n) {
  // n merlons and n - 1 gaps share the length equally: the tower's 1.24 with n = 3 gives 1.24 / 5
  // = 0.248 each. The feet reach 0.02 below y so that no seam shows against the wall.
  const double w = (x1 - x0) / (2 * n - 1);
  for (int i = 0; i < n; ++i) rect(cr, x0 + 2 * i * w, y - h, x0 + (2 * i + 1) * w, y + 0.02);
}

void ball(Pen& p) {
  cairo_t* cr = p.cr();
  circle(cr, 0, 0, 0.95);
  p.fill();
  // The centre patch, the five beyond its corners (cut by the ball's edge) and the seams.
  cairo_save(cr);
  circle(cr, 0, 0, 0.95);
  cairo_clip(cr);
  regular(cr, 0, 0, 0.3, 5, -kPi / 2);
  for (int k = 0; k < 5; ++k) {
    const double a = -kPi / 2 + 2 * kPi * k / 5;
    // The first corner points back at the centre, at 0.9 - 0.32 = 0.58. The seams below run from
    // the centre patch's corner at 0.3 to 0.6 and so overlap it slightly.
    regular(cr, 0.9 * std::cos(a), 0.9 * std::sin(a), 0.32, 5, a + kPi);
  }
  p.detail_fill();
  for (int k = 0; k < 5; ++k) {
    const double a = -kPi / 2 + 2 * kPi * k / 5;
    cairo_move_to(cr, 0.3 * std::cos(a), 0.3 * std::sin(a));
    cairo_line_to(cr, 0.6 * std::cos(a), 0.6 * std::sin(a));
  }
  p.detail_stroke(0.06);
  cairo_restore(cr);
}

void star(Pen& p) {
  // A five-pointed star reaches 1.0 up but just 0.81 down, hence the centre a little below the
  // origin.
  star_path(p.cr(), 0, 0.06, 1.0, 0.42);
  p.fill();
}

void tower(Pen& p) {
  cairo_t* cr = p.cr();
  rect(cr, -0.46, -0.45, 0.46, 0.95);
  rect(cr, -0.62, -0.55, 0.62, -0.3);
  merlons(cr, -0.62, 0.62, -0.55, 0.32, 3);
  p.fill();
  arch(cr, -0.18, 0.18, 0.42, 0.95);
  rect(cr, -0.06, -0.15, 0.06, 0.15);
  p.detail_fill();
  cairo_move_to(cr, -0.62, -0.3);
  cairo_line_to(cr, 0.62, -0.3);
  p.detail_stroke(0.06);
}

void castle(Pen& p) {
  cairo_t* cr = p.cr();
  rect(cr, -0.9, -0.05, 0.9, 0.9);
  merlons(cr, -0.9, 0.9, -0.05, 0.18, 7);
  for (double sx : {-1.0, 1.0}) {
    // For the left tower a is below b, for the right one above; min and max put the corners in the
    // order rect() and merlons() expect.
    const double a = sx * 0.98, b = sx * 0.56;
    rect(cr, std::min(a, b), -0.5, std::max(a, b), 0.9);
    merlons(cr, std::min(a, b), std::max(a, b), -0.5, 0.2, 3);
  }
  rect(cr, -0.3, -0.8, 0.3, 0.9);
  merlons(cr, -0.3, 0.3, -0.8, 0.2, 3);
  p.fill();
  arch(cr, -0.2, 0.2, 0.35, 0.9);
  for (double x : {-0.77, 0.77, 0.0})
    rect(cr, x - 0.06, x == 0 ? -0.5 : -0.25, x + 0.06, x == 0 ? -0.2 : 0.05);
  p.detail_fill();
}

void crown(Pen& p) {
  cairo_t* cr = p.cr();
  poly(cr, {{-0.9, 0.6},
            {-0.95, -0.45},
            {-0.5, 0.05},
            {0, -0.7},
            {0.5, 0.05},
            {0.95, -0.45},
            {0.9, 0.6}});
  p.fill();
  for (auto [x, y] : Pts{{-0.95, -0.55}, {0, -0.8}, {0.95, -0.55}}) circle(cr, x, y, 0.13);
  p.fill();
  rect(cr, -0.9, 0.6, 0.9, 0.85);
  p.fill();
  for (double x : {-0.5, 0.0, 0.5}) circle(cr, x, 0.32, 0.1);
  p.detail_fill();
  cairo_move_to(cr, -0.9, 0.6);
  cairo_line_to(cr, 0.9, 0.6);
  p.detail_stroke(0.06);
}

void eagle(Pen& p) {
  cairo_t* cr = p.cr();
  // A heraldic eagle displayed: raised wings with feather tips, tail fan, head turned right.
  mirrored(cr, {{-0.12, -0.2},
                {-0.3, -0.66},
                {-0.74, -0.98},
                {-0.74, -0.74},
                {-1.0, -0.74},
                {-0.86, -0.5},
                {-1.0, -0.4},
                {-0.82, -0.22},
                {-0.96, -0.1},
                {-0.72, 0.04},
                {-0.78, 0.16},
                {-0.14, 0.16}});
  p.fill();
  cairo_save(cr);
  cairo_translate(cr, 0, 0.05);
  cairo_scale(cr, 0.27, 0.46);
  circle(cr, 0, 0, 1);
  // Cairo transforms points as they are added, so the ellipse keeps its shape after the restore,
  // while the outline is stroked with an undistorted pen.
  cairo_restore(cr);
  poly(cr, {{-0.2, 0.38},
            {0.2, 0.38},
            {0.46, 0.94},
            {0.16, 0.82},
            {0, 0.98},
            {-0.16, 0.82},
            {-0.46, 0.94}});
  circle(cr, 0.0, -0.52, 0.21);
  poly(cr, {{0.12, -0.64}, {0.46, -0.52}, {0.14, -0.4}});
  p.fill();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double sx : {-1.0, 1.0}) {  // legs and talons
    cairo_move_to(cr, sx * 0.16, 0.38);
    cairo_line_to(cr, sx * 0.42, 0.56);
    cairo_line_to(cr, sx * 0.5, 0.5);
    cairo_move_to(cr, sx * 0.42, 0.56);
    cairo_line_to(cr, sx * 0.48, 0.66);
  }
  p.stroke(0.09);
  // The cap is part of the state that all three passes share, so it goes back to butt ends for the
  // detail lines and the next pass.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  circle(cr, 0.05, -0.56, 0.05);
  p.detail_fill();
  for (double sx : {-1.0, 1.0}) {
    cairo_move_to(cr, sx * 0.28, -0.22);
    cairo_line_to(cr, sx * 0.7, -0.5);
    cairo_move_to(cr, sx * 0.28, -0.04);
    cairo_line_to(cr, sx * 0.72, -0.2);
  }
  p.detail_stroke(0.05);
}

void lion(Pen& p) {
  cairo_t* cr = p.cr();
  // A lion's head facing out of the crest: the mane as a ring of rounded locks, then the face.
  const int locks = 14;
  // Neighbouring locks stand about 0.32 apart and are 0.54 across, so they overlap into a closed
  // mane; the disc after the loop fills the middle.
  for (int i = 0; i < locks; ++i) {
    const double a = 2 * kPi * i / locks;
    circle(cr, 0.7 * std::cos(a), 0.05 + 0.72 * std::sin(a), 0.27);
  }
  circle(cr, 0, 0.05, 0.75);
  p.fill();
  cairo_save(cr);
  cairo_translate(cr, 0, 0.1);
  cairo_scale(cr, 0.48, 0.56);
  circle(cr, 0, 0, 1);
  cairo_restore(cr);
  p.detail_stroke(0.06);
  for (double sx : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, sx * 0.2, -0.05);
    cairo_scale(cr, 0.1, 0.06);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
  }
  poly(cr, {{-0.13, 0.2}, {0.13, 0.2}, {0, 0.34}});
  p.detail_fill();
  cairo_move_to(cr, 0, 0.34);
  cairo_line_to(cr, 0, 0.44);
  cairo_move_to(cr, -0.18, 0.5);
  cairo_curve_to(cr, -0.08, 0.44, 0.08, 0.44, 0.18, 0.5);
  p.detail_stroke(0.05);
}

void anchor(Pen& p) {
  cairo_t* cr = p.cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  circle(cr, 0, -0.76, 0.17);
  p.stroke(0.13);
  cairo_move_to(cr, 0, -0.58);
  cairo_line_to(cr, 0, 0.86);
  cairo_move_to(cr, -0.45, -0.4);
  cairo_line_to(cr, 0.45, -0.4);
  p.stroke(0.16);
  cairo_new_sub_path(cr);
  // Angles grow clockwise on screen, so the arc from 22.5 to 157.5 degrees sweeps through the
  // bottom. Its lowest point, 0.18 + 0.68 = 0.86, is where the shank ends.
  cairo_arc(cr, 0, 0.18, 0.68, 0.25 * kPi / 2, kPi - 0.25 * kPi / 2);
  p.stroke(0.15);
  for (double sx : {-1.0, 1.0}) {
    const double a = sx > 0 ? 0.25 * kPi / 2 : kPi - 0.25 * kPi / 2;
    const double x = 0.68 * std::cos(a), y = 0.18 + 0.68 * std::sin(a);
    poly(cr, {{x + sx * 0.2, y - 0.22}, {x + sx * 0.1, y + 0.1}, {x - sx * 0.22, y + 0.02}});
  }
  p.fill();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void bolt(Pen& p) {
  poly(p.cr(), {{0.2, -1.0},
                {-0.55, 0.15},
                {-0.06, 0.15},
                {-0.3, 1.0},
                {0.58, -0.22},
                {0.08, -0.22},
                {0.42, -1.0}});
  p.fill();
}

void fleur(Pen& p) {
  cairo_t* cr = p.cr();
  // Centre petal.
  cairo_move_to(cr, 0, -1.0);
  cairo_curve_to(cr, 0.3, -0.7, 0.32, -0.2, 0.1, 0.25);
  cairo_line_to(cr, -0.1, 0.25);
  cairo_curve_to(cr, -0.32, -0.2, -0.3, -0.7, 0, -1.0);
  cairo_close_path(cr);
  // Side petals curling outwards and down.
  for (double sx : {-1.0, 1.0}) {
    cairo_move_to(cr, sx * 0.1, 0.22);
    cairo_curve_to(cr, sx * 0.15, -0.35, sx * 0.95, -0.55, sx * 0.95, -0.05);
    cairo_curve_to(cr, sx * 0.95, 0.15, sx * 0.75, 0.25, sx * 0.62, 0.12);
    cairo_curve_to(cr, sx * 0.75, -0.1, sx * 0.5, -0.2, sx * 0.35, 0.22);
    cairo_close_path(cr);
  }
  p.fill();
  rect(cr, -0.5, 0.2, 0.5, 0.4);
  p.fill();
  cairo_move_to(cr, -0.12, 0.4);
  cairo_curve_to(cr, -0.15, 0.7, -0.35, 0.85, -0.45, 0.95);
  cairo_line_to(cr, 0.45, 0.95);
  cairo_curve_to(cr, 0.35, 0.85, 0.15, 0.7, 0.12, 0.4);
  cairo_close_path(cr);
  p.fill();
  cairo_move_to(cr, 0, -0.75);
  cairo_line_to(cr, 0, 0.1);
  p.detail_stroke(0.05);
}

void key(Pen& p) {
  cairo_t* cr = p.cr();
  cairo_save(cr);
  // Drawn upright and turned 36 degrees clockwise. The matrix stays in force while painting, so
  // line widths and rim grow by 1.1 as well.
  cairo_rotate(cr, kPi / 5);
  cairo_scale(cr, 1.1, 1.1);
  circle(cr, 0, -0.58, 0.26);
  p.stroke(0.16);
  cairo_move_to(cr, 0, -0.32);
  cairo_line_to(cr, 0, 0.86);
  p.stroke(0.16);
  rect(cr, 0, 0.52, 0.34, 0.66);
  rect(cr, 0, 0.74, 0.28, 0.9);
  p.fill();
  cairo_restore(cr);
}

void tree(Pen& p) {
  cairo_t* cr = p.cr();
  rect(cr, -0.13, 0.2, 0.13, 0.95);
  poly(cr, {{-0.45, 0.95}, {0.45, 0.95}, {0.13, 0.75}, {-0.13, 0.75}});
  circle(cr, 0, -0.45, 0.48);
  circle(cr, -0.5, -0.1, 0.4);
  circle(cr, 0.5, -0.1, 0.4);
  circle(cr, 0, 0.02, 0.42);
  p.fill();
  cairo_move_to(cr, 0, 0.35);
  cairo_line_to(cr, 0, -0.05);
  cairo_move_to(cr, 0, 0.12);
  cairo_line_to(cr, -0.25, -0.08);
  cairo_move_to(cr, 0, 0.05);
  cairo_line_to(cr, 0.25, -0.2);
  p.detail_stroke(0.06);
}

void ship(Pen& p) {
  cairo_t* cr = p.cr();
  poly(cr, {{-0.95, 0.35}, {0.95, 0.35}, {0.66, 0.82}, {-0.66, 0.82}});
  p.fill();
  cairo_move_to(cr, 0, -0.98);
  cairo_line_to(cr, 0, 0.35);
  p.stroke(0.09);
  cairo_move_to(cr, 0.1, -0.9);
  cairo_curve_to(cr, 0.45, -0.5, 0.7, -0.1, 0.78, 0.22);
  cairo_line_to(cr, 0.1, 0.22);
  cairo_close_path(cr);
  cairo_move_to(cr, -0.1, -0.68);
  cairo_curve_to(cr, -0.4, -0.35, -0.58, 0.0, -0.62, 0.22);
  cairo_line_to(cr, -0.1, 0.22);
  cairo_close_path(cr);
  poly(cr, {{0.05, -0.98}, {0.4, -0.88}, {0.05, -0.78}});
  p.fill();
  cairo_move_to(cr, -0.8, 0.5);
  cairo_line_to(cr, 0.8, 0.5);
  p.detail_stroke(0.05);
}

void bull(Pen& p) {
  cairo_t* cr = p.cr();
  for (double sx : {-1.0, 1.0}) {  // horns
    cairo_move_to(cr, sx * 0.3, -0.42);
    cairo_curve_to(cr, sx * 0.7, -0.4, sx * 0.95, -0.6, sx * 0.9, -0.98);
    cairo_curve_to(cr, sx * 0.72, -0.68, sx * 0.55, -0.62, sx * 0.34, -0.68);
    cairo_close_path(cr);
  }
  p.fill();
  // The contour goes down the right side and back up the left, each left curve being a right one
  // mirrored and taken backwards; a change on one side has to be repeated on the other.
  cairo_move_to(cr, 0, -0.7);
  cairo_curve_to(cr, 0.4, -0.7, 0.56, -0.55, 0.56, -0.3);
  cairo_curve_to(cr, 0.56, 0.1, 0.42, 0.4, 0.38, 0.62);
  cairo_curve_to(cr, 0.34, 0.9, 0.2, 0.98, 0, 0.98);
  cairo_curve_to(cr, -0.2, 0.98, -0.34, 0.9, -0.38, 0.62);
  cairo_curve_to(cr, -0.42, 0.4, -0.56, 0.1, -0.56, -0.3);
  cairo_curve_to(cr, -0.56, -0.55, -0.4, -0.7, 0, -0.7);
  cairo_close_path(cr);
  for (double sx : {-1.0, 1.0})  // ears
    poly(cr, {{sx * 0.5, -0.4}, {sx * 0.9, -0.25}, {sx * 0.52, -0.1}});
  p.fill();
  for (double sx : {-1.0, 1.0}) {
    circle(cr, sx * 0.22, -0.2, 0.07);
    circle(cr, sx * 0.14, 0.72, 0.07);
  }
  p.detail_fill();
}

void sun(Pen& p) {
  cairo_t* cr = p.cr();
  star_path(cr, 0, 0, 1.0, 0.62, 12);
  p.fill();
  circle(cr, 0, 0, 0.48);
  p.detail_stroke(0.07);
}

void crescent(Pen& p) {
  cairo_t* cr = p.cr();
  const double R = 0.9, d = 0.4, r = 0.72;
  // The point where the two circles cross, seen from the large one's centre: x = (0.81 - 0.5184 +
  // 0.16) / 0.8 = 0.5645, y about 0.70. d must lie between R - r and R + r, or the root is of a
  // negative number.
  const double x = (R * R - r * r + d * d) / (2 * d), y = std::sqrt(R * R - x * x);
  const double ta = std::atan2(y, x), tb = std::atan2(y, x - d);
  cairo_new_sub_path(cr);
  // The outer arc runs the long way round the left from the lower tip to the upper; the inner one
  // returns along its own left side. Both are shifted 0.12 left, and the star stands in the
  // hollow.
  cairo_arc(cr, -0.12, 0, R, ta, 2 * kPi - ta);
  cairo_arc_negative(cr, -0.12 + d, 0, r, -tb, tb - 2 * kPi);
  cairo_close_path(cr);
  star_path(cr, 0.42, 0, 0.3, 0.42);
  p.fill();
}

void cog(Pen& p) {
  cairo_t* cr = p.cr();
  const int teeth = 10;
  // Four corners per tooth, 9 degrees apart: two at the tip (0.98), two in the valley (0.76). The
  // 0.04 radians draw each pair closer, so the flanks slope: the first tip spans about -2.2 to 2.2
  // degrees instead of -4.5 to 4.5.
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = 2 * kPi * (i - 0.5) / (teeth * 4);
    const double r = (i % 4 == 0 || i % 4 == 1) ? 0.98 : 0.76;
    const double a2 = (i % 4 == 0 || i % 4 == 2) ? a + 0.04 : a - 0.04;
    if (i == 0)
      cairo_move_to(cr, r * std::cos(a2), r * std::sin(a2));
    else
      cairo_line_to(cr, r * std::cos(a2), r * std::sin(a2));
  }
  cairo_close_path(cr);
  p.fill();
  circle(cr, 0, 0, 0.32);
  p.detail_fill();
  circle(cr, 0, 0, 0.56);
  p.detail_stroke(0.07);
}

void cross(Pen& p) {
  cairo_t* cr = p.cr();
  // A cross pattee: four arms flaring out to straight ends.
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    // Each arm is added under its own rotation and keeps it after the restore, so the fill below
    // takes all four arms and the disc as one path.
    cairo_rotate(cr, k * kPi / 2);
    cairo_move_to(cr, -0.12, 0);
    cairo_line_to(cr, -0.2, -0.2);
    cairo_curve_to(cr, -0.24, -0.55, -0.34, -0.8, -0.46, -0.95);
    cairo_line_to(cr, 0.46, -0.95);
    cairo_curve_to(cr, 0.34, -0.8, 0.24, -0.55, 0.2, -0.2);
    cairo_line_to(cr, 0.12, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
  }
  circle(cr, 0, 0, 0.26);
  p.fill();
  circle(cr, 0, 0, 0.13);
  p.detail_fill();
}

void mountains(Pen& p) {
  cairo_t* cr = p.cr();
  poly(cr, {{-1.0, 0.75}, {-0.35, -0.75}, {0.02, 0.05}, {0.38, -0.35}, {1.0, 0.75}});
  p.fill();
  poly(cr, {{-0.35, -0.75},
            {-0.16, -0.32},
            {-0.28, -0.4},
            {-0.36, -0.26},
            {-0.46, -0.42},
            {-0.54, -0.32}});
  poly(cr, {{0.38, -0.35}, {0.56, -0.06}, {0.46, -0.1}, {0.38, -0.0}, {0.3, -0.12}, {0.22, -0.17}});
  p.detail_fill();
}

void flame(Pen& p) {
  cairo_t* cr = p.cr();
  cairo_move_to(cr, 0.05, -1.0);
  cairo_curve_to(cr, 0.2, -0.55, 0.75, -0.35, 0.7, 0.25);
  cairo_curve_to(cr, 0.66, 0.7, 0.35, 0.95, 0, 0.95);
  cairo_curve_to(cr, -0.38, 0.95, -0.7, 0.7, -0.7, 0.3);
  cairo_curve_to(cr, -0.7, -0.1, -0.45, -0.3, -0.4, -0.55);
  cairo_curve_to(cr, -0.2, -0.35, -0.15, -0.2, -0.15, -0.05);
  cairo_curve_to(cr, 0.05, -0.3, 0.12, -0.6, 0.05, -1.0);
  cairo_close_path(cr);
  p.fill();
  cairo_move_to(cr, 0.05, -0.05);
  cairo_curve_to(cr, 0.15, 0.15, 0.38, 0.3, 0.35, 0.55);
  cairo_curve_to(cr, 0.32, 0.75, 0.15, 0.82, 0, 0.82);
  cairo_curve_to(cr, -0.2, 0.82, -0.36, 0.68, -0.36, 0.5);
  cairo_curve_to(cr, -0.36, 0.32, -0.2, 0.2, -0.15, 0.1);
  cairo_curve_to(cr, -0.05, 0.22, 0.05, 0.12, 0.05, -0.05);
  cairo_close_path(cr);
  p.detail_fill();
}

void trident(Pen& p) {
  cairo_t* cr = p.cr();
  cairo_move_to(cr, 0, -0.9);
  cairo_line_to(cr, 0, 0.98);
  p.stroke(0.16);
  cairo_move_to(cr, -0.55, -0.7);
  cairo_line_to(cr, -0.55, -0.25);
  cairo_curve_to(cr, -0.55, -0.05, -0.3, 0.0, 0, 0.0);
  cairo_curve_to(cr, 0.3, 0.0, 0.55, -0.05, 0.55, -0.25);
  cairo_line_to(cr, 0.55, -0.7);
  p.stroke(0.14);
  // The triangles reach down to -0.62, past the side prongs' ends at -0.7, and so cover those
  // ends.
  for (double x : {-0.55, 0.0, 0.55}) poly(cr, {{x - 0.16, -0.62}, {x, -1.0}, {x + 0.16, -0.62}});
  p.fill();
}

void shape(Pen& p, Emblem e) {
  switch (e) {
    case Emblem::kBall:
      return ball(p);
    case Emblem::kStar:
      return star(p);
    case Emblem::kTower:
      return tower(p);
    case Emblem::kCastle:
      return castle(p);
    case Emblem::kCrown:
      return crown(p);
    case Emblem::kEagle:
      return eagle(p);
    case Emblem::kLion:
      return lion(p);
    case Emblem::kAnchor:
      return anchor(p);
    case Emblem::kBolt:
      return bolt(p);
    case Emblem::kFleur:
      return fleur(p);
    case Emblem::kKey:
      return key(p);
    case Emblem::kTree:
      return tree(p);
    case Emblem::kShip:
      return ship(p);
    case Emblem::kBull:
      return bull(p);
    case Emblem::kSun:
      return sun(p);
    case Emblem::kCrescent:
      return crescent(p);
    case Emblem::kCog:
      return cog(p);
    case Emblem::kCross:
      return cross(p);
    case Emblem::kMountains:
      return mountains(p);
    case Emblem::kFlame:
      return flame(p);
    case Emblem::kTrident:
      return trident(p);
    // Draws nothing. With no default label a compiler can warn when a new emblem has no case here.
    case Emblem::kCount:
      break;
  }
}

}  // namespace

// Leaves the caller's cairo state as it was. The current path is not part of what cairo_save()
// keeps, so a path still open on entry would be painted with the first shape.
void draw_emblem(cairo_t* cr, Emblem e, const EmblemInk& ink) {
  cairo_save(cr);
  // Round joins keep the rim from growing long spikes at sharp points, as on the star or the bolt.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Shapes overlap their parts within one path; the even-odd rule would cut holes there.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (auto pass : {Pen::Pass::kOutline, Pen::Pass::kBody, Pen::Pass::kDetail}) {
    Pen pen(cr, ink, pass);
    shape(pen, e);
  }
  cairo_restore(cr);
}

}  // namespace tools
