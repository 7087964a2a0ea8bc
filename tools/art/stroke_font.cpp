/*
 * Lays out a short text as thick strokes that fit a box. has_glyph() filters the characters first,
 * so the measuring loop and the drawing loop in text_path() see the same string. The first adds up
 * glyph_advance() in font units, which gives one scale; the second places the lines of letter()
 * and hands them to stroke(). A new glyph needs its lines, its advance and a has_glyph() that
 * accepts it.
 */
#include "tools/art/stroke_font.h"

#include <algorithm>
#include <cctype>

namespace tools {

namespace {

using Line = std::vector<Pt>;
using Lines = std::vector<Line>;

Line join(Line a, const Line& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Lines letter(char c) {
  switch (c) {
    case 'A':
      return {{{0, 6}, {2, 0}, {4, 6}}, {{0.7f, 4}, {3.3f, 4}}};
    case 'B':
      return {
          join(join({{0, 3}, {0, 0}, {2.3f, 0}}, arc(2.3f, 1.5f, 1.5f, 1.5f, -90, 90)), {{0, 3}}),
          join(join({{0, 3}, {2.5f, 3}}, arc(2.5f, 4.5f, 1.6f, 1.5f, -90, 90)), {{0, 6}, {0, 3}})};
    case 'C':
      // Angles grow clockwise on screen because y points down, so -45 to -315 runs from the upper
      // right over the top and the left side to the lower right.
      return {arc(2.3f, 3, 2.3f, 3, -45, -315)};
    case 'D':
      return {join(join({{0, 0}, {0, 6}, {1.6f, 6}}, arc(1.6f, 3, 2.6f, 3, 90, -90)), {{0, 0}})};
    case 'E':
      return {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
    case 'F':
      return {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}};
    case 'G':
      return {join(arc(2.3f, 3, 2.3f, 3, -45, -360), {{2.6f, 3}})};
    case 'H':
      return {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}};
    case 'I':
      return {{{0, 0}, {2, 0}}, {{1, 0}, {1, 6}}, {{0, 6}, {2, 6}}};
    case 'J':
      return {join({{3, 0}, {3, 4.5f}}, arc(1.5f, 4.5f, 1.5f, 1.5f, 0, 180))};
    case 'K':
      return {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.8f}}, {{1.4f, 2.6f}, {4, 6}}};
    case 'L':
      return {{{0, 0}, {0, 6}, {3.6f, 6}}};
    case 'M':
      return {{{0, 6}, {0, 0}, {2.5f, 4}, {5, 0}, {5, 6}}};
    case 'N':
      return {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}};
    case 'O':
      return {arc(2.4f, 3, 2.4f, 3, 0, 360)};
    case 'P':
      return {join(join({{0, 6}, {0, 0}, {2.4f, 0}}, arc(2.4f, 1.6f, 1.6f, 1.6f, -90, 90)),
                   {{0, 3.2f}})};
    case 'Q':
      return {arc(2.4f, 3, 2.4f, 3, 0, 360), {{2.9f, 4.4f}, {4.8f, 6.3f}}};
    case 'R':
      return {join(join({{0, 6}, {0, 0}, {2.4f, 0}}, arc(2.4f, 1.6f, 1.6f, 1.6f, -90, 90)),
                   {{0, 3.2f}}),
              {{2.2f, 3.2f}, {4, 6}}};
    case 'S':
      // Both arcs meet at (2, 3): the upper ends at the bottom of its ellipse, 1.5 + 1.5, and the
      // lower starts at its top, 4.5 - 1.5.
      return {join(arc(2, 1.5f, 1.9f, 1.5f, -25, -270), arc(2, 4.5f, 2, 1.5f, -90, 155))};
    case 'T':
      return {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}};
    case 'U':
      return {join(join({{0, 0}}, arc(2, 4, 2, 2, 180, 0)), {{4, 0}})};
    case 'V':
      return {{{0, 0}, {2, 6}, {4, 0}}};
    case 'W':
      return {{{0, 0}, {1.3f, 6}, {2.6f, 1.5f}, {3.9f, 6}, {5.2f, 0}}};
    case 'X':
      return {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}};
    case 'Y':
      return {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}};
    case 'Z':
      return {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}};
    case '0':
      return {arc(2, 3, 2, 3, 0, 360)};
    case '1':
      return {{{0.5f, 1.3f}, {2, 0}, {2, 6}}};
    case '2':
      return {join(arc(2, 1.8f, 2, 1.8f, -170, 30), {{0, 6}, {4, 6}})};
    case '3':
      return {join(arc(2, 1.5f, 1.9f, 1.5f, -160, 90), arc(2, 4.5f, 2, 1.5f, -90, 160))};
    case '4':
      return {{{3, 6}, {3, 0}, {0, 4.2f}, {4, 4.2f}}};
    case '5':
      return {join({{3.8f, 0}, {0.5f, 0}, {0.3f, 2.8f}}, arc(2, 4.1f, 2, 1.9f, -125, 150))};
    case '6':
      return {arc(2, 4.2f, 2, 1.8f, 0, 360), arc(3.2f, 4.2f, 3.2f, 4.2f, 180, 255)};
    case '7':
      return {{{0, 0}, {4, 0}, {1.5f, 6}}};
    case '8':
      return {arc(2, 1.45f, 1.7f, 1.45f, 0, 360), arc(2, 4.4f, 2, 1.6f, 0, 360)};
    case '9':
      return {arc(2, 1.8f, 2, 1.8f, 0, 360), arc(0.8f, 1.8f, 3.2f, 4.2f, 0, 75)};
    default:
      return {};
  }
}

}  // namespace

bool has_glyph(char c) {
  // A plain char may be negative, which the <cctype> functions do not accept, hence the cast.
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isupper(u) || std::isdigit(u);
}

std::vector<std::vector<Pt>> glyph_lines(char c) {
  return letter(c);
}

float glyph_advance(char c) {
  switch (c) {
    case 'I':
      return 2;
    case 'J':
    case '1':
      return 3;
    case 'M':
      return 5;
    case 'W':
      return 5.2f;
    case 'C':
    case 'G':
    case 'O':
    case 'Q':
      return 4.6f;
    case 'D':
      return 4.2f;
    default:
      return 4;
  }
}

Path text_path(const std::string& text, const TextBox& box, float* cap_height) {
  std::string s;
  for (char c : text)
    if (has_glyph(c)) s += c;
  Path out;
  // Without a drawable character the path is empty and cap_height is left untouched.
  if (s.empty()) return out;
  const float weight_units = box.weight * 6;  // stroke width in font units
  const float gap = 1.2f + weight_units;      // between glyph boxes
  float width_units = weight_units;           // strokes overhang half a weight on each side
  for (size_t i = 0; i < s.size(); ++i) width_units += glyph_advance(s[i]) + (i ? gap : 0);
  const float height_units = 6 + weight_units;
  // The tighter side decides. "I" at weight 0.17 is 2 + 1.02 = 3.02 units wide and 7.02 high, so a
  // 70.2 pixel square box gives min(23.2, 10) = 10 and a cap height of 60 pixels.
  const float scale = std::min(box.max_w / width_units, box.max_h / height_units);
  if (cap_height) *cap_height = 6 * scale;
  // x is where the first centre line starts, half a stroke inside the left edge of the block,
  // because the stroke spreads to both sides of it.
  float x = box.cx - width_units * scale / 2 + weight_units * scale / 2;
  const float y = box.cy - 3 * scale;
  for (char c : s) {
    for (const auto& line : letter(c)) {
      std::vector<Pt> pts;
      pts.reserve(line.size());
      for (const Pt& p : line) pts.push_back({x + p.x * scale, y + p.y * scale});
      // extra is added after scaling, so a wider outline keeps the same centre lines as the text
      // drawn over it.
      out.add(stroke(pts, weight_units * scale + box.extra));
    }
    x += (glyph_advance(c) + gap) * scale;
  }
  return out;
}

}  // namespace tools
