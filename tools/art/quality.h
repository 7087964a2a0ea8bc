// The crest in the image server's quality folders and as the level-grid thumbnail. Folder 0 is
// the crisp full crest; folders 3, 2, 1 (hard to easy, the order the better-crest help walks)
// are the crest under a Gaussian blur in linear light: 3 leaves its outline and a wash of its
// colours, 2 adds the field's division and the main charge's shape, 1 is soft but
// recognisable.
#pragma once

#include "tools/art/surface.h"

namespace tools {

constexpr int kFullSize = 512;   // folder 0
constexpr int kStepSize = 256;   // folders 1 to 3
constexpr int kThumbSize = 128;  // "loghi/<i>": the level grid shows crests at about 80-130 px

// The blur of folders 1, 2, 3 as a Gaussian sigma in pixels at kStepSize (index 0 unused:
// folder 0 is the full crest itself).
constexpr float kStepBlur[4] = {0, 3.4f, 7.2f, 40.0f};
// Folder 3 washes the colours with its sigma under an outline blurred only this much.
constexpr float kStep3Shape = 6.0f;

// The full crest at kStepSize, the common start of the three folders.
Surface step_base(const Surface& full);
// Folder `folder` (1..3) from the step base.
Surface quality_step(const Surface& base, int folder);

// The pre-scaled level-grid sprite.
Surface thumbnail(const Surface& full);

}  // namespace tools
