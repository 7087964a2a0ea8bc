// Reading tab-separated tables (the shipped content tables, and the art tools' inputs) and
// the UTF-8 rules they and the request texts follow. One row a line ("\n", a "\r" before it
// dropped, a leading byte-order mark ignored; the empty piece after a final line break is not
// a line), cells split at every tab, no quoting. Stateless.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool utf8_valid(std::string_view s);
// Unicode code points in `s`; each byte of an ill-formed sequence counts as one.
std::size_t utf8_code_points(std::string_view s);
// Length in UTF-16 units, as the box layout counts: code points past U+FFFF count twice,
// each byte of an ill-formed sequence once.
std::size_t utf16_length(std::string_view s);

struct TsvProblem {
  int line = 0;  // 1-based line of the file
  std::string what;
};

struct TsvRows {
  std::vector<std::vector<std::string>> rows;  // only the well-formed lines
  std::vector<TsvProblem> problems;
};

// The strict reading: a line with another column count or ill-formed UTF-8 is a problem and
// is left out.
TsvRows parse_tsv(std::string_view text, std::size_t columns);

// Every line as it is, whatever its cells (an empty line is one empty cell).
std::vector<std::vector<std::string>> tsv_lines(std::string_view text);

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& file);

}  // namespace common
