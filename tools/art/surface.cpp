#include "tools/art/surface.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tools {

Surface::Surface(int w, int h)
    : w_(w), h_(h), s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}

Surface::Surface(Surface&& o) noexcept
    : w_(std::exchange(o.w_, 0)), h_(std::exchange(o.h_, 0)), s_(std::exchange(o.s_, nullptr)) {}

Surface& Surface::operator=(Surface&& o) noexcept {
  if (this != &o) {
    if (s_) cairo_surface_destroy(s_);
    w_ = std::exchange(o.w_, 0);
    h_ = std::exchange(o.h_, 0);
    s_ = std::exchange(o.s_, nullptr);
  }
  return *this;
}

Surface::~Surface() {
  if (s_) cairo_surface_destroy(s_);
}

uint32_t* Surface::row(int y) {
  cairo_surface_flush(s_);
  cairo_surface_mark_dirty(s_);
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s_) +
                                     static_cast<size_t>(y) * cairo_image_surface_get_stride(s_));
}

const uint32_t* Surface::row(int y) const {
  cairo_surface_flush(s_);
  return reinterpret_cast<const uint32_t*>(
      cairo_image_surface_get_data(s_) +
      static_cast<size_t>(y) * cairo_image_surface_get_stride(s_));
}

Surface Surface::copy() const {
  Surface out(w_, h_);
  for (int y = 0; y < h_; ++y) std::copy_n(row(y), w_, out.row(y));
  return out;
}

void Surface::rgba8(int x, int y, uint8_t out[4]) const {
  const uint32_t p = row(y)[x];
  const unsigned a = p >> 24;
  for (int k = 0; k < 3; ++k) {
    const unsigned c = (p >> (16 - 8 * k)) & 0xff;
    out[k] = static_cast<uint8_t>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0);
  }
  out[3] = static_cast<uint8_t>(a);
}

bool Surface::write_png(const std::string& path) const {
  cairo_surface_flush(s_);
  return cairo_surface_write_to_png(s_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

namespace {

// Premultiplied channels as floats, a plane per channel (a, r, g, b).
struct Planes {
  int w, h;
  std::vector<float> c[4];
};

Planes to_planes(const Surface& s) {
  Planes p{s.width(), s.height(), {}};
  for (auto& c : p.c) c.resize(static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y) {
    const uint32_t* r = s.row(y);
    for (int x = 0; x < p.w; ++x)
      for (int k = 0; k < 4; ++k)
        p.c[k][static_cast<size_t>(y) * p.w + x] = static_cast<float>((r[x] >> (24 - 8 * k)) & 0xff);
  }
  return p;
}

void from_planes(const Planes& p, Surface& s) {
  for (int y = 0; y < p.h; ++y) {
    uint32_t* r = s.row(y);
    for (int x = 0; x < p.w; ++x) {
      const size_t i = static_cast<size_t>(y) * p.w + x;
      const float a = std::clamp(p.c[0][i], 0.0f, 255.0f);
      uint32_t v = static_cast<uint32_t>(std::lround(a)) << 24;
      for (int k = 1; k < 4; ++k) {
        const float c = std::clamp(p.c[k][i], 0.0f, a);  // premultiplied: never above alpha
        v |= static_cast<uint32_t>(std::lround(c)) << (24 - 8 * k);
      }
      r[x] = v;
    }
  }
}

// One box pass of radius r along rows (stride 1) or columns (stride w), edges clamped.
void box_pass(std::vector<float>& v, int w, int h, int r, bool rows) {
  const int n = rows ? w : h, lines = rows ? h : w;
  const size_t step = rows ? 1 : static_cast<size_t>(w);
  std::vector<float> line(n), out(n);
  for (int l = 0; l < lines; ++l) {
    const size_t base = rows ? static_cast<size_t>(l) * w : static_cast<size_t>(l);
    for (int i = 0; i < n; ++i) line[i] = v[base + i * step];
    double sum = 0;
    for (int i = -r; i <= r; ++i) sum += line[std::clamp(i, 0, n - 1)];
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    for (int i = 0; i < n; ++i) {
      out[i] = static_cast<float>(sum) * inv;
      sum += line[std::min(i + r + 1, n - 1)] - line[std::max(i - r, 0)];
    }
    for (int i = 0; i < n; ++i) v[base + i * step] = out[i];
  }
}

}  // namespace

void blur(Surface& s, float sigma) {
  if (sigma <= 0) return;
  // Three box passes of this radius approximate the Gaussian (variance 3 * r(r+1) / 3).
  const int r = std::max(1, static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25f) - 0.5f)));
  Planes p = to_planes(s);
  for (auto& c : p.c)
    for (int pass = 0; pass < 3; ++pass) {
      box_pass(c, p.w, p.h, r, true);
      box_pass(c, p.w, p.h, r, false);
    }
  from_planes(p, s);
}

void mosaic(Surface& s, int cell) {
  if (cell <= 1) return;
  Planes p = to_planes(s);
  // The grid is centred, so the crest's axis of symmetry stays one.
  const int ox = ((p.w % cell) ? (p.w % cell - cell) / 2 : 0);
  const int oy = ((p.h % cell) ? (p.h % cell - cell) / 2 : 0);
  for (int y0 = oy; y0 < p.h; y0 += cell) {
    for (int x0 = ox; x0 < p.w; x0 += cell) {
      const int xa = std::max(x0, 0), ya = std::max(y0, 0);
      const int xb = std::min(x0 + cell, p.w), yb = std::min(y0 + cell, p.h);
      const float n = static_cast<float>((xb - xa) * (yb - ya));
      for (auto& c : p.c) {
        double sum = 0;
        for (int y = ya; y < yb; ++y)
          for (int x = xa; x < xb; ++x) sum += c[static_cast<size_t>(y) * p.w + x];
        const float avg = static_cast<float>(sum) / n;
        for (int y = ya; y < yb; ++y)
          for (int x = xa; x < xb; ++x) c[static_cast<size_t>(y) * p.w + x] = avg;
      }
    }
  }
  from_planes(p, s);
}

Surface resample(const Surface& src, int w, int h) {
  const Planes in = to_planes(src);
  // Weights of source pixels [i, i+1) for each target pixel [j, j+1) scaled to source units.
  auto weights = [](int n_in, int n_out) {
    std::vector<std::vector<std::pair<int, float>>> ws(n_out);
    const double k = static_cast<double>(n_in) / n_out;
    for (int j = 0; j < n_out; ++j) {
      const double a = j * k, b = (j + 1) * k;
      for (int i = static_cast<int>(a); i < n_in && i < b; ++i) {
        const double overlap = std::min<double>(b, i + 1) - std::max<double>(a, i);
        if (overlap > 0) ws[j].push_back({i, static_cast<float>(overlap / k)});
      }
    }
    return ws;
  };
  const auto wx = weights(in.w, w), wy = weights(in.h, h);
  Planes mid{w, in.h, {}}, out{w, h, {}};
  for (int k = 0; k < 4; ++k) {
    mid.c[k].assign(static_cast<size_t>(w) * in.h, 0);
    out.c[k].assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < in.h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (const auto& [i, wt] : wx[x]) sum += in.c[k][static_cast<size_t>(y) * in.w + i] * wt;
        mid.c[k][static_cast<size_t>(y) * w + x] = sum;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (const auto& [i, wt] : wy[y]) sum += mid.c[k][static_cast<size_t>(i) * w + x] * wt;
        out.c[k][static_cast<size_t>(y) * w + x] = sum;
      }
  }
  Surface s(w, h);
  from_planes(out, s);
  return s;
}

}  // namespace tools
