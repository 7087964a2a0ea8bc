/*
 * Builds the text of the "data" field and finds the delimiters that for_each_pair splits it at.
 * The three list builders share one joining template, and the helps use it twice, inside each row
 * and between rows. Nothing here checks or escapes a value; callers ask pair_safe first.
 */
#include "common/data_form.h"

#include <cstring>

namespace common {
namespace {

template <class Range, class Fn>
std::string joined(const Range& range, std::string_view sep, Fn fn) {
  std::string out;
  // A flag, not out.empty(), so that an empty first text keeps its place: "" and "a" give "|a".
  bool first = true;
  for (const auto& v : range) {
    if (!first) out += sep;
    first = false;
    out += fn(v);
  }
  return out;
}

}  // namespace

bool pair_safe(std::string_view value) {
  return value.find(kDelimiter) == std::string_view::npos &&
         value.find(kArrow) == std::string_view::npos;
}

void add_pair(std::string& data, std::string_view name, std::string_view value) {
  if (!data.empty()) data += kDelimiter;
  data += name;
  data += kArrow;
  data += value;
}

std::size_t find_delimiter(std::string_view data, std::size_t pos) {
  // A record's values are full of "|": the search goes by the rare ",".
  static_assert(kDelimiter[3] == ',');
  // The comma is the delimiter's fourth byte. In "a=>1|||,|||b=>2" the search starts at 3, finds
  // the comma at 7 and returns 4.
  for (std::size_t comma = pos + 3; comma + 3 < data.size(); ++comma) {
    const void* hit = std::memchr(data.data() + comma, ',', data.size() - 3 - comma);
    if (!hit) break;
    comma = static_cast<std::size_t>(static_cast<const char*>(hit) - data.data());
    if (data.compare(comma - 3, kDelimiter.size(), kDelimiter) == 0) return comma - 3;
  }
  return std::string_view::npos;
}

std::string joined_states(std::span<const int> states) {
  return joined(states, kListSeparator, [](int v) { return std::to_string(v); });
}

std::string joined_helps(std::span<const std::array<int, 3>> helps) {
  return joined(helps, kGroupSeparator, [](const std::array<int, 3>& row) {
    return joined(row, kListSeparator, [](int v) { return std::to_string(v); });
  });
}

std::string joined_texts(std::span<const std::string> texts) {
  return joined(texts, kListSeparator, [](const std::string& s) { return s; });
}

}  // namespace common
