// The contrast ratio of two colours (relative luminance of sRGB, as the accessibility
// guidelines define it), and a colour blended over another.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/types.h"

namespace look_test {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline double channel(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(const Rgb& c) {
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline Rgb over(const Rgb& top, double alpha, const Rgb& below) {
  return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
          top.b * alpha + below.b * (1 - alpha)};
}

// A text's colour as it reads on an opaque face: its alpha blended in.
inline double text_contrast(engine::Color text, engine::Color face) {
  const Rgb below{double(face.r), double(face.g), double(face.b)};
  return contrast(over({double(text.r), double(text.g), double(text.b)}, text.a / 255.0, below),
                  below);
}

}  // namespace look_test
