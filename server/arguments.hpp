// The "data" field of a request (its form: common/data_form.h). Arguments::parse accepts only
// the names an operation knows, each at most once, and every required one, with values of
// UTF-8 text without NUL.
#pragma once

#include <filesystem>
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

// The settings file of tessaro-server, as command-line words: each line "key = value" (a key
// is a long flag's name without its dashes) becomes "--key" "value"; a key in `switches` (a
// flag without a value) becomes "--key" when its value is true/yes/on/1 and nothing when it
// is false/no/off/0. Blank lines and lines starting with '#' are skipped. Placed before the
// real command line, so flags given there win. On failure returns nullopt and the file's
// line number and fault in *why.
std::optional<std::vector<std::string>> config_file_flags(
    const std::filesystem::path& file, const std::vector<std::string_view>& switches,
    std::string* why);

}  // namespace server
