// Pixel work for textures drawn at a fixed size: an RGBA image resampled to an exact pixel
// size (a tent filter as wide as the larger of a source and an output pixel, in premultiplied
// alpha so edges do not darken), optionally with its corners rounded off (anti-aliased).
// The renderer makes these once per size, so drawing them is a plain copy.
//
// Plain functions on byte buffers (straight alpha, rows top first, 4 bytes a pixel).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// `src` (sw x sh) resampled to dw x dh, corners rounded with `radius` pixels (0: square).
// An empty `src` stands for an opaque white image. Empty result on bad sizes.
std::vector<std::uint8_t> scale_rgba(const std::uint8_t* src, int sw, int sh, int dw, int dh,
                                     float radius = 0);

}  // namespace engine
