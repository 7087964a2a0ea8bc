/*
 * Reads a command line against an option table and lays that table out as help. Parsing comes
 * first, then unknown flags are refused and repeats dropped, and only then are values stored,
 * which runs their own checks. Storing leaves the bound variables alone; they change when the
 * caller runs po::notify.
 */
#include "app/option_table.h"

#include <algorithm>
#include <charconv>

namespace app {

bool whole_number(const std::string& text, long* out) {
  const char* end = text.data() + text.size();
  // A minus sign is accepted, a plus sign or leading space is not. "12x" writes 12 yet returns
  // false, so *out counts only on true.
  const auto [at, ec] = std::from_chars(text.data(), end, *out);
  return !text.empty() && ec == std::errc() && at == end;
}

std::string option_help(const po::options_description& table, std::size_t column) {
  std::string out;
  for (const auto& option : table.options()) {
    std::string line = "  --" + option->long_name();
    if (option->semantic()->max_tokens() > 0) line += " " + option->semantic()->name();
    line.resize(std::max(column, line.size() + 2), ' ');
    for (const char c : option->description()) {
      line += c;
      if (c == '\n') line.append(column, ' ');
    }
    out += line + "\n";
  }
  return out;
}

std::string read_command_line(int argc, const char* const* argv,
                              const po::options_description& table, const char* flag_word,
                              po::variables_map* values) {
  try {
    // No abbreviated flags: "--head" is not "--headless".
    po::parsed_options parsed =
        po::command_line_parser(argc, argv)
            .options(table)
            .style(po::command_line_style::unix_style & ~po::command_line_style::allow_guessing)
            .allow_unregistered()
            .run();
    auto& given = parsed.options;
    for (const po::option& o : given)
      if (o.unregistered || o.position_key >= 0)
        return std::string("unknown ") + flag_word + " " + o.original_tokens.front();
    // Boost refuses a second occurrence of a plain text value, so earlier repeats are erased
    // before storing. The index stays put after an erase, because the next option has moved into
    // that slot.
    for (std::size_t i = 0; i < given.size();) {
      const auto later = [&](const po::option& o) { return o.string_key == given[i].string_key; };
      if (std::any_of(given.begin() + static_cast<long>(i) + 1, given.end(), later))
        given.erase(given.begin() + static_cast<long>(i));
      else
        ++i;
    }
    po::store(parsed, *values);
  } catch (const po::invalid_command_line_syntax& e) {
    if (e.kind() == po::invalid_syntax::missing_parameter)
      return e.get_option_name() + " needs a value";
    return e.what();
  } catch (const po::error& e) {
    return e.what();
  }
  return "";
}

}  // namespace app
