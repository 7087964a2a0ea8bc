// An owned Cairo image surface (ARGB32, premultiplied) for the build-time art, with the pixel
// operations Cairo itself lacks: Gaussian blur, mosaic, area-averaging resampling, and PNG
// output through Cairo. Move-only; one object per thread, separate objects on separate threads.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace tools {

class Surface {
 public:
  Surface() = default;
  Surface(int w, int h);  // transparent
  Surface(Surface&& o) noexcept;
  Surface& operator=(Surface&& o) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  int width() const { return w_; }
  int height() const { return h_; }
  cairo_surface_t* get() const { return s_; }
  // Premultiplied native-endian 0xAARRGGBB pixels; flush/mark_dirty are handled here.
  uint32_t* row(int y);
  const uint32_t* row(int y) const;
  uint8_t alpha(int x, int y) const { return static_cast<uint8_t>(row(y)[x] >> 24); }
  Surface copy() const;
  // Straight RGBA8, row-major (for tests and comparisons).
  void rgba8(int x, int y, uint8_t out[4]) const;

  bool write_png(const std::string& path) const;

 private:
  int w_ = 0, h_ = 0;
  cairo_surface_t* s_ = nullptr;
};

// A drawing context on a surface, destroyed with the object.
class Context {
 public:
  explicit Context(Surface& s) : cr_(cairo_create(s.get())) {}
  ~Context() { cairo_destroy(cr_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

// Gaussian blur of standard deviation `sigma` pixels (three box passes), alpha included.
void blur(Surface& s, float sigma);
// Each cell of `cell` x `cell` pixels becomes its average colour (the last cells may be smaller).
void mosaic(Surface& s, int cell);
// Area-averaging resample (every source pixel weighted by its overlap): alias-free downscaling.
Surface resample(const Surface& src, int w, int h);

}  // namespace tools
