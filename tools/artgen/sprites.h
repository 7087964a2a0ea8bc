// The UI sprites of the game's screens ("texture/<name>"), drawn in one flat style: round
// green icon buttons with white glyphs, white shapes meant to be tinted, gold for rewards.
#pragma once

#include <string>
#include <vector>

#include "tools/art/surface.h"

namespace tools {

struct Sprite {
  std::string name;  // file name without ".png"
  Surface image;
};

std::vector<Sprite> ui_sprites();

}  // namespace tools
