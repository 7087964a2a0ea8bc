#include "state/tsv.h"

#include <fstream>
#include <ios>
#include <sstream>

#include "common/utf8.h"
#include "engine/log.h"

namespace state {

TsvRows parse_tsv(std::string_view text, std::size_t columns) {
  TsvRows out;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    if (!common::utf8::valid(line)) {
      out.problems.push_back({number, "ill-formed UTF-8"});
      continue;
    }
    std::vector<std::string> cells;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      cells.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (cells.size() != columns) {
      out.problems.push_back({number, std::to_string(cells.size()) + " columns instead of " +
                                          std::to_string(columns)});
      continue;
    }
    out.rows.push_back(std::move(cells));
  }
  return out;
}

std::optional<std::string> read_text_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

void content_log(const std::string& line) {
  static const std::ios_base::Init streams;
  engine::log(line);
}

TsvRows load_tsv(const std::filesystem::path& file, std::size_t columns, bool* opened) {
  std::optional<std::string> text = read_text_file(file);
  if (opened) *opened = text.has_value();
  if (!text) {
    content_log("content table " + file.string() + ": cannot be read");
    return {};
  }
  TsvRows r = parse_tsv(*text, columns);
  for (const auto& p : r.problems) {
    content_log("content table " + file.string() + " line " + std::to_string(p.line) + ": " +
                p.what + ", line skipped");
  }
  return r;
}

}  // namespace state
