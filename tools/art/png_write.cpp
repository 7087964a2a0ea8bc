// The PNG writer of the generators: stb_image_write, with zlib doing the deflate and one fixed
// row filter. stb's own deflate and per-row filter search made the art build several times
// slower. The implementation is compiled static into this file only, so it cannot clash with
// the stb library the engine links.
#include <zlib.h>

#include <cstdlib>

namespace {

unsigned char* zlib_compress(unsigned char* data, int len, int* out_len, int /*quality*/) {
  uLongf n = compressBound(static_cast<uLong>(len));
  auto* out = static_cast<unsigned char*>(std::malloc(n));
  if (out == nullptr) return nullptr;
  if (compress2(out, &n, data, static_cast<uLong>(len), 3) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *out_len = static_cast<int>(n);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS zlib_compress
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "tools/art/png_write.h"

namespace tools {

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return false;
  static const bool filter_fixed = [] {
    stbi_write_force_png_filter = 1;  // "sub": good on flat art and on gradients alike
    return true;
  }();
  (void)filter_fixed;
  return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace tools
