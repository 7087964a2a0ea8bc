/*
 * Packs words greedily into rows no longer than the longest word, counting UTF-16 units with one
 * helper throughout so that row limits and slot counts agree.
 */
#include "state/box_rows.h"

#include <algorithm>
#include <string_view>

#include "common/utf8.h"

namespace state {
namespace {

using common::utf8::utf16_length;

// Splits at every " ", keeping empty words, as the layout does.
std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t sp = s.find(' ', start);
    words.push_back(s.substr(start, sp == std::string_view::npos ? sp : sp - start));
    if (sp == std::string_view::npos) return words;
    start = sp + 1;
  }
}

}  // namespace

int longest_word(const std::string& team) {
  std::size_t longest = 0;
  for (std::string_view w : words_of(team)) longest = std::max(longest, utf16_length(w));
  return static_cast<int>(longest);
}

std::vector<std::string> build_text_rows(const std::string& team) {
  const std::size_t max_len = static_cast<std::size_t>(longest_word(team));
  std::vector<std::string> rows(1);
  for (std::string_view w : words_of(team)) {
    std::string& row = rows.back();
    const std::size_t row_len = utf16_length(row);
    // For "A B Club" the limit is 4: "A" and "B" join to 3 units, then 3 + 1 + 4 = 8 starts the
    // row "Club".
    const std::size_t joined = row_len + (row.empty() ? 0 : 1) + utf16_length(w);
    if (joined > max_len) {
      // The first word can't land here, since an empty row adds no space and no word exceeds the
      // limit, so no blank row is left above it.
      rows.emplace_back(w);
    } else {
      if (!row.empty()) row += ' ';
      row += w;
    }
  }
  return rows;
}

int slots_used(const std::vector<std::string>& rows) {
  std::size_t n = 0;
  for (const auto& r : rows) n += utf16_length(r);
  return static_cast<int>(n);
}

}  // namespace state
