// The trophy name table: row n is trophy index n of the team table's trophy records, with
// the Italian name in column 0 and the English one in column 1. Read from content/cups.tsv
// at first use and constant for the run; a damaged line is logged and left out.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace state {

inline constexpr int kCups = 293;
inline constexpr const char* kCupsFile = "cups.tsv";

using CupRow = std::array<std::string, 2>;

const std::vector<CupRow>& cup_table();

struct Cups {
  static inline const std::vector<CupRow>& coppe = cup_table();
};

}  // namespace state
