#include "common/tsv.h"

#include <fstream>
#include <ios>
#include <sstream>

namespace common {
namespace {

// Length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when ill-formed.
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n;
  char32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

template <class F>
void for_each_unit(std::string_view s, F&& f) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    std::size_t n = decode(s, i, cp);
    f(n != 0, cp);
    i += n ? n : 1;
  }
}

}  // namespace

bool utf8_valid(std::string_view s) {
  bool ok = true;
  for_each_unit(s, [&](bool good, char32_t) { ok = ok && good; });
  return ok;
}

std::size_t utf8_code_points(std::string_view s) {
  std::size_t n = 0;
  for_each_unit(s, [&](bool, char32_t) { ++n; });
  return n;
}

std::size_t utf16_length(std::string_view s) {
  std::size_t n = 0;
  for_each_unit(s, [&](bool good, char32_t cp) { n += (good && cp > 0xFFFF) ? 2 : 1; });
  return n;
}

namespace {

// Calls `each(line)` for every line of `text` (see parse_tsv), without its line end.
template <class F>
void for_each_line(std::string_view text, F&& each) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    each(line);
  }
}

std::vector<std::string> cells_of(std::string_view line) {
  std::vector<std::string> cells;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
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
    ++number;
    if (!utf8_valid(line)) {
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
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

}  // namespace common
