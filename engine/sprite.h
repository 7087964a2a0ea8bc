// A decoded image in memory (RGBA, 8 bits a channel). Sprites come from resource files or
// from downloaded bytes; renderers upload them to textures on first use and key the
// texture by the sprite's id, so a sprite's pixels never change after creation.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
  std::string name;                // resource path or "download"
  std::uint64_t id = 0;            // unique per sprite in the process

  // Decodes PNG bytes (through libpng); anything else (or an image over the size limit)
  // gives nullptr and `error` says why.
  static std::shared_ptr<Sprite> decode(std::span<const std::uint8_t> bytes, std::string name,
                                        std::string* error = nullptr);
  static std::shared_ptr<Sprite> from_rgba(int width, int height, std::vector<std::uint8_t> rgba,
                                           std::string name);
};

}  // namespace engine
