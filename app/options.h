// The command line of `tessaro`.
#pragma once

#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string script;
  std::string scene;  // first scene; "" = the game's first scene
  std::optional<int> level;
  std::string data_dir;
  double fixed_step = 1.0 / 60;
  std::string screenshot;
  bool dump_tree = false;
  std::string config;
  std::string scenes_dir;  // an extra folder of scene layouts (demo, tests)
  std::string data_url, account_url, image_url;
  int autoplay = 0;
  // What the embedded server's version check answers ("" = this build's version), and
  // whether it marks the update mandatory.
  std::string app_version;
  bool update_mandatory = false;
  // The window's initial size in pixels (--window WIDTHxHEIGHT), and whether it was given.
  int window_width = 540;
  int window_height = 960;
  bool window_given = false;
  bool help = false;
};

// Parses argv; on a bad flag returns nothing and sets `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string* error);
std::string usage();

}  // namespace app
