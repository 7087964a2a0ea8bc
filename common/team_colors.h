// The team colour table: the 24 colour names that column 3 of the team table uses, in table
// order, with their colours (all opaque). Names match exactly, case included ("Blu marino").
// The game shows them as swatches, the crest generator paints with them. Constant data.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace common {

struct TeamColor {
  std::string_view name;
  std::uint8_t r, g, b;
};

inline constexpr std::array<TeamColor, 24> kTeamColors = {{
    {"Bianco", 255, 255, 255},    {"Nero", 0, 0, 0},
    {"Blu", 0, 0, 255},           {"Rosso", 251, 9, 11},
    {"Bordeaux", 76, 28, 36},     {"Blu Reale", 0, 35, 102},
    {"Giallo Oro", 255, 215, 0},  {"Rosso Porpora", 117, 21, 30},
    {"Giallo", 255, 255, 0},      {"Azzurro", 175, 238, 238},
    {"Verde", 0, 128, 87},        {"Celeste", 178, 255, 255},
    {"Viola", 92, 46, 145},       {"Granata", 122, 0, 31},
    {"Ambra", 255, 191, 0},       {"Arancione", 255, 128, 0},
    {"Rosa", 255, 192, 203},      {"Malva", 224, 176, 255},
    {"Grigio", 128, 128, 128},    {"Oro", 255, 215, 0},
    {"Blu Dodger", 30, 144, 255}, {"Blu marino", 0, 0, 128},
    {"Argento", 192, 192, 192},   {"Blu Cobalto", 0, 71, 171},
}};

// The entry of an exact name from the table; null for any other text.
const TeamColor* team_color(std::string_view name);

}  // namespace common
