// Writes RGBA8 images as PNG files for the build-time generators. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Writes a w x h RGBA8 image (row-major, not premultiplied); false when it cannot be written.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace tools
