/*
 * Splits text into lines and lines into cells. Both readers share one line splitter, so they agree
 * on line ends and the byte-order mark; parse_tsv adds its checks on top and sorts each line into
 * rows or problems. The cells are copies, so the result does not depend on the input text.
 */
#include "common/tsv.h"

#include <fstream>
#include <ios>
#include <sstream>

#include "common/utf8.h"

namespace common {
namespace {

// Calls `each(line)` for every line of `text` (see parse_tsv), without its line end.
template <class F>
void for_each_line(std::string_view text, F&& each) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a break; npos + 1 would wrap to 0 and read the same text again.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    each(line);
  }
}

std::vector<std::string> cells_of(std::string_view line) {
  std::vector<std::string> cells;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // Adjacent tabs give an empty cell and a trailing tab one more: "a", tab, tab, "b" makes three
    // cells.
    cells.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

}  // namespace

std::vector<std::vector<std::string>> tsv_lines(std::string_view text) {
  std::vector<std::vector<std::string>> out;
  for_each_line(text, [&](std::string_view line) { out.push_back(cells_of(line)); });
  return out;
}

TsvRows parse_tsv(std::string_view text, std::size_t columns) {
  TsvRows out;
  int number = 0;
  for_each_line(text, [&](std::string_view line) {
    // Counted before the checks, so that rejected lines keep later numbers true to the file.
    ++number;
    if (!utf8::valid(line)) {
      out.problems.push_back({number, "ill-formed UTF-8"});
      return;
    }
    std::vector<std::string> cells = cells_of(line);
    if (cells.size() != columns) {
      out.problems.push_back({number, std::to_string(cells.size()) + " columns instead of " +
                                          std::to_string(columns)});
      return;
    }
    out.rows.push_back(std::move(cells));
  });
  return out;
}

std::optional<std::string> read_text_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Tests the input, not the output: an empty file sets the fail bit on bytes alone and so returns
  // "", not nullopt.
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

}  // namespace common
