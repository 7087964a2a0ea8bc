/*
 * Turns content paths into sprites and sound files. A sprite request goes from the cache to the
 * path check, the lookup, the size-limited read and the decoder, and its outcome, null included,
 * is stored under the path. Sounds stop at the lookup, and sprites made from bytes skip both files
 * and cache.
 */
#include "engine/resources.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/log.h"
#include "engine/paths.h"

namespace engine {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64ull * 1024 * 1024;

bool safe_relative(const std::string& path) {
  std::filesystem::path p(path);
  if (path.empty() || p.is_absolute() || p.has_root_name()) return false;
  // Whole components are compared, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<std::filesystem::path> find_with(const std::string& path,
                                               std::initializer_list<const char*> extensions) {
  if (!safe_relative(path)) return std::nullopt;
  // The order of the extensions is their priority: a sound present as both .oga and .wav resolves
  // to the .oga.
  for (const char* ext : extensions)
    if (auto found = Paths::find(path + ext)) return found;
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  // Checked before the buffer is allocated, so an oversized file costs no memory; exactly 64 MiB
  // still passes.
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that yields fewer bytes than its reported size counts as unreadable, so no half-filled
  // buffer reaches the decoder.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
  return bytes;
}

}  // namespace

std::shared_ptr<Sprite> Resources::sprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  if (auto file = find_with(path, {".png"})) {
    if (auto bytes = read_file(*file)) {
      std::string why;
      sprite = Sprite::decode(*bytes, path, &why);
      if (!sprite) log("sprite " + path + ": " + why);
    } else {
      log("sprite " + path + ": cannot read " + file->string());
    }
  } else {
    log("sprite " + path + ": not found");
  }
  sprites_.emplace(path, sprite);
  return sprite;
}

void Resources::trim(std::size_t budget) {
  const auto unused = [](const auto& entry) {
    // A count of one means that only the cache holds the sprite. Null entries are cached misses
    // and are kept.
    return entry.second && entry.second.use_count() == 1;
  };
  std::size_t bytes = 0;
  for (const auto& entry : sprites_) {
    if (unused(entry)) bytes += entry.second->rgba.size();
  }
  // All or nothing: with a budget of 20 MB, 30 MB of unused pixels are all dropped, not just 10.
  // Sprites in use count neither towards the sum nor among those erased.
  if (bytes > budget) std::erase_if(sprites_, unused);
}

std::optional<std::filesystem::path> Resources::sound(const std::string& path) {
  return find_with(path, {".oga", ".ogg", ".wav"});
}

std::shared_ptr<Sprite> Resources::sprite_from_bytes(std::span<const std::uint8_t> bytes,
                                                     std::string name, std::string* error) {
  std::string why;
  auto sprite = Sprite::decode(bytes, name, &why);
  if (!sprite) {
    log("image " + name + " rejected: " + why);
    if (error) *error = why;
  }
  return sprite;
}

}  // namespace engine
