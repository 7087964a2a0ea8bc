#include "server/arguments.hpp"

#include <algorithm>
#include <fstream>

#include "common/data_form.h"
#include "server/utf8.hpp"

namespace server {

std::optional<Arguments> Arguments::parse(std::string_view data,
                                          const std::vector<std::string_view>& required,
                                          const std::vector<std::string_view>& optional,
                                          std::string* why) {
  auto fail = [why](std::string reason) {
    *why = std::move(reason);
    return std::nullopt;
  };
  auto known = [&](std::string_view n) {
    return std::find(required.begin(), required.end(), n) != required.end() ||
           std::find(optional.begin(), optional.end(), n) != optional.end();
  };
  Arguments args;
  std::string refused =
      common::for_each_pair(data, [&](std::string_view name, std::string_view value) {
        if (!known(name)) return std::string("unknown name in data");
        if (args.values_.count(name)) return std::string("duplicate name in data");
        if (!valid_text(value)) return std::string(name) + " is not UTF-8 text";
        args.values_.emplace(std::string(name), std::string(value));
        return std::string();
      });
  if (!refused.empty()) return fail(std::move(refused));
  for (std::string_view n : required)
    if (!args.values_.count(n)) return fail("missing " + std::string(n));
  return args;
}

const std::string& Arguments::get(const std::string& name) const {
  static const std::string kEmpty;
  const auto it = values_.find(name);
  return it == values_.end() ? kEmpty : it->second;
}

namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::optional<std::vector<std::string>> config_file_flags(
    const std::filesystem::path& file, const std::vector<std::string_view>& switches,
    std::string* why) {
  std::ifstream in(file);
  if (!in) {
    *why = "cannot read " + file.string();
    return std::nullopt;
  }
  std::vector<std::string> words;
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    auto fail = [&](const std::string& fault) {
      *why = file.string() + ":" + std::to_string(number) + ": " + fault;
      return std::nullopt;
    };
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return fail("expected key = value");
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    if (key.empty() || key.front() == '-' || key.find_first_of(" \t") != std::string_view::npos)
      return fail("expected a flag's name before '='");
    if (std::find(switches.begin(), switches.end(), key) != switches.end()) {
      if (value == "true" || value == "yes" || value == "on" || value == "1")
        words.push_back("--" + std::string(key));
      else if (!(value == "false" || value == "no" || value == "off" || value == "0"))
        return fail(std::string(key) + " takes true or false");
      continue;
    }
    if (value.empty()) return fail(std::string(key) + " needs a value");
    words.push_back("--" + std::string(key));
    words.emplace_back(value);
  }
  return words;
}

}  // namespace server
