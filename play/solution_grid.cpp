/*
 * Computes box positions for a solution grid, classifies and upper-cases characters, and turns a
 * grid into its saved string and back. The box width from box_pitch is meant to feed row_centres
 * and first_box_x. Saving drops the box names, so a restored grid relies on row order and row
 * count.
 */
#include "play/solution_grid.h"

#include <cwctype>

namespace play {

float box_pitch(int max_len) {
  if (max_len <= 0) return kMaxBox;
  const float n = static_cast<float>(max_len);
  // Ten characters give (1405 - 50 - 5) / 10 = 135; seven would give 195 and are capped at 180.
  const float box = ((kRowWidth - 5.0f * n) - 5.0f) / n;
  return box > kMaxBox ? kMaxBox : box;
}

std::vector<float> row_centres(int rows, float box) {
  switch (rows) {
    case 1:
      return {0.0f};
    case 2:
      return {box * 0.5f + 5.0f, -(box * 0.5f + 5.0f)};
    default:
      return {box + 10.0f, 0.0f, -(box + 10.0f)};
  }
}

float first_box_x(int len, float box) {
  // Three boxes of 100 start at 50 - 150 = -100, so their centres are -100, 0 and 100.
  return box * 0.5f - box * static_cast<float>(len) * 0.5f;
}

bool is_input_char(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u',' ||
         std::iswspace(static_cast<wint_t>(c));
}

char16_t upper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string solution_string(const std::vector<SolutionRow>& grid) {
  std::string out;
  for (std::size_t k = 0; k < grid.size(); ++k) {
    if (k > 0) out += "!!";
    out += grid[k][kShown];
    out += "!";
    out += grid[k][kFallback];
  }
  return out;
}

std::optional<std::vector<std::array<std::string, 2>>> parse_solution_string(
    const std::string& saved, std::size_t rows) {
  if (saved.empty()) return std::nullopt;
  std::vector<std::string> entries;
  for (std::size_t start = 0;;) {
    const std::size_t sep = saved.find("!!", start);
    entries.push_back(saved.substr(start, sep == std::string::npos ? sep : sep - start));
    // The last entry has no separator after it, so the loop ends here, after storing it.
    if (sep == std::string::npos) break;
    start = sep + 2;
  }
  if (entries.size() != rows) return std::nullopt;
  std::vector<std::array<std::string, 2>> out;
  out.reserve(rows);
  for (const auto& e : entries) {
    const std::size_t bang = e.find('!');
    if (bang == std::string::npos) return std::nullopt;
    // A further "!" ends the second field; without one, npos as the count takes the rest.
    const std::size_t end = e.find('!', bang + 1);
    out.push_back(
        {e.substr(0, bang), e.substr(bang + 1, end == std::string::npos ? end : end - bang - 1)});
  }
  return out;
}

}  // namespace play
