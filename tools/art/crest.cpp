#include "tools/art/crest.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "tools/art/stroke_font.h"

namespace tools {

namespace {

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

enum class Shape { kHeater, kRound, kSpanish, kCrowned, kOval, kCount };

// Shield outlines in unit space (0..1), scaled about the shield's centre by `k` (k < 1 insets).
Contour shield(Shape shape, float k) {
  Contour c;
  switch (shape) {
    case Shape::kHeater:
      c = {{0.13f, 0.08f}, {0.87f, 0.08f}, {0.87f, 0.42f}};
      cubic_to(c, {0.87f, 0.42f}, {0.87f, 0.70f}, {0.70f, 0.84f}, {0.5f, 0.94f});
      cubic_to(c, {0.5f, 0.94f}, {0.30f, 0.84f}, {0.13f, 0.70f}, {0.13f, 0.42f});
      break;
    case Shape::kRound:
      c = ellipse(0.5f, 0.5f, 0.44f, 0.44f);
      break;
    case Shape::kSpanish: {
      c = {{0.15f, 0.08f}, {0.85f, 0.08f}, {0.85f, 0.58f}};
      auto a = arc(0.5f, 0.58f, 0.35f, 0.36f, 0, 180);
      c.insert(c.end(), a.begin(), a.end());
      break;
    }
    case Shape::kCrowned:
      c = {{0.11f, 0.07f}};
      cubic_to(c, {0.11f, 0.07f}, {0.25f, 0.13f}, {0.40f, 0.13f}, {0.5f, 0.05f});
      cubic_to(c, {0.5f, 0.05f}, {0.60f, 0.13f}, {0.75f, 0.13f}, {0.89f, 0.07f});
      cubic_to(c, {0.89f, 0.07f}, {0.90f, 0.50f}, {0.86f, 0.76f}, {0.5f, 0.95f});
      cubic_to(c, {0.5f, 0.95f}, {0.14f, 0.76f}, {0.10f, 0.50f}, {0.11f, 0.07f});
      c.pop_back();
      break;
    default:
      c = ellipse(0.5f, 0.5f, 0.36f, 0.45f);
      break;
  }
  const float cy = 0.5f;
  for (Pt& p : c) p = {0.5f + (p.x - 0.5f) * k, cy + (p.y - cy) * k};
  return c;
}

// The shield's field area for patterns, in unit space.
struct Box {
  float x0, y0, x1, y1;
};
Box shield_box(Shape s) {
  switch (s) {
    case Shape::kRound:
      return {0.06f, 0.06f, 0.94f, 0.94f};
    case Shape::kOval:
      return {0.14f, 0.05f, 0.86f, 0.95f};
    default:
      return {0.1f, 0.05f, 0.9f, 0.95f};
  }
}

enum class Pattern {
  kSolid,
  kStripes,
  kHalves,
  kHoops,
  kSash,
  kChevron,
  kQuarters,
  kCross,
  kCount
};

Contour star(float cx, float cy, float r) {
  Contour c;
  for (int i = 0; i < 10; ++i) {
    const float a = (-90 + 36 * i) * 3.14159265f / 180;
    const float rr = i % 2 ? r * 0.42f : r;
    c.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return c;
}

// Pattern pieces in the second colour (and third where there is one), in unit space.
void pattern_paths(Pattern p, const Box& b, int stripes, Path& second, Path& third) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0, mx = (b.x0 + b.x1) / 2, my = 0.5f;
  switch (p) {
    case Pattern::kSolid:
      break;
    case Pattern::kStripes: {
      const float sw = w / stripes;
      for (int i = 1; i < stripes; i += 2) second.add(rect(b.x0 + i * sw, 0, sw, 1));
      break;
    }
    case Pattern::kHalves:
      second.add(rect(mx, 0, 1, 1));
      break;
    case Pattern::kHoops: {
      const float sh = h / stripes;
      for (int i = 1; i < stripes; i += 2) second.add(rect(0, b.y0 + i * sh, 1, sh));
      break;
    }
    case Pattern::kSash: {
      const float t = 0.11f;
      second.add(Contour{{b.x0 - t, b.y0}, {b.x0 + t, b.y0}, {b.x1 + t, b.y1}, {b.x1 - t, b.y1}});
      const float u = 0.035f;  // a thin centre line in the third colour, if there is one
      third.add(Contour{{b.x0 - u, b.y0}, {b.x0 + u, b.y0}, {b.x1 + u, b.y1}, {b.x1 - u, b.y1}});
      break;
    }
    case Pattern::kChevron: {
      const float t = 0.13f, top = 0.42f;
      second.add(Contour{{0, top + 0.3f},
                         {mx, top - 0.05f},
                         {1, top + 0.3f},
                         {1, top + 0.3f + t},
                         {mx, top - 0.05f + t},
                         {0, top + 0.3f + t}});
      break;
    }
    case Pattern::kQuarters:
      second.add(rect(mx, 0, 1, my));
      second.add(rect(0, my, mx, 1));
      break;
    case Pattern::kCross: {
      const float t = 0.07f;
      second.add(rect(mx - t, 0, 2 * t, 1));
      second.add(rect(0, my - 0.06f - t, 1, 2 * t));
      break;
    }
    default:
      break;
  }
}

Path to_pixels(const Path& p, float size) {
  return transformed(p, size, size, 0, 0);
}

float contrast(Rgba a, Rgba b) {
  return std::abs(luminance(a) - luminance(b));
}

}  // namespace

std::string monogram(const std::string& short_name) {
  std::vector<std::string> words;
  std::string cur;
  for (char c : short_name) {
    if (c == ' ' || c == '-') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else if (std::isalnum(static_cast<unsigned char>(c))) {
      cur += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (!cur.empty()) words.push_back(cur);
  if (words.empty()) return "";
  std::string out;
  if (words.size() == 1) {
    // An abbreviation written in capitals ("AEK", "PAOK") is its own monogram.
    bool caps = true;
    for (char c : short_name)
      if (std::islower(static_cast<unsigned char>(c))) caps = false;
    const std::string& w = words[0];
    return caps && w.size() <= 4 ? w : w.substr(0, 1);
  }
  for (const auto& w : words) {
    const bool digits = std::isdigit(static_cast<unsigned char>(w[0])) != 0;
    out += digits && w.size() <= 2 ? w : w.substr(0, 1);
  }
  return out.substr(0, 4);
}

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
    in.monogram = monogram(in.short_name);
  }
  if (in.monogram.empty()) in.monogram = std::to_string(index + 1);
  if (in.colours.empty()) {
    in.colours = {rgb8(120, 128, 140), rgb8(38, 70, 120)};  // neutral grey and blue
  } else if (in.colours.size() == 1) {
    in.colours.push_back(luminance(in.colours[0]) > 0.6f ? rgb8(20, 28, 48) : rgb8(255, 255, 255));
  }
  return in;
}

std::vector<uint8_t> draw_crest(const CrestInput& in, int size) {
  Rng rng{static_cast<uint64_t>(in.index) * 0x2545F4914F6CDD1Dull ^ fnv1a(in.short_name)};
  const float S = static_cast<float>(size);
  const bool generic = in.short_name.empty();
  const Shape shape = generic ? Shape::kRound : static_cast<Shape>(rng.below(int(Shape::kCount)));
  const Box box = shield_box(shape);

  const Rgba c0 = in.colours[0], c1 = in.colours[1];
  const Rgba c2 = in.colours.size() > 2 ? in.colours[2] : c1;
  // Rim: the darkest team colour, deepened; a light inner line in white or gold.
  Rgba darkest = c0;
  Rgba lightest = c0;
  for (const Rgba& c : in.colours) {
    if (luminance(c) < luminance(darkest)) darkest = c;
    if (luminance(c) > luminance(lightest)) lightest = c;
  }
  const Rgba rim = darker(darkest, luminance(darkest) < 0.2f ? 0.15f : 0.45f);
  const Rgba gold = rgb8(232, 190, 60);
  const Rgba line = rng.chance(35) ? gold : rgb8(250, 250, 250);

  // Buffers are kept per thread: fresh multi-megabyte buffers per crest cost more than drawing.
  struct Scratch {
    explicit Scratch(int s) : canvas(s, s), outer(s, s), inner_line(s, s), field(s, s), tmp(s, s) {}
    Canvas canvas;
    Mask outer, inner_line, field, tmp;
  };
  thread_local std::unique_ptr<Scratch> scratch;
  if (!scratch || scratch->canvas.width() != size) {
    scratch = std::make_unique<Scratch>(size);
  } else {
    scratch->canvas.clear();
    for (Mask* m : {&scratch->outer, &scratch->inner_line, &scratch->field, &scratch->tmp})
      m->clear();
  }
  Canvas& canvas = scratch->canvas;
  Mask &outer = scratch->outer, &inner_line = scratch->inner_line, &field = scratch->field,
       &tmp = scratch->tmp;
  outer.fill(to_pixels(Path{{shield(shape, 1.0f)}}, S));
  inner_line.fill(to_pixels(Path{{shield(shape, 0.935f)}}, S));
  field.fill(to_pixels(Path{{shield(shape, 0.9f)}}, S));

  // Soft shadow under the shield, then the rim and the inner line.
  {
    tmp.clear();
    tmp.fill(transformed(to_pixels(Path{{shield(shape, 1.0f)}}, S), 1, 1, 0, S * 0.012f));
    canvas.paint(tmp, {0, 0, 0, 0.28f});
  }
  canvas.paint(outer, rim);
  canvas.paint(inner_line, line);

  // Field and pattern.
  Pattern pattern =
      generic ? Pattern::kSolid : static_cast<Pattern>(rng.below(int(Pattern::kCount)));
  const int stripes = 3 + 2 * rng.below(3);  // 3, 5 or 7
  canvas.paint(field, c0);
  Path second, third;
  pattern_paths(pattern, box, stripes, second, third);
  if (!second.contours.empty()) {
    tmp.clear();
    tmp.fill(to_pixels(second, S));
    tmp.intersect(field);
    canvas.paint(tmp, c1);
  }
  if (pattern == Pattern::kSash && in.colours.size() > 2) {
    tmp.clear();
    tmp.fill(to_pixels(third, S));
    tmp.intersect(field);
    canvas.paint(tmp, c2);
  }
  // A third colour that no pattern used becomes a band at the top (the chief).
  const bool chief = in.colours.size() > 2 && pattern != Pattern::kSash;
  const bool stars = !generic && (chief || rng.chance(22));
  if (chief || stars) {
    tmp.clear();
    tmp.fill(to_pixels(Path{{rect(0, 0, 1, 0.255f)}}, S));
    tmp.intersect(field);
    canvas.paint(tmp, chief ? c2 : darker(c0, 0.35f));
    tmp.clear();
    tmp.fill(to_pixels(Path{{rect(0, 0.245f, 1, 0.018f)}}, S));
    tmp.intersect(field);
    canvas.paint(tmp, line);
  }
  if (stars) {
    const int n = 1 + rng.below(3);
    const Rgba star_col = luminance(chief ? c2 : c0) > 0.7f ? rgb8(30, 30, 40) : gold;
    Path p;
    for (int i = 0; i < n; ++i) {
      const float x = 0.5f + (i - (n - 1) / 2.0f) * 0.11f;
      p.add(star(x, 0.165f, 0.045f));
    }
    canvas.paint(to_pixels(p, S), star_col);
  }

  // Monogram: either on a central roundel, or straight on the field with an outline.
  const std::string& text = in.monogram;
  const float cy = chief || stars ? 0.57f : 0.5f;
  const bool roundel = generic || rng.chance(40);
  const float max_w = text.size() > 2 ? 0.6f : 0.5f;
  if (roundel) {
    const float r = 0.25f;
    Rgba disc = luminance(lightest) > 0.75f ? lightest : rgb8(250, 250, 250);
    Rgba ink = contrast(darkest, disc) > 0.45f ? darkest : rgb8(20, 22, 30);
    canvas.paint(to_pixels(Path{{circle(0.5f, cy, r + 0.028f)}}, S), rim);
    canvas.paint(to_pixels(Path{{circle(0.5f, cy, r + 0.012f)}}, S), line);
    canvas.paint(to_pixels(Path{{circle(0.5f, cy, r)}}, S), disc);
    TextBox tb{0.5f * S, cy * S, 0.34f * S, (text.size() > 2 ? 0.17f : 0.22f) * S};
    canvas.paint(text_path(text, tb), ink);
  } else {
    TextBox tb{0.5f * S, cy * S, max_w * S, 0.27f * S};
    Rgba fill = rgb8(252, 252, 252);
    Rgba ink = contrast(darkest, fill) > 0.4f ? darker(darkest, 0.3f) : rgb8(20, 22, 30);
    if (rng.chance(30) && luminance(gold) - luminance(darkest) > 0.3f) fill = gold;
    TextBox outline = tb;
    outline.extra = 0.03f * S;
    canvas.paint(text_path(text, outline), ink);
    canvas.paint(text_path(text, tb), fill);
  }

  // A gentle gloss on the upper half gives the flat art some depth.
  {
    tmp.clear();
    tmp.fill(to_pixels(Path{{ellipse(0.5f, 0.12f, 0.62f, 0.42f)}}, S));
    tmp.intersect(field);
    canvas.paint_vgradient(tmp, {1, 1, 1, 0.22f}, {1, 1, 1, 0.0f}, 0.0f, 0.52f * S);
  }
  return canvas.rgba8();
}

}  // namespace tools
