// icongen: the application icon at the usual desktop sizes, composed from the game's own UI
// art (the shield and the coin sprites) on a rounded pitch-green tile.
//
//   icongen --texture DIR --out DIR [--sizes 16,24,...]
//
// Writes DIR/<N>x<N>.png for every size. Exit 1 when a sprite is missing or a file cannot be
// written.
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
};

bool load(const std::filesystem::path& file, Image* out) {
  int n = 0;
  unsigned char* p = stbi_load(file.c_str(), &out->w, &out->h, &n, 4);
  if (!p) return false;
  out->rgba.assign(p, p + static_cast<std::size_t>(out->w) * out->h * 4);
  stbi_image_free(p);
  return true;
}

Image scaled(const Image& src, int w, int h) {
  Image out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  stbir_resize_uint8_srgb(src.rgba.data(), src.w, src.h, 0, out.rgba.data(), w, h, 0, 4, 3, 0);
  return out;
}

// Straight-alpha "over" of `top` onto `dst` with its top-left corner at (x, y).
void over(Image& dst, const Image& top, int x, int y) {
  for (int j = 0; j < top.h; ++j)
    for (int i = 0; i < top.w; ++i) {
      const int dx = x + i, dy = y + j;
      if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
      const std::uint8_t* s = &top.rgba[(static_cast<std::size_t>(j) * top.w + i) * 4];
      std::uint8_t* d = &dst.rgba[(static_cast<std::size_t>(dy) * dst.w + dx) * 4];
      const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
      const float a = sa + da * (1 - sa);
      if (a <= 0) continue;
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / a));
      d[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
}

// A rounded square in pitch green with a lighter inner band, antialiased at the corners.
Image tile(int n) {
  Image out{n, n, std::vector<std::uint8_t>(static_cast<std::size_t>(n) * n * 4)};
  const float r = n * 0.18f, half = n / 2.0f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float px = std::fabs(x + 0.5f - half) - (half - r);
      const float py = std::fabs(y + 0.5f - half) - (half - r);
      const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) - r;
      const float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
      const bool band = (x * 6 / n) % 2 == 0;
      std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
      d[0] = band ? 46 : 40;
      d[1] = band ? 139 : 122;
      d[2] = band ? 87 : 76;
      d[3] = static_cast<std::uint8_t>(std::lround(cover * 255));
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path texture, out;
  std::string sizes = "16,22,24,32,48,64,128,256,512";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--texture")
      texture = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
    else if (a == "--sizes")
      sizes = argv[i + 1];
  }
  if (texture.empty() || out.empty()) {
    std::cerr << "usage: icongen --texture DIR --out DIR [--sizes 16,24,...]\n";
    return 2;
  }
  Image shield, coin;
  if (!load(texture / "shield.png", &shield) || !load(texture / "coin.png", &coin)) {
    std::cerr << "icongen: cannot read shield.png and coin.png in " << texture << "\n";
    return 1;
  }
  std::filesystem::create_directories(out);
  std::stringstream list(sizes);
  for (std::string item; std::getline(list, item, ',');) {
    const int n = std::atoi(item.c_str());
    if (n < 8 || n > 1024) continue;
    Image icon = tile(n);
    const int s = std::max(1, n * 13 / 16);
    over(icon, scaled(shield, s, s), (n - s) / 2, (n - s) / 2 - n / 32);
    const int c = std::max(1, n * 7 / 16);
    over(icon, scaled(coin, c, c), n - c - n / 16, n - c - n / 16);
    const auto file = out / (std::to_string(n) + "x" + std::to_string(n) + ".png");
    if (!stbi_write_png(file.c_str(), n, n, 4, icon.rgba.data(), n * 4)) {
      std::cerr << "icongen: cannot write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
