// Where the game finds its files: the content roots (shipped data and the art generated at
// build time) and the player's private data directory.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

struct Paths {
  // Shipped data: layouts, tables, config. $TESSARO_CONTENT_DIR, else the build's default.
  static std::filesystem::path content_dir();
  // Build-time art (crests, flags, sounds). $TESSARO_GENERATED_DIR, else the build's default.
  static std::filesystem::path generated_dir();
  // A resource path relative to the content roots ("loghi/12.png"): the generated root
  // first, then the shipped one. Empty when neither has it.
  static std::optional<std::filesystem::path> find(const std::filesystem::path& relative);

  // The private data directory: set by --data-dir, else $XDG_DATA_HOME/tessaro, else
  // ~/.local/share/tessaro. Created with mode 0700 on first use.
  static std::filesystem::path data_dir();
  static void set_data_dir(const std::filesystem::path& dir);
};

}  // namespace engine
