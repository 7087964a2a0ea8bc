// Reading tab-separated tables (the shipped content tables, and the art tools' inputs). One
// row a line ("\n", a "\r" before it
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

struct TsvProblem {
  int line = 0;  // 1-based line of the file
  std::string what;
};

struct TsvRows {
  std::vector<std::vector<std::string>> rows;  // only the well-formed lines
  std::vector<TsvProblem> problems;
};

// The strict reading: a line with another column count or ill-formed UTF-8 (common/utf8.h)
// is a problem and is left out.
TsvRows parse_tsv(std::string_view text, std::size_t columns);

// Every line as it is, whatever its cells (an empty line is one empty cell).
std::vector<std::vector<std::string>> tsv_lines(std::string_view text);

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& file);

}  // namespace common
