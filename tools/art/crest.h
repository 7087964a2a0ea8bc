// Draws the original crest of one level: a shield shape, the club's colours in a pattern and a
// monogram of the club's initials (never its name). The design is a pure function of the row
// (index, short name, colours), so the same table always gives the same bytes. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/raster.h"
#include "tools/art/tables.h"

namespace tools {

struct CrestInput {
  int index = 0;
  std::string short_name;     // "" for a row missing from the table
  std::vector<Rgba> colours;  // at least two, neutral ones when the row names none
  std::string monogram;       // what the crest shows: initials, or the level number
};

// The input for level `index` from the team table rows (a missing row gives a generic crest).
CrestInput crest_input(int index, const std::vector<TsvRow>& teams);

// Initials of a short name: "Paris Saint-Germain" -> "PSG", "AEK" -> "AEK", "Schalke 04" -> "S04".
std::string monogram(const std::string& short_name);

// The crest as size x size RGBA8 (transparent outside the shield).
std::vector<uint8_t> draw_crest(const CrestInput& in, int size);

}  // namespace tools
