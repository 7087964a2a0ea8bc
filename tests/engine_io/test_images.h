// Small images made in memory for the decoder and resource tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine_io_test {

// A w×h image whose pixel (x, y) is (x, y, 100, 255), encoded.
std::vector<std::uint8_t> make_png(int w, int h);
std::vector<std::uint8_t> make_jpeg(int w, int h);
// A PNG signature, an IHDR chunk claiming w×h (8-bit RGBA), an empty IDAT and IEND: a file
// whose header reads well and whose pixels are missing.
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h);

// A PNG written by libpng from rows as the format stores them (packed samples, 16-bit ones
// big-endian), for the colour types, depths and interlacing the stb writer cannot make.
struct PngParts {
  int width = 0, height = 0;
  int color_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> rows;     // height rows of packed samples, no filter bytes
  std::vector<std::uint8_t> palette;  // r, g, b per entry (palette images)
  std::vector<std::uint8_t> alpha;    // tRNS: alpha per palette entry
};
std::vector<std::uint8_t> encode_png(const PngParts& parts);
void write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace engine_io_test
