// Fitting the 1440x2560 design canvas into an output of any size: the largest centred
// rectangle of the canvas's aspect, bars on the other sides. Maps canvas units (origin
// at the centre, y up) to output pixels (origin top-left, y down) and back.
//
// A plain value, recomputed when the output size changes.
#pragma once

#include <algorithm>
#include <optional>

#include "engine/types.h"

namespace engine {

struct Letterbox {
  float scale = 0;                   // output pixels per canvas unit
  float x = 0, y = 0, w = 0, h = 0;  // the canvas inside the output, in pixels

  static Letterbox fit(int out_w, int out_h) {
    Letterbox l;
    if (out_w <= 0 || out_h <= 0) return l;
    l.scale = std::min(out_w / kCanvasWidth, out_h / kCanvasHeight);
    l.w = kCanvasWidth * l.scale;
    l.h = kCanvasHeight * l.scale;
    l.x = (out_w - l.w) / 2;
    l.y = (out_h - l.h) / 2;
    return l;
  }

  float to_px_x(float cx) const { return x + (cx + kCanvasWidth / 2) * scale; }
  float to_px_y(float cy) const { return y + (kCanvasHeight / 2 - cy) * scale; }

  // An output pixel (its centre) to canvas units; nothing on the bars.
  std::optional<Vec2> to_canvas(int px, int py) const {
    if (scale <= 0) return std::nullopt;
    float fx = px + 0.5f, fy = py + 0.5f;
    if (fx < x || fx > x + w || fy < y || fy > y + h) return std::nullopt;
    return Vec2{(fx - x) / scale - kCanvasWidth / 2, kCanvasHeight / 2 - (fy - y) / scale};
  }
};

}  // namespace engine
