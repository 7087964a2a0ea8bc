// The "data" field of a request (its form: common/data_form.h). Arguments::parse accepts only
// the names an operation knows, each at most once, and every required one, with values of
// UTF-8 text without NUL.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Arguments {
 public:
  // On failure returns nullopt and a short reason in *why (safe to show: it names no value).
  static std::optional<Arguments> parse(std::string_view data,
                                        const std::vector<std::string_view>& required,
                                        const std::vector<std::string_view>& optional,
                                        std::string* why);

  bool has(const std::string& name) const { return values_.count(name) != 0; }
  // The value of a name; "" when it is absent.
  const std::string& get(const std::string& name) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace server
