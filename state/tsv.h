// Loading the shipped content tables with the strict reader of common/tsv.h (one row a line,
// an exact number of columns). A line that breaks the form is logged with its file and line
// number and skipped, never fatal; the problems are also returned so the content checks can
// fail on them. Stateless; safe during static initialisation (it touches no static object but
// the log's own function-local state).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tsv.h"

namespace state {

// The reader is common/tsv.h, shared with the art tools.
using common::parse_tsv;
using common::read_text_file;
using common::TsvProblem;
using common::TsvRows;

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
