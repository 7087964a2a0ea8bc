// The settings of tessaro-server: its defaults, then its settings file of "key = value" lines
// (a key being a flag's name without its dashes; '#' starts a comment), then the command line,
// which wins.
#pragma once

#include <optional>
#include <string>

#include "server/settings.h"

namespace app {

struct ServerOptions {
  server::Settings settings;  // with the standalone server's defaults
  std::string log_file;       // "": stderr
  bool help = false;
};

struct ServerOptionsFault {
  std::string text;  // "--x needs a value", "FILE:3: threads wants a positive number", ...
  bool usage;        // the command line itself is wrong: show the usage too
};

// Reads argv and the settings file it names with --config, else `default_config` when that
// exists. A fault in the file names its line.
std::optional<ServerOptions> parse_server_options(int argc, const char* const* argv,
                                                  const std::string& default_config,
                                                  ServerOptionsFault* fault);
std::string server_usage(const std::string& default_config);

}  // namespace app
