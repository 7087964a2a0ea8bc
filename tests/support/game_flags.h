// The game's flags parsed as its main parses them, from words after the program's name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace test_support {

inline std::optional<app::Options> parse_flags(std::vector<std::string> args, std::string* error) {
  args.insert(args.begin(), "tessaro");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return app::parse_options(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace test_support
