// Small value types shared by the whole engine: colours, vectors and rectangles.
#pragma once

#include <cstdint>

namespace engine {

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// An axis-aligned rectangle in canvas units (origin at the canvas centre, y up).
struct Rect {
  float left = 0, bottom = 0, right = 0, top = 0;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  Vec2 centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
  bool contains(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  bool empty() const { return width() <= 0 || height() <= 0; }
};

// The design canvas every layout is written for; the window letterboxes it.
inline constexpr float kCanvasWidth = 1440;
inline constexpr float kCanvasHeight = 2560;

}  // namespace engine
