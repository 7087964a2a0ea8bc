// Game resources by path relative to the content roots, without extension: sprites
// ("loghi/12", "flags/ita", "texture/audio"; a .png) and sounds
// ("sounds/click"; a .oga, .ogg or .wav). Files are looked up through Paths::find, the
// generated art first, then the shipped content.
//
// Lifetime: sprites are cached for the life of the Resources object and shared with
// their users; a sprite's pixels never change. A missing or undecodable sprite gives null
// and one log line (the miss is cached too). Paths that are absolute or climb out of the
// content roots ("..") are refused. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/sprite.h"

namespace engine {

class Resources {
 public:
  std::shared_ptr<Sprite> sprite(const std::string& path);
  // The file of a sound, or nothing when no candidate exists.
  static std::optional<std::filesystem::path> sound(const std::string& path);
  // A sprite from downloaded PNG bytes; anything else gives null, a log line and,
  // when asked, the reason. Not cached: every download is its own image.
  static std::shared_ptr<Sprite> sprite_from_bytes(std::span<const std::uint8_t> bytes,
                                                   std::string name = "download",
                                                   std::string* error = nullptr);
  // Drops every cached sprite (and cached misses).
  void clear() { sprites_.clear(); }
  // Drops the cached sprites nobody holds any more once they take more than `budget` bytes,
  // so that browsing all 400 crests does not keep them all in memory. Called when a scene
  // has started: what the new scene shows is held by its objects and stays.
  void trim(std::size_t budget);
  std::size_t cached() const { return sprites_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
