// How a short name is broken into the rows of solution boxes. The name is split at every
// " " into words; a word joins the current row only when the row, with the joining space,
// stays no longer than the longest word; otherwise it starts the next row. Lengths count
// UTF-16 units. Pure functions; the layout itself places at most 3 rows and 30 slots, which
// the shipped team table keeps to.
#pragma once

#include <string>
#include <vector>

namespace state {

// The text rows of `team`, top row first; every row the rule reaches is returned, even past
// the layout's three, so callers and checks can see an over-long name. "" gives one row "".
std::vector<std::string> build_text_rows(const std::string& team);

// Length in UTF-16 units of the longest " "-separated word of `team`.
int longest_word(const std::string& team);

// Box slots the rows take: the sum of their lengths, spaces included.
int slots_used(const std::vector<std::string>& rows);

}  // namespace state
