// The team colour table: the 24 colour names that column 3 of the team table uses, in table
// order, with their colours (all opaque). Names match exactly, case included ("Blu marino").
// Constant data.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/types.h"

namespace state {

struct TeamColor {
  std::string_view name;
  engine::Color rgba;
};

inline constexpr std::array<TeamColor, 24> kTeamColors = {{
    {"Bianco", {255, 255, 255, 255}},    {"Nero", {0, 0, 0, 255}},
    {"Blu", {0, 0, 255, 255}},           {"Rosso", {251, 9, 11, 255}},
    {"Bordeaux", {76, 28, 36, 255}},     {"Blu Reale", {0, 35, 102, 255}},
    {"Giallo Oro", {255, 215, 0, 255}},  {"Rosso Porpora", {117, 21, 30, 255}},
    {"Giallo", {255, 255, 0, 255}},      {"Azzurro", {175, 238, 238, 255}},
    {"Verde", {0, 128, 87, 255}},        {"Celeste", {178, 255, 255, 255}},
    {"Viola", {92, 46, 145, 255}},       {"Granata", {122, 0, 31, 255}},
    {"Ambra", {255, 191, 0, 255}},       {"Arancione", {255, 128, 0, 255}},
    {"Rosa", {255, 192, 203, 255}},      {"Malva", {224, 176, 255, 255}},
    {"Grigio", {128, 128, 128, 255}},    {"Oro", {255, 215, 0, 255}},
    {"Blu Dodger", {30, 144, 255, 255}}, {"Blu marino", {0, 0, 128, 255}},
    {"Argento", {192, 192, 192, 255}},   {"Blu Cobalto", {0, 71, 171, 255}},
}};

// The colour of an exact name from the table; nullopt for any other text.
std::optional<engine::Color> color_by_name(std::string_view name);

}  // namespace state
