#include "tools/art/crest.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/art/outline.h"

namespace tools {

namespace {

constexpr double kPi = std::numbers::pi;

const Rgba kInk = rgb8(24, 28, 40);
const Rgba kWhite = rgb8(250, 250, 250);
const Rgba kGold = rgb8(236, 188, 52);

struct Rect {
  double x, y, w, h;
  Rect inset(double fx, double fy) const {
    return {x + w * fx, y + h * fy, w * (1 - 2 * fx), h * (1 - 2 * fy)};
  }
  Rect scaled(double k) const { return {x + w * (1 - k) / 2, y + h * (1 - k) / 2, w * k, h * k}; }
  // The part from fractions (u0, v0) to (u1, v1) of this rectangle.
  Rect part(double u0, double v0, double u1, double v1) const {
    return {x + u0 * w, y + v0 * h, (u1 - u0) * w, (v1 - v0) * h};
  }
};

void set(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fill_rect(cairo_t* cr, const Rect& r, Rgba c) {
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  set(cr, c);
  cairo_fill(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  bool first = true;
  for (auto [x, y] : pts) {
    first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

// A band of half-width `hw` from (x0, y0) to (x1, y1), as a closed path.
void band(cairo_t* cr, double x0, double y0, double x1, double y1, double hw) {
  const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  const double nx = -dy / len * hw, ny = dx / len * hw;
  polygon(cr, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
}

Rgba darkest_of(const std::vector<Rgba>& cols) {
  Rgba d = cols.front();
  for (const Rgba& c : cols)
    if (luminance(c) < luminance(d)) d = c;
  return d;
}

// An ordinary (a band-like figure) in colour 2 on colour 1, edged with colour 3 when given.
template <typename Path>
void ordinary(cairo_t* cr, const Field& f, double edge, Path path) {
  if (f.colours.size() > 2) {
    path(edge);
    set(cr, f.colours[2]);
    cairo_fill(cr);
  }
  path(0.0);
  set(cr, f.colours[1]);
  cairo_fill(cr);
}

// The field's division over the rectangle (the caller clips to the outline); `shape` adds
// the outline's path again, for a bordure.
template <typename Shape>
void draw_field(cairo_t* cr, const Field& f, const Rect& r, Shape shape) {
  const auto& c = f.colours;
  auto col = [&](size_t i) { return c[i % c.size()]; };
  fill_rect(cr, r, c[0]);
  const double s = std::min(r.w, r.h), edge = 0.035 * s;
  const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  switch (f.division) {
    case Division::kPlain:
      break;
    case Division::kHalves:
      fill_rect(cr, r.part(0.5, 0, 1, 1), c[1]);
      break;
    case Division::kPerFess:
      fill_rect(cr, r.part(0, 0.5, 1, 1), c[1]);
      break;
    case Division::kPerBend:
      polygon(cr, {{r.x, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
      set(cr, c[1]);
      cairo_fill(cr);
      break;
    case Division::kPerBendSinister:
      polygon(cr, {{r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
      set(cr, c[1]);
      cairo_fill(cr);
      break;
    case Division::kQuarters:
      fill_rect(cr, r.part(0.5, 0, 1, 0.5), c[1]);
      fill_rect(cr, r.part(0, 0.5, 0.5, 1), c[1]);
      break;
    case Division::kStripes:
      for (int i = 0; i < f.count; ++i)
        fill_rect(cr, r.part(double(i) / f.count, 0, double(i + 1) / f.count, 1), col(i));
      break;
    case Division::kHoops:
      for (int i = 0; i < f.count; ++i)
        fill_rect(cr, r.part(0, double(i) / f.count, 1, double(i + 1) / f.count), col(i));
      break;
    case Division::kSash:
    case Division::kSashSinister: {
      const bool dexter = f.division == Division::kSash;
      const double x0 = dexter ? r.x : r.x + r.w, x1 = dexter ? r.x + r.w : r.x;
      ordinary(cr, f, edge, [&](double e) { band(cr, x0, r.y, x1, r.y + r.h, 0.13 * s + e); });
      break;
    }
    case Division::kCross:
      ordinary(cr, f, edge, [&](double e) {
        const double hw = 0.1 * s + e;
        cairo_rectangle(cr, cx - hw, r.y, 2 * hw, r.h);
        cairo_rectangle(cr, r.x, r.y + 0.42 * r.h - hw, r.w, 2 * hw);
      });
      break;
    case Division::kSaltire:
      ordinary(cr, f, edge, [&](double e) {
        band(cr, r.x, r.y, r.x + r.w, r.y + r.h, 0.09 * s + e);
        band(cr, r.x + r.w, r.y, r.x, r.y + r.h, 0.09 * s + e);
      });
      break;
    case Division::kChequy: {
      const int n = 6;
      const double cell = r.w / n;
      const int rows = static_cast<int>(std::ceil(r.h / cell));
      for (int j = 0; j < rows; ++j)
        for (int i = 0; i < n; ++i)
          if ((i + j) % 2 == 1)  // a third colour takes every other row's squares
            fill_rect(cr, {r.x + i * cell, r.y + j * cell, cell, cell},
                      c.size() > 2 && j % 2 ? c[2] : c[1]);
      break;
    }
    case Division::kLozengy: {
      // Upright lozenges in two colours: the second colour's on a lattice, the ground's
      // between them, so every lozenge touches four of the other colour.
      const int n = 5;
      const double lw = r.w / n, lh = lw * 1.35;
      const int rows = static_cast<int>(std::ceil(r.h / lh)) + 1;
      for (int j = -1; j <= rows; ++j)
        for (int i = -1; i <= n + 1; ++i) {
          const double x = r.x + i * lw, y = r.y + j * lh;
          polygon(cr, {{x, y - lh / 2}, {x + lw / 2, y}, {x, y + lh / 2}, {x - lw / 2, y}});
        }
      set(cr, c[1]);
      cairo_fill(cr);
      break;
    }
    case Division::kPale:
      ordinary(cr, f, edge, [&](double e) {
        const double hw = 0.17 * r.w + e;
        cairo_rectangle(cr, cx - hw, r.y, 2 * hw, r.h);
      });
      break;
    case Division::kFess:
      ordinary(cr, f, edge, [&](double e) {
        const double hh = 0.15 * r.h + e;
        cairo_rectangle(cr, r.x, cy - hh, r.w, 2 * hh);
      });
      break;
    case Division::kChevron:
      ordinary(cr, f, edge, [&](double e) {
        const double t = 0.12 * s + e;
        polygon(cr, {{r.x, r.y + 0.85 * r.h - t},
                     {cx, r.y + 0.38 * r.h - t},
                     {r.x + r.w, r.y + 0.85 * r.h - t},
                     {r.x + r.w, r.y + 0.85 * r.h + t},
                     {cx, r.y + 0.38 * r.h + t},
                     {r.x, r.y + 0.85 * r.h + t}});
      });
      break;
    case Division::kChevronReversed:
      // A V from the upper corners to a point low in the middle.
      ordinary(cr, f, edge, [&](double e) {
        const double t = 0.12 * s + e;
        polygon(cr, {{r.x, r.y + 0.12 * r.h - t},
                     {cx, r.y + 0.7 * r.h - t},
                     {r.x + r.w, r.y + 0.12 * r.h - t},
                     {r.x + r.w, r.y + 0.12 * r.h + t},
                     {cx, r.y + 0.7 * r.h + t},
                     {r.x, r.y + 0.12 * r.h + t}});
      });
      break;
    case Division::kBendy: {
      // Bands along the diagonal from top-left to bottom-right, the first in the top-right
      // corner: each a strip between two lines x' - y' = a of the unit square, drawn past the
      // square's edges and clipped to it.
      cairo_save(cr);
      cairo_rectangle(cr, r.x, r.y, r.w, r.h);
      cairo_clip(cr);
      auto at = [&](double u, double v) { return std::pair{r.x + u * r.w, r.y + v * r.h}; };
      for (int i = 0; i < f.count; ++i) {
        const double a1 = 1 - 2.0 * i / f.count, a0 = 1 - 2.0 * (i + 1) / f.count;
        polygon(cr, {at(a0 - 1, -1), at(a0 + 2, 2), at(a1 + 2, 2), at(a1 - 1, -1)});
        set(cr, col(i));
        cairo_fill(cr);
      }
      cairo_restore(cr);
      break;
    }
    case Division::kBordure:
      set(cr, c[1]);
      cairo_paint(cr);  // the clip is the outline
      shape(0.11);
      set(cr, c[0]);
      cairo_fill(cr);
      break;
  }
}

// Where a charge of `place` goes, in the field `f` (below the chief when there is one), with
// the chief's rectangle and the outline's box for the places outside it.
Rect place_box(Place place, const Rect& f, const std::optional<Rect>& chief, const Rect& outline,
               Outline o, double above_h) {
  const double straight = outline_straight_part(o);
  const bool narrowing = straight < 0.9;  // the base of a shield narrows: keep charges up
  const double mid = narrowing ? 0.47 : 0.5;
  switch (place) {
    case Place::kCentre:
      return f.part(0.14, mid - 0.34, 0.86, mid + 0.34);
    case Place::kFull:
      return f.part(0.08, mid - 0.42, 0.92, mid + 0.4);
    case Place::kChief:
      if (chief) return chief->inset(0.22, 0.08);
      return f.part(0.25, 0.04, 0.75, 0.36);
    case Place::kBase:
      return f.part(0.28, 0.6, 0.72, 0.9);
    case Place::kDexter:
      return f.part(0.07, 0.22, 0.47, 0.68);
    case Place::kSinister:
      return f.part(0.53, 0.22, 0.93, 0.68);
    case Place::kDexterChief:
      return f.part(0.08, 0.05, 0.45, 0.4);
    case Place::kSinisterChief:
      return f.part(0.55, 0.05, 0.92, 0.4);
    case Place::kDexterBase:
      return f.part(0.16, 0.5, 0.47, 0.78);
    case Place::kSinisterBase:
      return f.part(0.53, 0.5, 0.84, 0.78);
    case Place::kAbove:
      return {0.5 - 0.25, outline.y - above_h - 0.005, 0.5, above_h};
    case Place::kBelow:
      return {0.5 - 0.26, outline.y + outline.h + 0.012, 0.52, 0.085};
    case Place::kBehind: {
      // A square a little larger than the outline, centred on it and kept on the canvas, so
      // that a wheel or a wreath shows all round the edge.
      const double side = std::min(1.16 * std::max(outline.w, outline.h), 0.96);
      const double cy = std::clamp(outline.y + outline.h / 2, side / 2 + 0.02, 1 - side / 2 - 0.02);
      return {0.5 - side / 2, cy - side / 2, side, side};
    }
  }
  return f;
}

bool in_row(Place p) {
  return p == Place::kChief || p == Place::kBase || p == Place::kAbove || p == Place::kBelow;
}

Rgba edge_for(Rgba body) {
  return luminance(body) > 0.33f ? kInk : kWhite;
}

void star_at(cairo_t* cr, double cx, double cy, double r, Rgba fill, Rgba edge) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 10; ++i) {
      const double a = -kPi / 2 + kPi * i / 5, rr = i % 2 ? r * 0.42 : r;
      const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
      i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    if (pass == 0) {
      set(cr, edge);
      cairo_set_line_width(cr, r * 0.3);
      cairo_stroke(cr);
    } else {
      set(cr, fill);
      cairo_fill(cr);
    }
  }
}

}  // namespace

CrestDescription generic_crest() {
  CrestDescription d;
  d.name = "";
  d.outline = Outline::kRound;
  d.field = {Division::kPlain, 0, {rgb8(120, 128, 140)}};
  Charge ball;
  ball.name = "ball";
  ball.colour = kInk;
  d.charges.push_back(ball);
  d.ring = CrestDescription::Ring::kRing;
  d.ring_colour = rgb8(38, 70, 120);
  return d;
}

std::vector<std::optional<CrestDescription>> read_descriptions(
    const std::vector<TsvRow>& teams, const std::vector<TsvRow>& rows, int count,
    const ChargeLibrary& charges, const std::string& table_name, std::vector<std::string>& errors) {
  std::vector<std::optional<CrestDescription>> out(count);
  auto known = [&](const std::string& name) { return charges.has(name); };
  for (int i = 0; i < count; ++i) {
    const bool has_team =
        static_cast<size_t>(i) < teams.size() && !teams[i].empty() && !teams[i][0].empty();
    if (!has_team) continue;
    if (static_cast<size_t>(i) >= rows.size()) {
      errors.push_back(
          describe({i + 1, teams[i][0], "no description row for this club"}, table_name));
      continue;
    }
    DescriptionError e;
    out[i] = parse_description(rows[i], teams[i], i + 1, known, e);
    if (!out[i]) errors.push_back(describe(e, table_name));
  }
  return out;
}

Surface draw_crest(const CrestDescription& d, const ChargeLibrary& charges, int size) {
  Surface surface(size, size);
  Context cr(surface);
  cairo_scale(cr, size, size);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // Room above for stars and a crown-like charge, below for a charge under the outline.
  bool above = false, below = false;
  for (const Charge& c : d.charges) {
    above = above || c.place == Place::kAbove;
    below = below || c.place == Place::kBelow;
  }
  const bool stars_above = d.stars > 0 && d.star_place == StarPlace::kAbove;
  const double above_h = 0.19, stars_h = 0.11;
  const double top = 0.04 + (above ? above_h : 0) + (stars_above ? stars_h : 0);
  const double bottom = 0.965 - (below ? 0.1 : 0);
  const double aspect = outline_aspect(d.outline);
  double h = bottom - top, w = h * aspect;
  if (w > 0.88) w = 0.88, h = w / aspect;
  const Rect box{0.5 - w / 2, top + (bottom - top - h) / 2, w, h};
  auto path = [&](const Rect& r) { outline_path(cr, d.outline, r.x, r.y, r.w, r.h); };

  std::vector<Rgba> all = d.field.colours;
  if (d.field_right)
    all.insert(all.end(), d.field_right->colours.begin(), d.field_right->colours.end());
  for (const Field& f : d.chief) all.insert(all.end(), f.colours.begin(), f.colours.end());
  if (d.ring != CrestDescription::Ring::kNone) all.push_back(d.ring_colour);
  const Rgba darkest = darkest_of(all);
  const float dark_l = luminance(darkest);
  // The rim is the darkest colour deepened; light palettes get a deep navy tinted with it.
  const Rgba rim = dark_l < 0.2f    ? darker(darkest, 0.25f)
                   : dark_l < 0.45f ? darker(darkest, 0.5f)
                                    : mix(darkest, rgb8(18, 36, 72), 0.75f);
  const double rim_w = 0.016;

  // Charges behind the outline come first: the shield covers their middle.
  auto draw_charge = [&](const Charge& c, const Rect& field, const std::optional<Rect>& chief) {
    Rect r = place_box(c.place, field, chief, box, d.outline, above_h).scaled(c.scale);
    ChargeInk ink;
    ink.body = c.colour;
    ink.edge = c.edge ? *c.edge : edge_for(c.colour);
    // A charge behind the outline is drawn far larger: its edge stays as thin as the others'.
    ink.edge_width = c.place == Place::kBehind ? 0.015 : 0.045;
    for (int k = 0; k < c.count; ++k) {
      const double n = c.count;
      const Rect cell =
          in_row(c.place) ? r.part(k / n, 0, (k + 1) / n, 1) : r.part(0, k / n, 1, (k + 1) / n);
      charges.draw(cr, c.name, cell.x, cell.y, cell.w, cell.h, ink, c.flip);
    }
  };
  for (const Charge& c : d.charges)
    if (c.place == Place::kBehind) draw_charge(c, box, std::nullopt);

  // Shadow, then the rim grown around the outline.
  cairo_save(cr);
  cairo_translate(cr, 0, 0.012);
  path(box);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2 * (rim_w + 0.006));
  cairo_stroke(cr);
  cairo_restore(cr);
  path(box);
  set(cr, rim);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2 * rim_w);
  cairo_stroke(cr);

  // A ring or border: a band in its colour, the field inside it.
  Rect inner = box;
  const bool round = d.outline == Outline::kRound || d.outline == Outline::kOval;
  if (d.ring != CrestDescription::Ring::kNone) {
    const double band_w = d.ring == CrestDescription::Ring::kRing ? (round ? 0.14 : 0.085) : 0.04;
    inner = box.inset(band_w * std::min(w, h) / w, band_w * std::min(w, h) / h);
    path(box);
    set(cr, d.ring_colour);
    cairo_fill(cr);
    const Rgba edge = d.ring_edge_given                 ? d.ring_edge
                      : luminance(d.ring_colour) > 0.5f ? rim
                                                        : kGold;
    if (d.ring == CrestDescription::Ring::kRing) {
      cairo_set_line_width(cr, 0.008);
      set(cr, edge);
      path(box.inset(0.025 * std::min(w, h) / w, 0.025 * std::min(w, h) / h));
      cairo_stroke(cr);
    }
    path(inner.inset(-0.012 * std::min(w, h) / w, -0.012 * std::min(w, h) / h));
    set(cr, edge);
    cairo_fill(cr);
  }

  // The field, the chief and a soft sheen, clipped to the inner outline.
  cairo_save(cr);
  path(inner);
  cairo_clip(cr);
  auto inner_shape = [&](double inset) {
    path(inner.inset(inset * std::min(inner.w, inner.h) / inner.w,
                     inset * std::min(inner.w, inner.h) / inner.h));
  };
  if (d.field_right) {
    for (int k = 0; k < 2; ++k) {
      const Rect half = inner.part(0.5 * k, 0, 0.5 * (k + 1), 1);
      cairo_save(cr);
      cairo_rectangle(cr, half.x, half.y, half.w, half.h);
      cairo_clip(cr);
      draw_field(cr, k == 0 ? d.field : *d.field_right, half, [](double) {});
      cairo_restore(cr);
    }
  } else {
    draw_field(cr, d.field, inner, inner_shape);
  }
  std::optional<Rect> chief;
  Rect field = inner;
  if (!d.chief.empty()) {
    const double ch = (round ? 0.34 : 0.27) * inner.h;
    chief = Rect{inner.x, inner.y, inner.w, ch};
    field = {inner.x, inner.y + ch, inner.w, inner.h - ch};
    for (size_t k = 0; k < d.chief.size(); ++k) {
      const double n = static_cast<double>(d.chief.size());
      const Rect part = chief->part(k / n, 0, (k + 1) / n, 1);
      cairo_save(cr);
      cairo_rectangle(cr, part.x, part.y, part.w, part.h);
      cairo_clip(cr);
      draw_field(cr, d.chief[k], part, [](double) {});
      cairo_restore(cr);
    }
    fill_rect(cr, {inner.x, inner.y + ch - 0.005, inner.w, 0.01}, rim);
  }
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, box.y, 0, box.y + box.h * 0.55);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.14);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);
  cairo_restore(cr);

  // The charges, in the order given (a shield and the charge on it, say).
  for (const Charge& c : d.charges)
    if (c.place != Place::kBehind) draw_charge(c, field, chief);

  // The stars.
  if (d.stars > 0) {
    const Rgba edge = luminance(d.star_colour) > 0.33f ? kInk : kWhite;
    const int n = d.stars;
    if (d.star_place == StarPlace::kAbove) {
      const double r = std::min(0.058, 0.46 / (2.3 * n));
      const double base_y = box.y - (above ? above_h : 0) - stars_h / 2;
      for (int k = 0; k < n; ++k) {
        const double t = n == 1 ? 0 : (k - (n - 1) / 2.0) / ((n - 1) / 2.0);
        star_at(cr, 0.5 + t * r * 1.15 * (n - 1), base_y + 0.018 * t * t, r, d.star_colour, edge);
      }
    } else if (d.star_place == StarPlace::kChief && chief) {
      const double r = std::min(chief->h * 0.3, chief->w / (2.6 * n));
      for (int k = 0; k < n; ++k)
        star_at(cr, chief->x + chief->w * (k + 0.5) / n, chief->y + chief->h / 2, r, d.star_colour,
                edge);
    } else {  // on the ring's band, along its top
      const double rr = (box.w + inner.w) / 4, r = 0.028;
      for (int k = 0; k < n; ++k) {
        const double a = -kPi / 2 + (n == 1 ? 0 : (k - (n - 1) / 2.0) * 0.28);
        star_at(cr, 0.5 + rr * std::cos(a), box.y + box.h / 2 + rr * std::sin(a) * box.h / box.w, r,
                d.star_colour, edge);
      }
    }
  }
  return surface;
}

}  // namespace tools
