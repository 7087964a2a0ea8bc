/*
 * Makes image files as byte vectors in memory by three routes. Plain RGBA gradients go through the
 * stb writer, a PNG without pixels is put together chunk by chunk, and the other PNG kinds go
 * through libpng. Both libraries hand over their output in pieces, and a callback appends each
 * piece to the vector whose address was passed in as an opaque pointer.
 */
#include "tests/engine_io/test_images.h"

#include <png.h>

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

// Rows run top to bottom, four bytes a pixel. The casts keep the low eight bits, so coordinates
// repeat every 256 pixels: x = 300 is stored as 44.
std::vector<std::uint8_t> pixels(int w, int h) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 100, 255});
  return rgba;
}

// stb may call this several times for one image, so it has to add to the vector rather than
// replace it.
void append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
  auto* p = static_cast<std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.insert(v.end(), {static_cast<std::uint8_t>(x >> 24), static_cast<std::uint8_t>(x >> 16),
                     static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x)});
}

// A chunk with its length and CRC-32 (over type and data, as the format has it).
void put_chunk(std::vector<std::uint8_t>& v, const char* type,
               const std::vector<std::uint8_t>& data) {
  put32(v, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the CRC leaves the length out.
  const std::size_t start = v.size();
  v.insert(v.end(), type, type + 4);
  v.insert(v.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < v.size(); ++i) {
    crc ^= v[i];
    // The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is mixed in only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  put32(v, crc ^ 0xFFFFFFFFu);
}

void append_png(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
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
  // JPEG is lossy and drops alpha, so decoded pixels only come close to the gradient.
  stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), 95);
  return out;
}

std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace
  put_chunk(v, "IHDR", ihdr);
  put_chunk(v, "IDAT", {});
  put_chunk(v, "IEND", {});
  return v;
}

std::vector<std::uint8_t> encode_png(const PngParts& parts) {
  std::vector<std::uint8_t> out;
  std::vector<png_bytep> rows;
  // The height must not be zero, and the rows must be equally long: 6 bytes over 2 rows give a
  // stride of 3.
  const std::size_t stride = parts.rows.size() / static_cast<std::size_t>(parts.height);
  for (int y = 0; y < parts.height; ++y)
    rows.push_back(const_cast<png_bytep>(parts.rows.data()) + stride * static_cast<std::size_t>(y));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Nothing with a destructor is made from here on: libpng's errors jump back to this point.
  if (setjmp(png_jmpbuf(png))) {
    // Bytes written before the error are dropped, so an empty result means that encoding failed.
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, append_png, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(parts.width),
               static_cast<png_uint_32>(parts.height), parts.bit_depth, parts.color_type,
               parts.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!parts.palette.empty()) {
    png_color entries[256];
    // Three bytes make one entry, so 6 palette bytes give n = 2.
    const int n = static_cast<int>(parts.palette.size() / 3);
    for (int i = 0; i < n; ++i)
      entries[i] = {parts.palette[3 * i], parts.palette[3 * i + 1], parts.palette[3 * i + 2]};
    png_set_PLTE(png, info, entries, n);
  }
  if (!parts.alpha.empty())
    png_set_tRNS(png, info, parts.alpha.data(), static_cast<int>(parts.alpha.size()), nullptr);
  // This writes the header chunks, so the palette and alpha must be set before it.
  png_write_info(png, info);
  // Takes whole rows even for Adam7; libpng picks out the pixels of each pass itself.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

void write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps newline bytes as they are; an existing file is replaced.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace engine_io_test
