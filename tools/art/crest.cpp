#include "tools/art/crest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace tools {

namespace {

constexpr double kPi = std::numbers::pi;

// splitmix64: a fixed, portable generator (std distributions differ between libraries).
struct Rng {
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
};

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

void set(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

const Rgba kGold = rgb8(232, 190, 60);
const Rgba kWhite = rgb8(250, 250, 250);
const Rgba kInk = rgb8(24, 28, 40);

// The shield outline in unit space (the crest is the unit square, y down).
void shield_path(cairo_t* cr, Shape s) {
  cairo_new_path(cr);
  switch (s) {
    case Shape::kHeater:
      cairo_move_to(cr, 0.17, 0.13);
      cairo_line_to(cr, 0.83, 0.13);
      cairo_line_to(cr, 0.83, 0.45);
      cairo_curve_to(cr, 0.83, 0.7, 0.68, 0.83, 0.5, 0.91);
      cairo_curve_to(cr, 0.32, 0.83, 0.17, 0.7, 0.17, 0.45);
      break;
    case Shape::kRound:
      cairo_arc(cr, 0.5, 0.5, 0.38, 0, 2 * kPi);
      break;
    case Shape::kSpanish:
      cairo_move_to(cr, 0.18, 0.13);
      cairo_line_to(cr, 0.82, 0.13);
      cairo_line_to(cr, 0.82, 0.58);
      cairo_arc(cr, 0.5, 0.58, 0.32, 0, kPi);
      break;
    case Shape::kNotched:  // a crowned top dipping to the centre, pointed base
      cairo_move_to(cr, 0.15, 0.1);
      cairo_curve_to(cr, 0.28, 0.16, 0.42, 0.16, 0.5, 0.1);
      cairo_curve_to(cr, 0.58, 0.16, 0.72, 0.16, 0.85, 0.1);
      cairo_curve_to(cr, 0.87, 0.5, 0.82, 0.75, 0.5, 0.92);
      cairo_curve_to(cr, 0.18, 0.75, 0.13, 0.5, 0.15, 0.1);
      break;
    case Shape::kOval:
      cairo_save(cr);
      cairo_translate(cr, 0.5, 0.51);
      cairo_scale(cr, 0.32, 0.4);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      break;
    case Shape::kFrench:  // concave top corners, straight sides, a pointed arch at the base
      cairo_move_to(cr, 0.16, 0.12);
      cairo_curve_to(cr, 0.3, 0.16, 0.7, 0.16, 0.84, 0.12);
      cairo_line_to(cr, 0.84, 0.62);
      cairo_curve_to(cr, 0.84, 0.78, 0.66, 0.8, 0.5, 0.92);
      cairo_curve_to(cr, 0.34, 0.8, 0.16, 0.78, 0.16, 0.62);
      break;
    case Shape::kBadge: {  // rounded octagon
      const double r = 0.09;
      cairo_move_to(cr, 0.3, 0.12);
      cairo_line_to(cr, 0.7, 0.12);
      cairo_line_to(cr, 0.86, 0.28);
      cairo_line_to(cr, 0.86, 0.72);
      cairo_line_to(cr, 0.7, 0.88);
      cairo_line_to(cr, 0.3, 0.88);
      cairo_line_to(cr, 0.14, 0.72);
      cairo_line_to(cr, 0.14, 0.28);
      (void)r;
      break;
    }
    case Shape::kPlate:
      cairo_move_to(cr, 0.16, 0.12);
      cairo_line_to(cr, 0.84, 0.12);
      cairo_line_to(cr, 0.84, 0.6);
      cairo_line_to(cr, 0.5, 0.92);
      cairo_line_to(cr, 0.16, 0.6);
      break;
    case Shape::kCount:
      break;
  }
  cairo_close_path(cr);
}

// Where the emblem goes (its centre's y) and how large it may be, per shape.
double emblem_centre(Shape s) {
  switch (s) {
    case Shape::kRound:
    case Shape::kOval:
    case Shape::kBadge:
      return 0.5;
    default:
      return 0.47;
  }
}

void rect(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

void star_path(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + kPi * i / 5;
    const double rr = i % 2 ? r * 0.42 : r;
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

// The pattern pieces of the second colour, filled inside the current clip.
void pattern_path(cairo_t* cr, Pattern p, int stripes) {
  const double x0 = 0.1, x1 = 0.9, w = x1 - x0;
  switch (p) {
    case Pattern::kSolid:
      break;
    case Pattern::kStripes:
    case Pattern::kPinstripes: {
      const double sw = w / stripes;
      for (int i = 1; i < stripes; i += 2) {
        const double inset = p == Pattern::kPinstripes ? sw * 0.32 : 0;
        rect(cr, x0 + i * sw + inset, 0, x0 + (i + 1) * sw - inset, 1);
      }
      break;
    }
    case Pattern::kHalves:
      rect(cr, 0.5, 0, 1, 1);
      break;
    case Pattern::kHoops: {
      const double sh = 0.84 / stripes;
      for (int i = 1; i < stripes; i += 2) rect(cr, 0, 0.1 + i * sh, 1, 0.1 + (i + 1) * sh);
      break;
    }
    case Pattern::kSash:
      cairo_move_to(cr, 0.0, 0.02);
      cairo_line_to(cr, 0.2, 0.02);
      cairo_line_to(cr, 1.0, 0.82);
      cairo_line_to(cr, 1.0, 1.02);
      cairo_close_path(cr);
      break;
    case Pattern::kChevron:
      cairo_move_to(cr, 0, 0.78);
      cairo_line_to(cr, 0.5, 0.4);
      cairo_line_to(cr, 1, 0.78);
      cairo_line_to(cr, 1, 0.94);
      cairo_line_to(cr, 0.5, 0.56);
      cairo_line_to(cr, 0, 0.94);
      cairo_close_path(cr);
      break;
    case Pattern::kQuarters:
      rect(cr, 0.5, 0, 1, 0.5);
      rect(cr, 0, 0.5, 0.5, 1);
      break;
    case Pattern::kCross:
      rect(cr, 0.43, 0, 0.57, 1);
      rect(cr, 0, 0.4, 1, 0.54);
      break;
    case Pattern::kSaltire:
      for (double s : {1.0, -1.0}) {
        cairo_move_to(cr, 0.5 - s * 0.55, -0.05);
        cairo_line_to(cr, 0.5 - s * 0.41, -0.05);
        cairo_line_to(cr, 0.5 + s * 0.55, 1.05);
        cairo_line_to(cr, 0.5 + s * 0.41, 1.05);
        cairo_close_path(cr);
      }
      break;
    case Pattern::kPale:
      rect(cr, 0.36, 0, 0.64, 1);
      break;
    case Pattern::kPerBend:
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 1, 1);
      cairo_line_to(cr, 0, 1);
      cairo_close_path(cr);
      break;
    case Pattern::kCount:
      break;
  }
}

// Colours of the team that stay readable on `bg`, best first.
Rgba contrasting(const std::vector<Rgba>& choices, Rgba bg, Rgba fallback) {
  Rgba best = fallback;
  float best_d = std::abs(luminance(fallback) - luminance(bg)) + 0.25f * distance(fallback, bg);
  for (const Rgba& c : choices) {
    const float d = std::abs(luminance(c) - luminance(bg)) + 0.25f * distance(c, bg);
    if (d > best_d + 0.05f) best = c, best_d = d;
  }
  return best;
}

// Clubs of the same set of colours, in any order, form a group whose designs must differ.
std::vector<std::array<float, 3>> colour_key(const std::vector<Rgba>& colours) {
  std::vector<std::array<float, 3>> key;
  for (const Rgba& c : colours) key.push_back({c.r, c.g, c.b});
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  return key;
}

// Picks the option used least in the group, then least overall, ties broken by the row's order.
// Options in `taken` are passed over while any other is left.
template <int N>
int least_used(const std::array<int, N>& in_group, const std::array<int, N>& overall, Rng& rng,
               const std::array<bool, N>& taken = {}) {
  std::array<int, N> order;
  for (int i = 0; i < N; ++i) order[i] = i;
  for (int i = N - 1; i > 0; --i) std::swap(order[i], order[rng.below(i + 1)]);
  int best = order[0];
  auto rank = [&](int i) { return std::make_tuple(taken[i], in_group[i], overall[i]); };
  for (int i : order)
    if (rank(i) < rank(best)) best = i;
  return best;
}

}  // namespace

CrestInput crest_input(int index, const std::vector<TsvRow>& teams) {
  CrestInput in;
  in.index = index;
  if (index >= 0 && static_cast<size_t>(index) < teams.size() && !teams[index].empty() &&
      !teams[index][0].empty()) {
    const TsvRow& row = teams[index];
    in.short_name = row[0];
    if (row.size() > 3)
      for (const auto& name : split(row[3], '|'))
        if (auto c = colour_by_name(name)) in.colours.push_back(*c);
    if (row.size() > 4) in.nation = row[4];
  }
  if (in.colours.empty()) {
    in.colours = {rgb8(120, 128, 140), rgb8(38, 70, 120)};  // neutral grey and blue
  } else if (in.colours.size() == 1) {
    in.colours.push_back(luminance(in.colours[0]) > 0.6f ? rgb8(20, 28, 48) : rgb8(255, 255, 255));
  }
  return in;
}

std::vector<CrestDesign> plan_crests(const std::vector<TsvRow>& teams, int count) {
  constexpr int kShapes = static_cast<int>(Shape::kCount);
  constexpr int kPatterns = static_cast<int>(Pattern::kCount);
  constexpr int kEmblems = static_cast<int>(Emblem::kCount);
  struct Group {
    std::array<int, kEmblems> emblems{};
    std::array<int, kPatterns> patterns{};
    std::array<int, kShapes> shapes{};
    std::array<std::array<bool, kPatterns>, kEmblems> pairs{};   // emblem and pattern used
    std::array<std::array<bool, kShapes>, kPatterns> layouts{};  // pattern and shape used
  };
  std::map<std::vector<std::array<float, 3>>, Group> groups;
  Group overall;
  std::vector<CrestDesign> out;
  for (int i = 0; i < count; ++i) {
    CrestDesign d;
    d.in = crest_input(i, teams);
    d.generic = d.in.short_name.empty();
    Rng rng{static_cast<uint64_t>(i) * 0x2545F4914F6CDD1Dull ^ fnv1a(d.in.short_name) ^
            (fnv1a(d.in.nation) << 1)};
    if (d.generic) {  // depends on the index only, so a missing row always looks the same
      d.shape = Shape::kRound;
      d.emblem = static_cast<Emblem>(i % kEmblems);
      d.roundel = true;
      out.push_back(d);
      continue;
    }
    Group& g = groups[colour_key(d.in.colours)];
    d.emblem = static_cast<Emblem>(least_used<kEmblems>(g.emblems, overall.emblems, rng));
    d.pattern = static_cast<Pattern>(least_used<kPatterns>(g.patterns, overall.patterns, rng,
                                                           g.pairs[static_cast<int>(d.emblem)]));
    g.pairs[static_cast<int>(d.emblem)][static_cast<int>(d.pattern)] = true;
    // Small crests are told apart by shape and pattern before the emblem: a group repeats
    // neither pair while it can.
    d.shape = static_cast<Shape>(
        least_used<kShapes>(g.shapes, overall.shapes, rng, g.layouts[static_cast<int>(d.pattern)]));
    g.layouts[static_cast<int>(d.pattern)][static_cast<int>(d.shape)] = true;
    for (Group* x : {&g, &overall}) {
      ++x->emblems[static_cast<int>(d.emblem)];
      ++x->patterns[static_cast<int>(d.pattern)];
      ++x->shapes[static_cast<int>(d.shape)];
    }
    d.stripes = 5 + 2 * rng.below(2);  // 5 or 7
    if (d.pattern == Pattern::kPinstripes) d.stripes += 4;
    d.roundel = rng.chance(35);
    d.chief = (d.in.colours.size() > 2 && d.pattern != Pattern::kSash) || rng.chance(20);
    d.stars = d.chief && rng.chance(60) ? 1 + rng.below(3) : 0;
    d.gold_line = rng.chance(40);
    out.push_back(d);
  }
  return out;
}

Surface draw_crest(const CrestDesign& d, int size) {
  Surface surface(size, size);
  Context cr(surface);
  cairo_scale(cr, size, size);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  const auto& cols = d.in.colours;
  const Rgba c0 = cols[0], c1 = cols[1];
  const Rgba c2 = cols.size() > 2 ? cols[2] : c1;
  Rgba darkest = c0;
  for (const Rgba& c : cols)
    if (luminance(c) < luminance(darkest)) darkest = c;
  // The rim is the darkest colour deepened; a palette of light colours only gets a deep navy
  // tinted with it, so the crest still has a firm edge.
  const float dark_l = luminance(darkest);
  const Rgba rim = dark_l < 0.2f    ? darker(darkest, 0.2f)
                   : dark_l < 0.45f ? darker(darkest, 0.5f)
                                    : mix(darkest, rgb8(18, 36, 72), 0.75f);
  const Rgba line = d.gold_line ? kGold : kWhite;
  const bool round = d.shape == Shape::kRound;
  const double rim_w = round ? 0.075 : 0.045, line_w = 0.014;

  // Shadow, then the rim as the outline grown outwards.
  cairo_save(cr);
  cairo_translate(cr, 0, 0.012);
  shield_path(cr, d.shape);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2 * (rim_w + 0.006));
  cairo_stroke(cr);
  cairo_restore(cr);
  shield_path(cr, d.shape);
  set(cr, rim);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2 * rim_w);
  cairo_stroke(cr);

  // The field, its pattern and the chief, clipped to the shield.
  cairo_save(cr);
  shield_path(cr, d.shape);
  cairo_clip(cr);
  set(cr, c0);
  cairo_paint(cr);
  pattern_path(cr, d.pattern, d.stripes);
  set(cr, c1);
  cairo_fill(cr);
  if (d.pattern == Pattern::kSash && cols.size() > 2) {
    cairo_move_to(cr, 0.0, 0.08);
    cairo_line_to(cr, 0.14, 0.08);
    cairo_line_to(cr, 1.0, 0.94);
    cairo_line_to(cr, 1.0, 1.08);
    cairo_close_path(cr);
    set(cr, c2);
    cairo_fill(cr);
  }
  const double chief_bottom = 0.3;
  if (d.chief) {
    rect(cr, 0, 0, 1, chief_bottom);
    set(cr, cols.size() > 2 ? c2 : darker(c0, 0.35f));
    cairo_fill(cr);
    rect(cr, 0, chief_bottom - 0.008, 1, chief_bottom + 0.008);
    set(cr, line);
    cairo_fill(cr);
    const Rgba chief_col = cols.size() > 2 ? c2 : darker(c0, 0.35f);
    const Rgba star_col = contrasting({kGold, kWhite}, chief_col, kInk);
    for (int k = 0; k < d.stars; ++k)
      star_path(cr, 0.5 + (k - (d.stars - 1) / 2.0) * 0.12, 0.215, 0.045);
    set(cr, star_col);
    cairo_fill(cr);
  }
  // A soft sheen over the top half.
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0.1, 0, 0.55);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);
  cairo_restore(cr);

  // The inner line along the shield's edge.
  shield_path(cr, d.shape);
  set(cr, line);
  cairo_set_line_width(cr, 2 * line_w);
  cairo_stroke(cr);
  if (round) {  // the ring of a round badge carries two small stars
    for (double x : {0.5 - 0.38 - rim_w / 2 - 0.004, 0.5 + 0.38 + rim_w / 2 + 0.004})
      star_path(cr, x, 0.5, 0.03);
    set(cr, line);
    cairo_fill(cr);
  }

  // The emblem, on a light roundel or straight on the field with a dark outline.
  double cy = emblem_centre(d.shape);
  double r = 0.205;
  if (d.chief) cy = std::max(cy, 0.58), r = 0.18;
  EmblemInk ink;
  if (d.roundel) {
    Rgba lightest = c0;
    for (const Rgba& c : cols)
      if (luminance(c) > luminance(lightest)) lightest = c;
    const Rgba disc = luminance(lightest) > 0.8f ? lightest : kWhite;
    const double rr = r + 0.04;
    cairo_arc(cr, 0.5, cy, rr + 0.018, 0, 2 * kPi);
    set(cr, rim);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, cy, rr + 0.006, 0, 2 * kPi);
    set(cr, line);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, cy, rr, 0, 2 * kPi);
    set(cr, disc);
    cairo_fill(cr);
    ink.body = contrasting(cols, disc, kInk);
    if (std::abs(luminance(ink.body) - luminance(disc)) < 0.3f) ink.body = kInk;
    ink.outline = disc;
    ink.detail = disc;
    ink.outline_width = 0.06;
    r *= 0.78;
  } else {
    // Light ink on the field (white, gold or a light team colour); its outline is the rim.
    std::vector<Rgba> light{kWhite, kGold};
    for (const Rgba& c : cols)
      if (luminance(c) > 0.55f) light.push_back(c);
    const Rgba field = mix(c0, c1, 0.5f);
    Rgba body = kWhite;
    float best = -1;
    for (const Rgba& c : light) {
      const float score =
          std::min(distance(c, c0), distance(c, c1)) + (d.gold_line && c.b < 0.4f ? 0.15f : 0.0f);
      if (score > best) best = score, body = c;
    }
    (void)field;
    ink.body = body;
    ink.outline = luminance(rim) < 0.35f ? rim : kInk;
    ink.detail = ink.outline;
  }
  if (d.emblem == Emblem::kBall) {  // a ball is white with dark patches, whatever the club
    ink.body = kWhite;
    ink.detail = kInk;
    if (d.roundel) ink.outline = kInk, ink.outline_width = 0.05;
  }
  cairo_save(cr);
  cairo_translate(cr, 0.5, cy);
  cairo_scale(cr, r, r);
  draw_emblem(cr, d.emblem, ink);
  cairo_restore(cr);
  return surface;
}

}  // namespace tools
