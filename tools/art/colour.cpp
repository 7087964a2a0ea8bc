/*
 * Float arithmetic on colours: darker and lighter both go through mix, and nothing clamps a result
 * to 0..1.
 */
#include "tools/art/colour.h"

#include <cmath>

namespace tools {

Rgba rgb8(int r, int g, int b, int a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba darker(Rgba c, float amount) {
  // Black takes c's own alpha, so only RGB moves: amount 0.25 turns 0.8 into 0.6.
  return mix(c, {0, 0, 0, c.a}, amount);
}

Rgba lighter(Rgba c, float amount) {
  return mix(c, {1, 1, 1, c.a}, amount);
}

float luminance(Rgba c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

float distance(Rgba a, Rgba b) {
  // Alpha is left out, so colours differing only in opacity are at distance 0.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

}  // namespace tools
