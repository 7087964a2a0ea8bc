// Small one-grey PNGs: crest files for the reference server and crest replies for scripted
// networks.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/png_writer.h"

namespace test_support {

// A `w` x `h` PNG file of one grey; false when it cannot be written.
inline bool write_grey_png(const std::filesystem::path& file, int w, int h,
                           std::uint8_t grey = 200) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), grey);
  return engine::write_png(file, w, h, rgba.data(), w * 4);
}

// The bytes of such a file, as a crest download answers.
inline std::vector<std::uint8_t> png_bytes(int w = 8, int h = 8) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("tessaro-png-" + std::to_string(::getpid()) + ".png");
  write_grey_png(file, w, h);
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  return bytes;
}

}  // namespace test_support
