// The UI sprites of the game's screens ("texture/<name>"), drawn in one flat style: round
// green icon buttons with white glyphs, white shapes meant to be tinted, gold for rewards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Sprite {
  std::string name;  // file name without ".png"
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

std::vector<Sprite> ui_sprites();

}  // namespace tools
