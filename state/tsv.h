// Reading the shipped content tables: a strict reader for tab-separated
// files (one row a line, an exact number of columns, no quoting). A line that breaks the
// form is logged with its file and line number and skipped, never fatal; the problems are
// also returned so the content checks can fail on them. Stateless; safe during static
// initialisation (it touches no static object but the log's own function-local state).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace state {

struct TsvProblem {
  int line = 0;  // 1-based line of the file
  std::string what;
};

struct TsvRows {
  std::vector<std::vector<std::string>> rows;  // only the well-formed lines
  std::vector<TsvProblem> problems;
};

// Splits `text` into lines ("\n", a "\r" before it is dropped; a leading byte-order mark is
// ignored) and each line at tabs. A line with another column count or ill-formed UTF-8 is a
// problem and is left out. The empty piece after a final line break is not a line.
TsvRows parse_tsv(std::string_view text, std::size_t columns);

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& file);

template <std::size_t N>
struct TsvTable {
  bool opened = false;
  std::vector<std::array<std::string, N>> rows;
  std::vector<TsvProblem> problems;
};

// engine::log for the content readers, which first run during static initialisation: it
// makes sure the standard streams the log writes to exist by then.
void content_log(const std::string& line);

// Reads `file` with parse_tsv and logs one line per problem (or one when it cannot be read).
TsvRows load_tsv(const std::filesystem::path& file, std::size_t columns, bool* opened);

template <std::size_t N>
TsvTable<N> load_tsv_table(const std::filesystem::path& file) {
  TsvTable<N> t;
  TsvRows r = load_tsv(file, N, &t.opened);
  t.rows.reserve(r.rows.size());
  for (auto& cells : r.rows) {
    std::array<std::string, N> row;
    for (std::size_t i = 0; i < N; ++i) row[i] = std::move(cells[i]);
    t.rows.push_back(std::move(row));
  }
  t.problems = std::move(r.problems);
  return t;
}

}  // namespace state
