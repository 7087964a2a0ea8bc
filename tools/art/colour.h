// Colours of the build-time art: straight (not premultiplied) RGBA in 0..1, and the few
// operations the generators mix them with. Plain values; thread-safe.
#pragma once

namespace tools {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

Rgba rgb8(int r, int g, int b, int a = 255);
Rgba mix(Rgba a, Rgba b, float t);
Rgba darker(Rgba c, float amount);
Rgba lighter(Rgba c, float amount);
float luminance(Rgba c);         // perceived brightness, 0..1
float distance(Rgba a, Rgba b);  // RGB distance, 0..sqrt(3)

}  // namespace tools
