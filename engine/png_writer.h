// Writing RGBA pixels as a PNG file (screenshots, test images): the encoder is Debian's
// stb_image_write library (libstb), linked, not compiled in.
#pragma once

#include <cstdint>
#include <filesystem>

namespace engine {

// `rgba`: height rows of width * 4 bytes, `stride` bytes apart, top row first.
// False when the file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba,
               int stride);

}  // namespace engine
