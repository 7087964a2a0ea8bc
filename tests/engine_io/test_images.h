// Small images made in memory for the decoder and resource tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine_io_test {

// A w×h image whose pixel (x, y) is (x, y, 100, 255), encoded.
std::vector<std::uint8_t> make_png(int w, int h);
std::vector<std::uint8_t> make_jpeg(int w, int h);
// A PNG signature and IHDR chunk claiming w×h, with no pixel data.
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h);
void write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace engine_io_test
