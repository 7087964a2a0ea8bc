// The written description of a club's crest (content/crests.tsv), what a fan would say of it
// over the phone, and its reader. One line per level, in the team table's order, eight
// tab-separated fields, each from a closed vocabulary, so no field can spell a name:
//
//   name  outline  field  tinctures  chief  charges  stars  ring
//
//   name       the team table's short name of the same row (a key for reviewers, never drawn)
//   outline    round heater iberian french notched pinched oval square octagon diamond pointed
//              triangle hexagon
//   field      plain halves per-fess per-bend per-bend-sinister quarters stripes-N hoops-N sash
//              sash-sinister cross saltire chequy lozengy pale fess chevron
//              chevron-reversed (a V, its point down) bordure bendy-N (N diagonal bands,
//              top-left to bottom-right)
//   tinctures  1-3 colour words, ground first (stripes, hoops, bendy, chequy, lozengy cycle
//              through them; an ordinary is the second on the first, a third edges it);
//              a field of two halves side by side is LEFT|RIGHT in both columns
//   chief      "-", a colour word, PATTERN:COLOURS, or LEFT|RIGHT of two such halves
//   charges    "-" or ";"-separated [N*]CHARGE@PLACE:COLOUR[/OUTLINE][+small|+large|+flip]
//              CHARGE is a silhouette of the charge library or one drawn here
//   stars      "-" or N:COLOUR[@above|@ring|@chief]
//   ring       "-", ring:COLOUR[,EDGE] (a broad band round the outline) or border:COLOUR
//
// Colour words name the club's own colours (its team-table row) plus the metals gold, white
// and silver; black is free as an edge colour. A row whose club names no colours may use any.
// A row that breaks a rule is an error naming its line and the word that is wrong: a crest is
// never drawn from a guess.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/art/colour.h"
#include "tools/art/tables.h"

namespace tools {

enum class Outline {
  kRound,
  kHeater,
  kIberian,
  kFrench,
  kNotched,
  kPinched,
  kOval,
  kSquare,
  kOctagon,
  kDiamond,
  kPointed,
  kTriangle,
  kHexagon,
};

enum class Division {
  kPlain,
  kHalves,
  kPerFess,
  kPerBend,
  kPerBendSinister,
  kQuarters,
  kStripes,
  kHoops,
  kSash,
  kSashSinister,
  kCross,
  kSaltire,
  kChequy,
  kLozengy,
  kPale,
  kFess,
  kChevron,
  kChevronReversed,
  kBordure,
  kBendy,
};

enum class Place {
  kCentre,
  kFull,
  kChief,
  kBase,
  kDexter,
  kSinister,
  kDexterChief,
  kSinisterChief,
  kDexterBase,
  kSinisterBase,
  kAbove,
  kBelow,
  kBehind,  // large, centred on the outline and drawn before it: it shows round the edge
};

enum class StarPlace { kAbove, kRing, kChief };

// A division with its colours; `count` is the number of stripes, hoops or bends.
struct Field {
  Division division = Division::kPlain;
  int count = 0;
  std::vector<Rgba> colours;
};

struct Charge {
  std::string name;  // a library silhouette or one of own_charge_names()
  int count = 1;
  Place place = Place::kCentre;
  Rgba colour;
  std::optional<Rgba> edge;  // the charge's outline; picked for contrast when absent
  double scale = 1.0;        // +small, +large
  bool flip = false;
};

struct CrestDescription {
  std::string name;
  Outline outline = Outline::kHeater;
  Field field;
  std::optional<Field> field_right;  // a field of two halves: `field` is then the left one
  std::vector<Field> chief;          // empty: none; one: a band; two: its left and right halves
  std::vector<Charge> charges;
  int stars = 0;
  Rgba star_colour;
  StarPlace star_place = StarPlace::kAbove;
  enum class Ring { kNone, kRing, kBorder } ring = Ring::kNone;
  Rgba ring_colour, ring_edge;
  bool ring_edge_given = false;
};

// The crest palette: each colour word's shade as the crests draw it, and which team-table
// colour names it stands for (none for the metals).
struct ColourWord {
  const char* word;
  Rgba shade;
  std::vector<std::string> table_names;
};
const std::vector<ColourWord>& colour_words();

struct DescriptionError {
  int line = 0;      // 1-based line of the table
  std::string word;  // the word that is wrong
  std::string what;  // why, in a few words
};

// Reads one row. `team` is the team-table row of the same level (its short name and
// colours); `known_charge` says whether a charge name exists.
std::optional<CrestDescription> parse_description(
    const TsvRow& row, const TsvRow& team, int line,
    const std::function<bool(const std::string&)>& known_charge, DescriptionError& error);

// "crests.tsv:12: 'lino': no such charge" for an error, with the table's name.
std::string describe(const DescriptionError& e, const std::string& table);

}  // namespace tools
