/*
 * Maps a language code to its text table and its log line, matching codes exactly, case included.
 */
#include "state/language.h"

#include <algorithm>

namespace state {

const TextTable* language_for(const std::string& code) {
  // Unknown codes are stopped here and never reach ui_table.
  if (std::find(kLanguageCodes.begin(), kLanguageCodes.end(), code) == kLanguageCodes.end()) {
    return nullptr;
  }
  return &ui_table(code);
}

std::string language_log_line(const std::string& code) {
  // Same order as kLanguageCodes: "es" at index 2 gives "selected spanish".
  static constexpr std::array<std::string_view, kLanguageCodes.size()> kNames = {
      "italian", "english", "spanish", "french", "german"};
  for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
    if (code == kLanguageCodes[i]) return "selected " + std::string(kNames[i]);
  }
  return "";
}

}  // namespace state
