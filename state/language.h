// The five UI languages: their codes, their text tables and the log line written when the
// player picks one. The tables come from content/ui_texts.tsv, read once at first use (see
// ui_table in exchange.h) and constant for the run; the pointers returned here stay valid
// until the program ends.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "state/exchange.h"

namespace state {

// Column order of the shipped text table.
inline constexpr std::array<std::string_view, 5> kLanguageCodes = {"it", "en", "es", "fr", "de"};
using TextTables = std::array<TextTable, kLanguageCodes.size()>;

// The table of one of the five codes; null for any other code.
const TextTable* language_for(const std::string& code);

// "selected italian", "selected english", ... for the five codes; "" for any other code.
std::string language_log_line(const std::string& code);

// Parses the text table file: the header "slot\tit\ten\tes\tfr\tde", then every slot from 0
// to kTextSlots - 1 in order, one line each, six tab-separated cells. In a text, "\n" stands for a
// line break,
// "\t" for a tab and "\\" for a backslash; any other backslash is an error. On an error
// returns nullopt and says what and where in `error`.
std::optional<TextTables> parse_ui_texts(std::string_view text, std::string* error);

}  // namespace state
