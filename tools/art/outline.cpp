/*
 * Holds two tables of proportions and a builder that adds the chosen shape to a cairo context's
 * current path. Most shapes are laid out in unit coordinates through Pen, while the round, oval
 * and rounded-square ones call cairo_arc themselves. The builder neither fills nor strokes; that
 * is left to the caller. A new Outline value needs a case in all three switches, since the tables
 * silently fall back on a default and the builder would add no shape.
 */
#include "tools/art/outline.h"

#include <cmath>
#include <numbers>

namespace tools {

namespace {

constexpr double kPi = std::numbers::pi;

// Maps unit points onto the box: with x = 10 and w = 200, u = 0.25 lands at 60. The context is
// borrowed, so a Pen must not outlive it.
struct Pen {
  cairo_t* cr;
  double x, y, w, h;  // the box; points are given in 0..1 of it
  void move(double u, double v) const { cairo_move_to(cr, x + u * w, y + v * h); }
  void line(double u, double v) const { cairo_line_to(cr, x + u * w, y + v * h); }
  void curve(double u1, double v1, double u2, double v2, double u3, double v3) const {
    cairo_curve_to(cr, x + u1 * w, y + v1 * h, x + u2 * w, y + v2 * h, x + u3 * w, y + v3 * h);
  }
  // Puts n corners on the ellipse inscribed in the box, starting at a0 radians. The last side is
  // left to cairo_close_path.
  void polygon(int n, double a0) const {
    for (int i = 0; i < n; ++i) {
      const double a = a0 + 2 * kPi * i / n;
      const double u = 0.5 + 0.5 * std::cos(a), v = 0.5 + 0.5 * std::sin(a);
      i == 0 ? move(u, v) : line(u, v);
    }
  }
};

}  // namespace

double outline_aspect(Outline o) {
  switch (o) {
    case Outline::kRound:
    case Outline::kOctagon:
      return 1.0;
    case Outline::kOval:
      return 0.78;
    case Outline::kSquare:
    case Outline::kHexagon:
      return 0.94;
    case Outline::kTriangle:
      return 1.0;
    case Outline::kDiamond:
      return 0.86;
    case Outline::kPinched:
      return 0.8;
    default:
      return 0.84;
  }
}

// For the heater, Iberian, French and pointed shields this is the v where outline_path ends the
// vertical sides, so change both together.
double outline_straight_part(Outline o) {
  switch (o) {
    case Outline::kHeater:
      return 0.42;
    case Outline::kIberian:
      return 0.58;
    case Outline::kFrench:
      return 0.72;
    case Outline::kNotched:
      return 0.4;
    case Outline::kPinched:
      return 0.3;
    case Outline::kPointed:
      return 0.55;
    case Outline::kTriangle:
      return 0.1;
    case Outline::kSquare:
      return 1.0;
    default:
      return 0.5;
  }
}

void outline_path(cairo_t* cr, Outline o, double x, double y, double w, double h) {
  const Pen p{cr, x, y, w, h};
  // cairo_arc draws a line from the current point to its start; a new sub-path drops that point,
  // so nothing runs in from earlier drawing.
  cairo_new_sub_path(cr);
  switch (o) {
    case Outline::kRound:
      cairo_arc(cr, x + w / 2, y + h / 2, std::min(w, h) / 2, 0, 2 * kPi);
      break;
    case Outline::kOval:
      cairo_save(cr);
      cairo_translate(cr, x + w / 2, y + h / 2);
      cairo_scale(cr, w / 2, h / 2);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      // The points stay scaled after the restore, but a later stroke gets an evenly wide line
      // instead of a stretched one.
      cairo_restore(cr);
      break;
    case Outline::kHeater:
      p.move(0, 0);
      p.line(1, 0);
      p.line(1, 0.42);
      p.curve(1, 0.74, 0.78, 0.9, 0.5, 1);
      // Mirrors the curve before it, u becoming 1 - u, so edit both halves together.
      p.curve(0.22, 0.9, 0, 0.74, 0, 0.42);
      break;
    case Outline::kIberian:
      p.move(0, 0);
      p.line(1, 0);
      p.line(1, 0.58);
      p.curve(1, 0.81, 0.78, 1, 0.5, 1);
      p.curve(0.22, 1, 0, 0.81, 0, 0.58);
      break;
    case Outline::kFrench:
      p.move(0, 0);
      p.line(1, 0);
      p.line(1, 0.72);
      p.curve(1, 0.86, 0.86, 0.88, 0.7, 0.9);
      p.curve(0.6, 0.91, 0.53, 0.94, 0.5, 1);
      p.curve(0.47, 0.94, 0.4, 0.91, 0.3, 0.9);
      p.curve(0.14, 0.88, 0, 0.86, 0, 0.72);
      break;
    case Outline::kNotched:
      p.move(0, 0);
      p.curve(0.18, 0.06, 0.36, 0.07, 0.5, 0.02);
      p.curve(0.64, 0.07, 0.82, 0.06, 1, 0);
      p.curve(1.02, 0.5, 0.9, 0.8, 0.5, 1);
      p.curve(0.1, 0.8, -0.02, 0.5, 0, 0);
      break;
    case Outline::kPinched:
      p.move(0, 0);
      p.curve(0.3, 0.06, 0.7, 0.06, 1, 0);
      p.curve(0.9, 0.2, 0.86, 0.3, 0.88, 0.5);
      p.curve(0.92, 0.82, 0.74, 1, 0.5, 1);
      p.curve(0.26, 1, 0.08, 0.82, 0.12, 0.5);
      p.curve(0.14, 0.3, 0.1, 0.2, 0, 0);
      break;
    case Outline::kSquare: {
      // A 100 x 80 box gives a radius of 9.6. cairo_arc adds the straight sides by linking each
      // corner to the last.
      const double r = 0.12 * std::min(w, h);
      cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
      cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
      cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
      cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
      break;
    }
    case Outline::kOctagon:
      // Half a step of turn lays sides, not corners, along the top and bottom.
      p.polygon(8, kPi / 8);
      break;
    case Outline::kHexagon:
      p.move(0.25, 0);
      p.line(0.75, 0);
      p.line(1, 0.5);
      p.line(0.75, 1);
      p.line(0.25, 1);
      p.line(0, 0.5);
      break;
    case Outline::kDiamond:
      p.move(0.5, 0);
      p.line(1, 0.5);
      p.line(0.5, 1);
      p.line(0, 0.5);
      break;
    case Outline::kPointed:
      p.move(0, 0);
      p.line(1, 0);
      p.line(1, 0.55);
      p.line(0.5, 1);
      p.line(0, 0.55);
      break;
    case Outline::kTriangle:
      p.move(0, 0);
      p.line(1, 0);
      p.line(0.5, 1);
      break;
  }
  cairo_close_path(cr);
}

}  // namespace tools
