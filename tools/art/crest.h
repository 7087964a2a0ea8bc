// The original crest of each level: a shield shape, the club's colours in a pattern and an
// emblem drawn from paths (never letters or digits, which would give the answer away).
// Designs are planned for the whole table at once, so clubs that share their colours get
// different emblems and patterns; each design is a pure function of the table, so the same
// table always gives the same bytes. Drawing is thread-safe.
#pragma once

#include <string>
#include <vector>

#include "tools/art/colour.h"
#include "tools/art/emblems.h"
#include "tools/art/surface.h"
#include "tools/art/tables.h"

namespace tools {

enum class Shape { kHeater, kRound, kSpanish, kNotched, kOval, kFrench, kBadge, kPlate, kCount };

enum class Pattern {
  kSolid,
  kStripes,
  kHalves,
  kHoops,
  kSash,
  kChevron,
  kQuarters,
  kCross,
  kSaltire,
  kPale,
  kPerBend,
  kPinstripes,
  kCount
};

struct CrestInput {
  int index = 0;
  std::string short_name;     // "" for a row missing from the table
  std::string nation;         // 3-letter code, "" when missing
  std::vector<Rgba> colours;  // at least two, neutral ones when the row names none
};

struct CrestDesign {
  CrestInput in;
  bool generic = false;  // a row missing from the table
  Shape shape = Shape::kRound;
  Pattern pattern = Pattern::kSolid;
  int stripes = 5;  // for the striped patterns
  Emblem emblem = Emblem::kBall;
  bool roundel = false;  // the emblem sits on a light disc
  bool chief = false;    // a band across the top
  int stars = 0;         // stars on the chief
  bool gold_line = false;
};

// The input for level `index` from the team table rows (a missing row gives a generic crest).
CrestInput crest_input(int index, const std::vector<TsvRow>& teams);

// The designs of levels 0 .. count-1.
std::vector<CrestDesign> plan_crests(const std::vector<TsvRow>& teams, int count);

// The crest as a size x size image, transparent outside the shield.
Surface draw_crest(const CrestDesign& d, int size);

}  // namespace tools
