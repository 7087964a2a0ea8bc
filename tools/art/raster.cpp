/*
 * Turns shapes into antialiased pixels on the CPU. Builders produce contours as point lists,
 * Mask::fill converts a path into coverage per pixel, and Canvas blends a colour through that
 * coverage into premultiplied float pixels, which rgba8 turns into straight 8-bit RGBA for
 * downsample and pixelate. Filling uses the nonzero winding rule, so the direction of a contour
 * matters: the shape builders give a positive signed area, and an opposite contour inside one cuts
 * a hole. A Mask also tracks the rectangle it has touched, and its loops and the painting visit
 * only that.
 */
#include "tools/art/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
constexpr int kSubScanlines = 5;

float signed_area(const Contour& c) {
  double a = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const Pt& p = c[i];
    const Pt& q = c[(i + 1) % c.size()];
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return static_cast<float>(a / 2);
}

// Gives each contour the same direction, so that overlapping pieces of a path add to the winding
// number instead of cancelling into holes. With y down, positive means clockwise on screen.
Contour positive(Contour c) {
  if (signed_area(c) < 0) std::reverse(c.begin(), c.end());
  return c;
}

// Segments for a full turn: a radius of 100 gives 90, while radii up to 80 stay at 72.
int segments_for(float r) {
  return std::clamp(static_cast<int>(r * 0.9f), 72, 256);
}

}  // namespace

Rgba rgb8(int r, int g, int b, int a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Blends alpha as well, and does not clamp t. darker and lighter pass c.a in the target colour so
// that opacity stays put.
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Rgba darker(Rgba c, float amount) {
  return mix(c, {0, 0, 0, c.a}, amount);
}
Rgba lighter(Rgba c, float amount) {
  return mix(c, {1, 1, 1, c.a}, amount);
}
// The weights sum to 1, so white gives 1; alpha takes no part.
float luminance(Rgba c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

Contour rect(float x, float y, float w, float h) {
  return positive({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Contour rounded_rect(float x, float y, float w, float h, float r) {
  // Beyond half a side the corner arcs would overlap, so a 40 x 20 box gets at most r = 10. The
  // straight sides come from joining one arc's end to the next one's start.
  r = std::min({r, w / 2, h / 2});
  Contour c;
  auto corner = [&](float cx, float cy, float a0) {
    auto pts = arc(cx, cy, r, r, a0, a0 + 90);
    c.insert(c.end(), pts.begin(), pts.end());
  };
  corner(x + w - r, y + r, -90);
  corner(x + w - r, y + h - r, 0);
  corner(x + r, y + h - r, 90);
  corner(x + r, y + r, 180);
  return positive(std::move(c));
}

Contour ellipse(float cx, float cy, float rx, float ry) {
  auto pts = arc(cx, cy, rx, ry, 0, 360);
  // A full arc ends where it began, and contours close themselves, so the repeated point goes.
  pts.pop_back();
  return positive(std::move(pts));
}

Contour circle(float cx, float cy, float r) {
  return ellipse(cx, cy, r, r);
}

// Angles are in degrees and both ends are included. A quarter turn at radius 100 takes int(90 *
// 0.25) + 1 = 23 steps, hence 24 points.
std::vector<Pt> arc(float cx, float cy, float rx, float ry, float a0, float a1) {
  const float span = std::abs(a1 - a0) / 360.0f;
  const int n = std::max(2, static_cast<int>(segments_for(std::max(rx, ry)) * span) + 1);
  std::vector<Pt> out;
  out.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const float a = (a0 + (a1 - a0) * i / n) * kDeg;
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return out;
}

// Starts at i = 1 and so leaves out p0, which the caller must already have in `out`; curves can
// then be chained without doubled points.
void cubic_to(std::vector<Pt>& out, Pt p0, Pt p1, Pt p2, Pt p3, int steps) {
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps, u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back(
        {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

Contour reversed(Contour c) {
  std::reverse(c.begin(), c.end());
  return c;
}

// Builds the line from separate overlapping pieces, one quad per segment plus joins, and relies on
// the nonzero fill to merge them. Segments shorter than 1e-4 are skipped because their direction
// cannot be computed reliably. For a closed line, list the first point once only.
Path stroke(const std::vector<Pt>& line, float width, bool closed) {
  Path p;
  const float hw = width / 2;
  const size_t n = line.size();
  if (n == 0) return p;
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const Pt a = line[i], b = line[(i + 1) % n];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    if (len < 1e-4f) continue;
    const float nx = -dy / len * hw, ny = dx / len * hw;
    p.add(positive(
        {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
  }
  // Round joins only where the direction turns noticeably; dense curves need none.
  for (size_t i = 0; i < n; ++i) {
    // The ends of an open line get a disc, which makes round caps; a single point has no segment
    // and becomes a dot.
    bool need = !closed && (i == 0 || i == n - 1);
    if (!need && (closed || (i > 0 && i < n - 1))) {
      const Pt a = line[(i + n - 1) % n], b = line[i], c = line[(i + 1) % n];
      const float d1x = b.x - a.x, d1y = b.y - a.y, d2x = c.x - b.x, d2y = c.y - b.y;
      const float l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
      // This is the cosine of the turn, so a disc is added from about 10 degrees upwards.
      need = l1 > 1e-4f && l2 > 1e-4f && (d1x * d2x + d1y * d2y) / (l1 * l2) < 0.985f;
    }
    if (need) {
      p.add(circle(line[i].x, line[i].y, hw));
    } else if (closed || (i > 0 && i < n - 1)) {
      // Gentle turn: close the sliver between the two segment quads with two triangles.
      const Pt a = line[(i + n - 1) % n], b = line[i], c = line[(i + 1) % n];
      const float l1 = std::hypot(b.x - a.x, b.y - a.y), l2 = std::hypot(c.x - b.x, c.y - b.y);
      if (l1 < 1e-4f || l2 < 1e-4f) continue;
      const Pt n1{-(b.y - a.y) / l1 * hw, (b.x - a.x) / l1 * hw};
      const Pt n2{-(c.y - b.y) / l2 * hw, (c.x - b.x) / l2 * hw};
      // One triangle fills the gap on the outer side of the turn and the other falls on the inner
      // overlap, so the side need not be worked out.
      p.add(positive({b, {b.x + n1.x, b.y + n1.y}, {b.x + n2.x, b.y + n2.y}}));
      p.add(positive({b, {b.x - n1.x, b.y - n1.y}, {b.x - n2.x, b.y - n2.y}}));
    }
  }
  return p;
}

Contour transformed(const Contour& c, float sx, float sy, float tx, float ty) {
  Contour out;
  out.reserve(c.size());
  for (const Pt& p : c) out.push_back({p.x * sx + tx, p.y * sy + ty});
  // Mirroring one axis flips the direction, which would swap solids and holes; mirroring both does
  // not.
  if (sx * sy < 0) std::reverse(out.begin(), out.end());
  return out;
}

Path transformed(const Path& p, float sx, float sy, float tx, float ty) {
  Path out;
  for (const auto& c : p.contours) out.add(transformed(c, sx, sy, tx, ty));
  return out;
}

// Bounds start inside out, so the first fill can shrink or grow them with plain min and max.
Mask::Mask(int w, int h) : w_(w), h_(h), x0_(w), y0_(h), cov_(static_cast<size_t>(w) * h, 0.0f) {}

// Resets only the touched rectangle, which works because fill widens the bounds over every pixel
// it writes. On an empty mask the loop does not run.
void Mask::clear() {
  for (int y = y0_; y <= y1_; ++y) std::fill(row(y) + x0_, row(y) + x1_ + 1, 0.0f);
  x0_ = w_, y0_ = h_, x1_ = -1, y1_ = -1;
}

// Samples each pixel row on kSubScanlines horizontal lines, at 0.1, 0.3, 0.5, 0.7 and 0.9 of its
// height. Coverage is exact along each line where edges are crossed, so only the vertical
// direction is quantised.
void Mask::fill(const Path& path) {
  struct Edge {
    float ylo, yhi, x_at_ylo, slope;
    int dir;
  };
  std::vector<Edge> edges;
  for (const auto& c : path.contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      const Pt a = c[i], b = c[(i + 1) % c.size()];
      // A horizontal edge crosses no sample line and would divide by zero in the slope.
      if (a.y == b.y) continue;
      const bool down = b.y > a.y;
      const Pt lo = down ? a : b, hi = down ? b : a;
      edges.push_back({lo.y, hi.y, lo.x, (hi.x - lo.x) / (hi.y - lo.y), down ? 1 : -1});
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ylo < b.ylo; });
  float ymin = edges.front().ylo, ymax = ymin;
  for (const auto& e : edges) ymax = std::max(ymax, e.yhi);
  const int y0 = std::max(0, static_cast<int>(std::floor(ymin)));
  const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(ymax)));

  // Per row: `acc` takes the partial coverage of span ends, `run` the start (+) and end (-)
  // of the fully covered interiors, summed once per row, so a span costs O(1).
  std::vector<float> acc(static_cast<size_t>(w_) + 1, 0.0f), run(static_cast<size_t>(w_) + 1, 0.0f);
  // Points into `edges`, which must not grow or be reordered from here on.
  std::vector<const Edge*> active;
  std::vector<std::pair<float, int>> xs;
  size_t next = 0;
  const float step = 1.0f / kSubScanlines;
  for (int py = y0; py <= y1; ++py) {
    int minx = w_, maxx = -1;
    for (int s = 0; s < kSubScanlines; ++s) {
      const float sy = py + (s + 0.5f) * step;
      while (next < edges.size() && edges[next].ylo <= sy) active.push_back(&edges[next++]);
      // An edge counts from ylo up to but not including yhi, so a corner shared by two edges is
      // not crossed twice.
      std::erase_if(active, [sy](const Edge* e) { return e->yhi <= sy; });
      xs.clear();
      for (const Edge* e : active)
        if (sy >= e->ylo) xs.push_back({e->x_at_ylo + (sy - e->ylo) * e->slope, e->dir});
      std::sort(xs.begin(), xs.end());
      int winding = 0;
      float start = 0;
      for (const auto& [x, dir] : xs) {
        const int before = winding;
        winding += dir;
        if (before == 0 && winding != 0) {
          start = x;
        } else if (before != 0 && winding == 0) {
          // Clamped only after the winding is counted, so parts left of the canvas still open and
          // close spans correctly.
          const float a = std::clamp(start, 0.0f, static_cast<float>(w_));
          const float b = std::clamp(x, 0.0f, static_cast<float>(w_));
          if (b <= a) continue;
          const int ia = static_cast<int>(a), ib = static_cast<int>(b);
          minx = std::min(minx, ia);
          maxx = std::max(maxx, std::min(ib, w_ - 1));
          if (ia == ib) {
            acc[ia] += (b - a) * step;
          } else {
            // A span from 2.25 to 5.5 gives pixel 2 a share of 0.75, pixels 3 and 4 the whole
            // through `run`, and pixel 5 a share of 0.5, each times step.
            acc[ia] += (ia + 1 - a) * step;
            run[ia + 1] += step;
            run[ib] -= step;
            acc[ib] += (b - ib) * step;
          }
        }
      }
    }
    if (maxx < minx) continue;
    x0_ = std::min(x0_, minx), x1_ = std::max(x1_, maxx);
    y0_ = std::min(y0_, py), y1_ = std::max(y1_, py);
    float* r = row(py);
    float level = 0;
    for (int x = minx; x <= maxx; ++x) {
      level += run[x];
      // Repeated fills keep the larger coverage instead of adding up: 0.5 over 0.5 stays 0.5. The
      // inner min trims rounding above 1.
      r[x] = std::max(r[x], std::min(acc[x] + level, 1.0f));
      acc[x] = 0;
      run[x] = 0;
    }
    // The loop above stops at w_ - 1, so the extra slot must be reset here or it would leak into
    // the next row.
    acc[w_] = 0;
    run[w_] = 0;
    if (maxx + 1 < w_) run[maxx + 1] = 0;
  }
}

// Pixels outside this mask's bounds are already zero, so they need no visit. The other mask is
// read at the same coordinates and must cover them.
void Mask::intersect(const Mask& o) {
  for (int y = y0_; y <= y1_; ++y) {
    float* r = row(y);
    const float* q = o.row(y);
    for (int x = x0_; x <= x1_; ++x) r[x] *= q[x];
  }
}

void Mask::subtract(const Mask& o) {
  for (int y = y0_; y <= y1_; ++y) {
    float* r = row(y);
    const float* q = o.row(y);
    for (int x = x0_; x <= x1_; ++x) r[x] *= 1.0f - q[x];
  }
}

Canvas::Canvas(int w, int h)
    : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f), scratch_(w, h) {}

void Canvas::clear() {
  std::fill(px_.begin(), px_.end(), 0.0f);
}

void Canvas::paint(const Mask& m, Rgba c) {
  paint_vgradient(m, c, c, 0, 1);
}

void Canvas::paint(const Path& p, Rgba c) {
  // fill keeps earlier coverage, so without the clear the previous path would be painted again.
  scratch_.clear();
  scratch_.fill(p);
  paint(scratch_, c);
}

// Blends source-over, sampling the gradient at row centres and holding c0 and c1 beyond its ends.
// y0 and y1 must differ, and the mask must fit the canvas.
void Canvas::paint_vgradient(const Mask& m, Rgba c0, Rgba c1, float y0, float y1) {
  for (int y = m.y0(); y <= m.y1(); ++y) {
    const float t = std::clamp((y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f);
    const Rgba c = mix(c0, c1, t);
    const float* mr = m.row(y);
    float* p = &px_[(static_cast<size_t>(y) * w_ + m.x0()) * 4];
    for (int x = m.x0(); x <= m.x1(); ++x, p += 4) {
      const float k = mr[x] * c.a;
      if (k <= 0) continue;
      const float keep = 1 - k;
      p[0] = c.r * k + p[0] * keep;
      p[1] = c.g * k + p[1] * keep;
      p[2] = c.b * k + p[2] * keep;
      p[3] = k + p[3] * keep;
    }
  }
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out(px_.size());
  auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  for (size_t i = 0; i < px_.size(); i += 4) {
    const float a = px_[i + 3];
    // Undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5, stored as 128. Near-zero alpha
    // yields black instead of a huge quotient.
    const float inv = a > 1e-6f ? 1 / a : 0;
    out[i] = q(px_[i] * inv);
    out[i + 1] = q(px_[i + 1] * inv);
    out[i + 2] = q(px_[i + 2] * inv);
    out[i + 3] = q(a);
  }
  return out;
}

namespace {

// Average of a block in premultiplied space, written back un-premultiplied.
void average_block(const std::vector<uint8_t>& src, int w, int x0, int y0, int bw, int bh,
                   uint8_t out[4]) {
  // Colours are weighted by alpha, so clear pixels do not tint the result: one opaque red pixel
  // among three clear ones gives full red at alpha 64. Adding half the divisor rounds to nearest.
  uint64_t r = 0, g = 0, b = 0, a = 0;
  for (int y = y0; y < y0 + bh; ++y) {
    const uint8_t* p = &src[(static_cast<size_t>(y) * w + x0) * 4];
    for (int x = 0; x < bw; ++x, p += 4) {
      r += p[0] * p[3];
      g += p[1] * p[3];
      b += p[2] * p[3];
      a += p[3];
    }
  }
  const uint64_t n = static_cast<uint64_t>(bw) * bh;
  if (a == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  out[0] = static_cast<uint8_t>((r + a / 2) / a);
  out[1] = static_cast<uint8_t>((g + a / 2) / a);
  out[2] = static_cast<uint8_t>((b + a / 2) / a);
  out[3] = static_cast<uint8_t>((a + n / 2) / n);
}

}  // namespace

// Leftover columns and rows are dropped: width 10 with factor 4 gives 2 pixels. The factor must be
// at least 1.
std::vector<uint8_t> downsample(const std::vector<uint8_t>& src, int w, int h, int factor) {
  const int ow = w / factor, oh = h / factor;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 4);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x)
      average_block(src, w, x * factor, y * factor, factor, factor,
                    &out[(static_cast<size_t>(y) * ow + x) * 4]);
  return out;
}

// Keeps the image size and averages smaller blocks at the right and bottom, 2 wide for width 10
// and cell 4. A cell of 0 would never advance the loops.
std::vector<uint8_t> pixelate(const std::vector<uint8_t>& src, int w, int h, int cell) {
  std::vector<uint8_t> out(src.size());
  for (int y0 = 0; y0 < h; y0 += cell) {
    for (int x0 = 0; x0 < w; x0 += cell) {
      const int bw = std::min(cell, w - x0), bh = std::min(cell, h - y0);
      uint8_t avg[4];
      average_block(src, w, x0, y0, bw, bh, avg);
      for (int y = y0; y < y0 + bh; ++y)
        for (int x = x0; x < x0 + bw; ++x)
          std::copy(avg, avg + 4, &out[(static_cast<size_t>(y) * w + x) * 4]);
    }
  }
  return out;
}

}  // namespace tools
