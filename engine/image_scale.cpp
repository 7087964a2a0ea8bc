/*
 * Resamples an 8-bit RGBA image to a new size and rounds its corners through alpha. Filter weights
 * are worked out once per axis, then applied to rows and after that to columns, in premultiplied
 * floats. The last loop divides the colour by alpha again and multiplies the corner coverage into
 * alpha alone. Without a source the same loop yields a plain white rounded rectangle.
 */
#include "engine/image_scale.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The source samples (and weights) that make one output sample along one axis.
struct Taps {
  int first = 0;
  std::vector<float> weights;
};

// Triangle filter, one source pixel wide each way when enlarging and `scale` wide when shrinking,
// so that no source pixel is skipped. For src 4, dst 2, output 0 has centre 1 and support 2;
// samples -1 to 2 weigh 0.25, 0.75, 0.75, 0.25, and folding -1 onto 0 and dividing by 2 leaves
// 0.5, 0.375, 0.125.
std::vector<Taps> taps(int src, int dst) {
  std::vector<Taps> out(static_cast<std::size_t>(dst));
  const double scale = static_cast<double>(src) / dst;
  const double support = std::max(1.0, scale);
  for (int i = 0; i < dst; ++i) {
    const double centre = (i + 0.5) * scale;
    const int lo = static_cast<int>(std::floor(centre - support));
    const int hi = static_cast<int>(std::ceil(centre + support));
    Taps& t = out[static_cast<std::size_t>(i)];
    t.first = std::clamp(lo, 0, src - 1);
    const int last = std::clamp(hi, 0, src - 1);
    t.weights.assign(static_cast<std::size_t>(last - t.first + 1), 0.0f);
    double sum = 0;
    for (int j = lo; j <= hi; ++j) {
      const double w = std::max(0.0, 1.0 - std::fabs((j + 0.5 - centre) / support));
      if (w <= 0) continue;
      const int k = std::clamp(j, 0, src - 1);  // the edge repeats
      t.weights[static_cast<std::size_t>(k - t.first)] += static_cast<float>(w);
      sum += w;
    }
    if (sum > 0)
      for (float& w : t.weights) w = static_cast<float>(w / sum);
  }
  return out;
}

// How much of output pixel (x, y) lies inside a w x h rectangle with corners of radius r.
float coverage(int x, int y, int w, int h, float r) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float cx = px < r ? r : (px > w - r ? w - r : px);
  const float cy = py < r ? r : (py > h - r ? h - r : py);
  if (cx == px || cy == py) return 1;  // not in a corner square
  // A one-pixel ramp smooths the arc: a pixel centre exactly r away gets 0.5.
  const float d = std::hypot(px - cx, py - cy);
  return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

std::vector<std::uint8_t> scale_rgba(const std::uint8_t* src, int sw, int sh, int dw, int dh,
                                     float radius) {
  std::vector<std::uint8_t> out;
  // The source size matters only when there is a source; a bad size gives an empty result.
  if (dw <= 0 || dh <= 0 || (src && (sw <= 0 || sh <= 0))) return out;
  const std::size_t n = static_cast<std::size_t>(dw) * dh;
  std::vector<float> pm(n * 4, 1.0f);  // premultiplied; white when there is no source
  if (src) {
    // Rows first (sw -> dw), then columns (sh -> dh).
    const std::vector<Taps> tx = taps(sw, dw), ty = taps(sh, dh);
    std::vector<float> rows(static_cast<std::size_t>(dw) * sh * 4, 0.0f);
    for (int y = 0; y < sh; ++y) {
      const std::uint8_t* row = src + static_cast<std::size_t>(y) * sw * 4;
      for (int x = 0; x < dw; ++x) {
        const Taps& t = tx[static_cast<std::size_t>(x)];
        float acc[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
          const std::uint8_t* p = row + (static_cast<std::size_t>(t.first) + k) * 4;
          // Weighting colour by alpha keeps the hidden colour of transparent pixels from bleeding
          // into the edges.
          const float a = p[3] / 255.0f * t.weights[k];
          acc[0] += p[0] / 255.0f * a;
          acc[1] += p[1] / 255.0f * a;
          acc[2] += p[2] / 255.0f * a;
          acc[3] += a;
        }
        std::copy(acc, acc + 4, &rows[(static_cast<std::size_t>(y) * dw + x) * 4]);
      }
    }
    for (int y = 0; y < dh; ++y) {
      const Taps& t = ty[static_cast<std::size_t>(y)];
      for (int x = 0; x < dw; ++x) {
        float acc[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
          const float* p = &rows[((static_cast<std::size_t>(t.first) + k) * dw + x) * 4];
          for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weights[k];
        }
        std::copy(acc, acc + 4, &pm[(static_cast<std::size_t>(y) * dw + x) * 4]);
      }
    }
  }
  // At most half the shorter side, so corner squares never overlap; zero or less leaves the
  // corners square.
  const float r = std::min({radius, dw / 2.0f, dh / 2.0f});
  out.resize(n * 4);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * dw + x) * 4;
      const float cover = r > 0 ? coverage(x, y, dw, dh, r) : 1.0f;
      const float a = std::clamp(pm[i + 3], 0.0f, 1.0f);
      for (int c = 0; c < 3; ++c) {
        // Fully transparent pixels become black here, which avoids dividing by zero.
        const float v = a > 0 ? pm[i + c] / a : 0;
        out[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      }
      out[i + 3] = static_cast<std::uint8_t>(std::lround(a * cover * 255));
    }
  return out;
}

}  // namespace engine
