/*
 * Turns request data into a checked map from name to value. common::for_each_pair supplies the
 * pairs, the callback tests and stores each one, and a last pass looks for required names that
 * never came.
 */
#include "server/arguments.h"

#include <algorithm>

#include "common/data_form.h"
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
  // The callback returns an empty string to accept a pair and a reason to refuse it, so a
  // non-empty result fails the whole parse.
  std::string refused =
      common::for_each_pair(data, [&](std::string_view name, std::string_view value) {
        if (!known(name)) return std::string("unknown name in data");
        if (args.values_.count(name)) return std::string("duplicate name in data");
        if (!common::utf8::valid_text(value)) return std::string(name) + " is not UTF-8 text";
        args.values_.emplace(std::string(name), std::string(value));
        return std::string();
      });
  if (!refused.empty()) return fail(std::move(refused));
  // Presence is what counts here: a required name with an empty value passes.
  for (std::string_view n : required)
    if (!args.values_.count(n)) return fail("missing " + std::string(n));
  return args;
}

const std::string& Arguments::get(const std::string& name) const {
  // Static, so the reference returned for an absent name stays valid.
  static const std::string kEmpty;
  const auto it = values_.find(name);
  return it == values_.end() ? kEmpty : it->second;
}

}  // namespace server
