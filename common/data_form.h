// The "data" field of every request the game sends and the server reads: pairs of a name,
// "=>" and a value, joined by "|||,|||"; a pair is split at its first "=>". Numbers are
// written in decimal without grouping, texts as they are (so a value that holds the
// delimiter or "=>" must never be sent). Inside the progress record, the per-level lists:
// the level states and the partial answers joined by "|", each level's three helps joined
// by "|" and the levels' groups joined by "||".
//
// The builders are for the game, the readers for the server; one table of cases checks that
// what the one writes the other reads back. Plain functions of plain values.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/levels.h"

namespace common {

inline constexpr std::string_view kDelimiter = "|||,|||";
inline constexpr std::string_view kArrow = "=>";
inline constexpr std::string_view kListSeparator = "|";
inline constexpr std::string_view kGroupSeparator = "||";

// True when `value` can be one pair's value: it holds neither the delimiter nor "=>".
bool pair_safe(std::string_view value);

// Appends the pair "name=>value", after the delimiter unless `data` is still empty. Does not
// check the value (see pair_safe).
void add_pair(std::string& data, std::string_view name, std::string_view value);

// Where the next delimiter starts at or after `pos`, or npos.
std::size_t find_delimiter(std::string_view data, std::size_t pos);

// Calls `each(name, value)` for the pairs of `data` in order (none for an empty `data`), with
// views into it. `each` returns "" to go on, or why the pair is refused. Returns "" when every
// pair was taken, else the first reason (a pair without "=>" is one).
template <class Each>
std::string for_each_pair(std::string_view data, Each&& each) {
  if (data.empty()) return {};
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = find_delimiter(data, pos);
    const std::string_view pair =
        data.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    const std::size_t arrow = pair.find(kArrow);
    if (arrow == std::string_view::npos) return "a pair without \"=>\"";
    std::string why = each(pair.substr(0, arrow), pair.substr(arrow + kArrow.size()));
    if (!why.empty()) return why;
    if (end == std::string_view::npos) return {};
    pos = end + kDelimiter.size();
  }
}

// The record's per-level lists as "data" carries them.
std::string joined_states(std::span<const int> states);
std::string joined_helps(std::span<const std::array<int, 3>> helps);
std::string joined_texts(std::span<const std::string> texts);

}  // namespace common
