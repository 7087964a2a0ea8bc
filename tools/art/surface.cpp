/*
 * Owns a Cairo pixel buffer and works on its pixels directly. blur() and wash() unpack the packed
 * pixels into four float planes, run the box passes over each plane and pack the result back into
 * the same surface. The planes and scratch buffers belong to the thread and are overwritten by the
 * next operation on it, so no result may be kept in them. downscale() and write_png() work on the
 * packed integers instead.
 */
#include "tools/art/surface.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace tools {

Surface::Surface(int w, int h)
    : w_(w), h_(h), s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {
  // Cairo wants pending drawing flushed before its pixel memory is touched directly. The pointer
  // and stride are then kept for row().
  cairo_surface_flush(s_);
  data_ = cairo_image_surface_get_data(s_);
  stride_ = cairo_image_surface_get_stride(s_);
}

Surface::Surface(Surface&& o) noexcept
    : w_(std::exchange(o.w_, 0)),
      h_(std::exchange(o.h_, 0)),
      stride_(std::exchange(o.stride_, 0)),
      data_(std::exchange(o.data_, nullptr)),
      s_(std::exchange(o.s_, nullptr)) {}

Surface& Surface::operator=(Surface&& o) noexcept {
  if (this != &o) {
    if (s_) cairo_surface_destroy(s_);
    w_ = std::exchange(o.w_, 0);
    h_ = std::exchange(o.h_, 0);
    stride_ = std::exchange(o.stride_, 0);
    data_ = std::exchange(o.data_, nullptr);
    s_ = std::exchange(o.s_, nullptr);
  }
  return *this;
}

Surface::~Surface() {
  if (s_) cairo_surface_destroy(s_);
}

Surface Surface::copy() const {
  Surface out(w_, h_);
  // Copying row by row lets each surface use its own stride.
  for (int y = 0; y < h_; ++y) std::copy_n(row(y), w_, out.row(y));
  return out;
}

bool Surface::write_png(const std::string& path) const {
  // libpng directly rather than Cairo's writer: the same pixels, but a faster compression
  // setting (the art is written in every build) and no format left to Cairo's defaults.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers both failures, since it is also null when png could not be created.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The row buffer is built before setjmp, so a libpng error that jumps back finds it alive and
  // the normal return frees it and closes the file.
  std::vector<unsigned char> line(static_cast<size_t>(w_) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  png_write_info(png, info);
  for (int y = 0; y < h_; ++y) {
    const uint32_t* r = row(y);
    for (int x = 0; x < w_; ++x) {  // premultiplied ARGB to straight RGBA
      const uint32_t p = r[x], a = p >> 24;
      unsigned char* o = &line[static_cast<size_t>(x) * 4];
      for (int k = 0; k < 3; ++k) {
        const uint32_t c = (p >> (16 - 8 * k)) & 0xff;
        // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (64 * 255 + 64)
        // / 128 = 128. Alpha 0 would divide by zero, so such pixels are written as black.
        o[k] = static_cast<unsigned char>(a ? (c * 255 + a / 2) / a : 0);
      }
      o[3] = static_cast<unsigned char>(a);
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here makes a failed write of still buffered bytes, such as on a full disk, show in
  // the result.
  return std::fflush(file.get()) == 0;
}

namespace {

// Premultiplied channels as floats, a plane per channel (a, r, g, b).
struct Planes {
  int w, h;
  std::vector<float> c[4];
};

// The planes are kept per thread: fresh buffers for every step cost more than the step itself.
Planes& to_planes(const Surface& s) {
  thread_local Planes p;
  p.w = s.width();
  p.h = s.height();
  // Resizing keeps the capacity, so a smaller image after a larger one allocates nothing. Old
  // values need no clearing because the loop below overwrites each element.
  for (auto& c : p.c) c.resize(static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y) {
    const uint32_t* r = s.row(y);
    for (int x = 0; x < p.w; ++x)
      for (int k = 0; k < 4; ++k)
        p.c[k][static_cast<size_t>(y) * p.w + x] =
            static_cast<float>((r[x] >> (24 - 8 * k)) & 0xff);
  }
  return p;
}

void from_planes(const Planes& p, Surface& s) {
  for (int y = 0; y < p.h; ++y) {
    uint32_t* r = s.row(y);
    for (int x = 0; x < p.w; ++x) {
      const size_t i = static_cast<size_t>(y) * p.w + x;
      const float a = std::clamp(p.c[0][i], 0.0f, 255.0f);
      // Alpha and colours round the same way, so a colour clamped to alpha as a float cannot end
      // up above it as an integer.
      uint32_t v = static_cast<uint32_t>(a + 0.5f) << 24;
      for (int k = 1; k < 4; ++k) {
        const float c = std::clamp(p.c[k][i], 0.0f, a);  // premultiplied: never above alpha
        v |= static_cast<uint32_t>(c + 0.5f) << (24 - 8 * k);
      }
      r[x] = v;
    }
  }
}

// One box pass of radius r along rows or along columns, edges clamped. Columns are summed a
// whole row at a time, so both directions walk memory in order.
void box_pass(std::vector<float>& v, std::vector<float>& scratch, int w, int h, int r, bool rows) {
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  if (rows) {
    std::vector<float>& out = scratch;
    out.resize(w);
    for (int y = 0; y < h; ++y) {
      float* line = &v[static_cast<size_t>(y) * w];
      double sum = 0;
      // The first window is centred on x = 0, and positions outside the line repeat the edge
      // sample. For 9 0 0 and r = 1 the sum starts as 9 + 9 + 0 = 18, and the output is 6 3 0.
      for (int i = -r; i <= r; ++i) sum += line[std::clamp(i, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        out[x] = static_cast<float>(sum) * inv;
        // Slides the window by one sample, so the cost does not depend on r. The result goes to
        // out because line must keep its old values until they have left the window.
        sum += line[std::min(x + r + 1, w - 1)] - line[std::max(x - r, 0)];
      }
      std::copy_n(out.begin(), w, line);
    }
    return;
  }
  std::vector<float>& out = scratch;  // swapped with v at the end: both buffers are reused
  out.resize(v.size());
  // One running sum per column, in double so that rounding errors from the many additions and
  // subtractions stay small.
  std::vector<double> sum(w, 0.0);
  auto at = [&](int y) { return &v[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w]; };
  for (int i = -r; i <= r; ++i) {
    const float* line = at(i);
    for (int x = 0; x < w; ++x) sum[x] += line[x];
  }
  for (int y = 0; y < h; ++y) {
    float* o = &out[static_cast<size_t>(y) * w];
    const float *in = at(y + r + 1), *gone = at(y - r);
    for (int x = 0; x < w; ++x) {
      o[x] = static_cast<float>(sum[x]) * inv;
      sum[x] += in[x] - gone[x];
    }
  }
  v.swap(out);
}

}  // namespace

namespace {

float to_linear(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float to_srgb(float v) {
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

// Premultiplied colour planes between sRGB and linear light (alpha stays as it is).
void convert(Planes& p, float (*f)(float)) {
  for (size_t i = 0; i < p.c[0].size(); ++i) {
    const float a = p.c[0][i];
    // Transparent pixels have no colour to recover, and skipping them avoids a division by zero.
    if (a <= 0) continue;
    // The curve applies to the straight colour, so alpha is divided out and multiplied back: 64 at
    // alpha 128 is 0.5, which becomes about 0.214 in linear light and is stored as 27.4.
    for (int k = 1; k < 4; ++k) p.c[k][i] = f(std::clamp(p.c[k][i] / a, 0.0f, 1.0f)) * a;
  }
}

// A Gaussian of standard deviation `sigma` over one plane: three box passes whose widths are
// chosen so that their variances add up to sigma squared.
void gaussian(std::vector<float>& v, int w, int h, float sigma) {
  if (sigma <= 0) return;
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
  int wl = static_cast<int>(std::floor(ideal));
  // A box needs an odd width to have a centre sample; an even one would shift the image.
  if (wl % 2 == 0) --wl;
  // m passes use the width wl and the rest wl + 2. For sigma 2 the ideal is 4.12, so wl goes from
  // 4 to 3, m is 1.5 rounded to 2, and the widths are 3, 3 and 5.
  const int m = static_cast<int>(
      std::lround((12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4)));
  thread_local std::vector<float> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    const int r = ((pass < m ? wl : wl + 2) - 1) / 2;
    if (r < 1) continue;
    box_pass(v, scratch, w, h, r, true);
    box_pass(v, scratch, w, h, r, false);
  }
}

}  // namespace

void blur(Surface& s, float sigma, bool linear_light) {
  if (sigma <= 0) return;
  Planes& p = to_planes(s);
  if (linear_light) convert(p, to_linear);
  for (auto& c : p.c) gaussian(c, p.w, p.h, sigma);
  if (linear_light) convert(p, to_srgb);
  from_planes(p, s);
}

void wash(Surface& s, float colour_sigma, float shape_sigma) {
  Planes& p = to_planes(s);
  convert(p, to_linear);
  thread_local std::vector<float> shape;
  // The alpha is copied before the colour blur below changes it.
  shape = p.c[0];
  gaussian(shape, p.w, p.h, shape_sigma);
  for (auto& c : p.c) gaussian(c, p.w, p.h, colour_sigma);
  // The washed colour, unpremultiplied, under the lightly blurred shape.
  for (size_t i = 0; i < shape.size(); ++i) {
    // Rescales the colour from the far-blurred alpha to the shape's alpha. Colour 40 at alpha 80
    // under shape 200 has k = 2.5 and becomes 100, still half of its alpha. Where almost no alpha
    // is left, k is 0 to avoid dividing by a tiny number.
    const float a = p.c[0][i], k = a > 1e-3f ? shape[i] / a : 0.0f;
    for (int c = 1; c < 4; ++c) p.c[c][i] = std::min(p.c[c][i] * k, shape[i]);
    p.c[0][i] = shape[i];
  }
  convert(p, to_srgb);
  from_planes(p, s);
}

Surface downscale(const Surface& src, int factor) {
  // Integer division drops a remainder: a width of 10 with factor 4 gives 2 pixels, and the last
  // two source columns are not read. factor must not be zero.
  const int w = src.width() / factor, h = src.height() / factor;
  Surface out(w, h);
  const uint32_t n = static_cast<uint32_t>(factor * factor);
  std::vector<uint32_t> sum(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    std::fill(sum.begin(), sum.end(), 0);
    for (int dy = 0; dy < factor; ++dy) {
      const uint32_t* r = src.row(y * factor + dy);
      for (int x = 0; x < w; ++x) {
        uint32_t* acc = &sum[static_cast<size_t>(x) * 4];
        for (int dx = 0; dx < factor; ++dx) {
          const uint32_t p = r[x * factor + dx];
          acc[0] += p >> 24;
          acc[1] += (p >> 16) & 0xff;
          acc[2] += (p >> 8) & 0xff;
          acc[3] += p & 0xff;
        }
      }
    }
    uint32_t* o = out.row(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t* acc = &sum[static_cast<size_t>(x) * 4];
      // Adding n / 2 rounds to nearest: alphas 255, 255, 0, 0 sum to 510, and (510 + 2) / 4 = 128.
      // Averaging premultiplied values keeps transparent pixels from tinting the edge.
      o[x] = ((acc[0] + n / 2) / n) << 24 | ((acc[1] + n / 2) / n) << 16 |
             ((acc[2] + n / 2) / n) << 8 | ((acc[3] + n / 2) / n);
    }
  }
  return out;
}

}  // namespace tools
