#include "server/arguments.h"

#include <algorithm>

#include "common/utf8.h"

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
  if (!data.empty()) {
    std::size_t pos = 0;
    while (true) {
      const std::size_t end = data.find(kDelimiter, pos);
      const std::string_view pair =
          data.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      const std::size_t arrow = pair.find("=>");
      if (arrow == std::string_view::npos) return fail("a pair without \"=>\"");
      const std::string_view name = pair.substr(0, arrow);
      if (!known(name)) return fail("unknown name in data");
      if (args.values_.count(name)) return fail("duplicate name in data");
      const std::string_view value = pair.substr(arrow + 2);
      if (!common::utf8::valid_text(value)) return fail(std::string(name) + " is not UTF-8 text");
      args.values_.emplace(std::string(name), std::string(value));
      if (end == std::string_view::npos) break;
      pos = end + kDelimiter.size();
    }
  }
  for (std::string_view n : required)
    if (!args.values_.count(n)) return fail("missing " + std::string(n));
  return args;
}

const std::string& Arguments::get(const std::string& name) const {
  static const std::string kEmpty;
  const auto it = values_.find(name);
  return it == values_.end() ? kEmpty : it->second;
}

}  // namespace server
