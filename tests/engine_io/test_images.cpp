#include "tests/engine_io/test_images.h"

#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine_io_test {
namespace {

std::vector<std::uint8_t> pixels(int w, int h) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 100, 255});
  return rgba;
}

void append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
  auto* p = static_cast<std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.insert(v.end(), {static_cast<std::uint8_t>(x >> 24), static_cast<std::uint8_t>(x >> 16),
                     static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x)});
}

}  // namespace

std::vector<std::uint8_t> make_png(int w, int h) {
  auto rgba = pixels(w, h);
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(append, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

std::vector<std::uint8_t> make_jpeg(int w, int h) {
  auto rgba = pixels(w, h);
  std::vector<std::uint8_t> out;
  stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), 95);
  return out;
}

std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  put32(v, 13);
  v.insert(v.end(), {'I', 'H', 'D', 'R'});
  put32(v, w);
  put32(v, h);
  v.insert(v.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace
  put32(v, 0);                         // CRC (not checked by the reader)
  return v;
}

void write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace engine_io_test
