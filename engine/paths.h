// Where the game finds its files: the content roots (shipped data and the art generated at
// build time) and the player's private data directory.
//
// An installed binary (<prefix>/bin/tessaro) reads its data from <prefix>/share/tessaro,
// wherever the prefix is (/usr, /usr/local, a package unpacked into a scratch root). A binary
// that runs from its build tree reads the source tree's content and the build's generated art,
// so development needs no install step. The environment variables below override both.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

struct Paths {
  // Shipped data: layouts, tables, config. $TESSARO_CONTENT_DIR, else as above.
  static std::filesystem::path content_dir();
  // Build-time art (crests, flags, sounds). $TESSARO_GENERATED_DIR, else as above.
  static std::filesystem::path generated_dir();
  // A resource path relative to the content roots ("loghi/12.png"): the generated root
  // first, then the shipped one. Empty when neither has it.
  static std::optional<std::filesystem::path> find(const std::filesystem::path& relative);

  // True when the running binary lies inside the build tree it was built in.
  static bool in_build_tree();
  // The installed data directory of the running binary: <its directory>/../share/tessaro.
  static std::filesystem::path installed_data_dir();

  // The private data directory: set by --data-dir, else $XDG_DATA_HOME/tessaro, else
  // ~/.local/share/tessaro. Created with mode 0700 on first use.
  static std::filesystem::path data_dir();
  static void set_data_dir(const std::filesystem::path& dir);
};

}  // namespace engine
