// An owned Cairo image surface (ARGB32, premultiplied) for the build-time art, with the pixel
// operations Cairo itself lacks: Gaussian blur, box-filter downscaling, and PNG
// output through libpng. Move-only; one object per thread, separate objects on separate
// threads (the operations keep their scratch buffers per thread).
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
  // Premultiplied native-endian 0xAARRGGBB pixels. Valid between drawing contexts: a Context
  // tells Cairo about direct changes when it opens and flushes its drawing when it closes.
  uint32_t* row(int y) {
    return reinterpret_cast<uint32_t*>(data_ + static_cast<size_t>(y) * stride_);
  }
  const uint32_t* row(int y) const {
    return reinterpret_cast<const uint32_t*>(data_ + static_cast<size_t>(y) * stride_);
  }
  uint8_t alpha(int x, int y) const { return static_cast<uint8_t>(row(y)[x] >> 24); }
  Surface copy() const;

  bool write_png(const std::string& path) const;

 private:
  int w_ = 0, h_ = 0, stride_ = 0;
  unsigned char* data_ = nullptr;
  cairo_surface_t* s_ = nullptr;
};

// A drawing context on a surface, destroyed with the object.
class Context {
 public:
  explicit Context(Surface& s) : s_(s.get()) {
    cairo_surface_mark_dirty(s_);
    cr_ = cairo_create(s_);
  }
  ~Context() {
    cairo_destroy(cr_);
    cairo_surface_flush(s_);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_surface_t* s_;
  cairo_t* cr_;
};

// Gaussian blur of standard deviation `sigma` pixels (three box passes), alpha included; in
// linear light when asked, so that a blurred edge between two colours keeps its brightness.
void blur(Surface& s, float sigma, bool linear_light = false);
// The colours blurred far (`colour_sigma`) under the shape blurred a little (`shape_sigma`),
// in linear light: the outline stays, what is inside it becomes a wash of its colours.
void wash(Surface& s, float colour_sigma, float shape_sigma);
// Each output pixel the average of `factor` x `factor` source pixels: alias-free downscaling.
Surface downscale(const Surface& src, int factor);

}  // namespace tools
