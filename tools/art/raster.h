// Small anti-aliased 2D rasteriser for the build-time art generators.
// A Path is a set of closed contours filled with the non-zero rule; a Mask holds coverage
// (0..1) per pixel; a Canvas holds premultiplied RGBA and paints a colour through a mask.
// Everything is plain value types owned by the caller; not thread-safe per object, but
// separate objects may be used from separate threads. Coordinates are pixels, y down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Pt {
  float x = 0, y = 0;
};

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
};

Rgba rgb8(int r, int g, int b, int a = 255);
Rgba mix(Rgba a, Rgba b, float t);
Rgba darker(Rgba c, float amount);
Rgba lighter(Rgba c, float amount);
float luminance(Rgba c);

using Contour = std::vector<Pt>;

struct Path {
  std::vector<Contour> contours;
  void add(Contour c) { contours.push_back(std::move(c)); }
  void add(const Path& p) { contours.insert(contours.end(), p.contours.begin(), p.contours.end()); }
};

// Shape builders. Curves are flattened finely enough for the sizes we draw.
Contour rect(float x, float y, float w, float h);
Contour rounded_rect(float x, float y, float w, float h, float r);
Contour ellipse(float cx, float cy, float rx, float ry);
Contour circle(float cx, float cy, float r);
// Elliptic arc from angle a0 to a1 in degrees (0 = +x, 90 = +y i.e. down), as a polyline.
std::vector<Pt> arc(float cx, float cy, float rx, float ry, float a0, float a1);
// Cubic Bezier from p0 to p3, without p0 (so segments chain), appended to out.
void cubic_to(std::vector<Pt>& out, Pt p0, Pt p1, Pt p2, Pt p3, int steps = 24);
Contour reversed(Contour c);
// A thick polyline with round caps and joins, as a path of same-oriented pieces.
Path stroke(const std::vector<Pt>& line, float width, bool closed = false);
// Affine helpers.
Contour transformed(const Contour& c, float sx, float sy, float tx, float ty);
Path transformed(const Path& p, float sx, float sy, float tx, float ty);

class Mask {
 public:
  Mask(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }
  float at(int x, int y) const { return cov_[static_cast<size_t>(y) * w_ + x]; }
  float* row(int y) { return &cov_[static_cast<size_t>(y) * w_]; }
  const float* row(int y) const { return &cov_[static_cast<size_t>(y) * w_]; }
  // Union (max) of the path's coverage into the mask.
  void fill(const Path& path);
  void fill(const Contour& c) { fill(Path{{c}}); }
  void intersect(const Mask& other);  // multiply
  void subtract(const Mask& other);   // this * (1 - other)
  void clear();
  // Bounding box of the covered pixels (inclusive); empty when x1 < x0.
  int x0() const { return x0_; }
  int y0() const { return y0_; }
  int x1() const { return x1_; }
  int y1() const { return y1_; }

 private:
  int w_, h_;
  int x0_, y0_, x1_ = -1, y1_ = -1;
  std::vector<float> cov_;
};

class Canvas {
 public:
  Canvas(int w, int h);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  int width() const { return w_; }
  int height() const { return h_; }
  void clear();
  void paint(const Mask& m, Rgba c);
  void paint(const Path& p, Rgba c);
  // Paint with a vertical gradient from c0 at y0 to c1 at y1.
  void paint_vgradient(const Mask& m, Rgba c0, Rgba c1, float y0, float y1);
  // 8-bit RGBA, not premultiplied, row-major.
  std::vector<uint8_t> rgba8() const;

 private:
  int w_, h_;
  std::vector<float> px_;  // premultiplied r, g, b, a
  Mask scratch_;           // reused by paint(Path): big allocations dominate otherwise
};

// Box-filter an RGBA8 image down by an integer factor.
std::vector<uint8_t> downsample(const std::vector<uint8_t>& src, int w, int h, int factor);
// Pixelate: average cells of `cell` pixels and fill each cell with its average.
std::vector<uint8_t> pixelate(const std::vector<uint8_t>& src, int w, int h, int cell);

}  // namespace tools
