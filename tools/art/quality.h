// The crest in the image server's quality folders and as the level-grid thumbnail. Folder 0 is
// the crisp full crest; folders 3, 2, 1 (hard to easy, the order the better-crest help walks)
// are blurred and coarsened so that 3 hides the shapes and each step is clearly sharper.
#pragma once

#include "tools/art/surface.h"

namespace tools {

constexpr int kFullSize = 512;   // folder 0
constexpr int kStepSize = 256;   // folders 1 to 3
constexpr int kThumbSize = 128;  // "loghi/<i>": the level grid shows crests at about 80-130 px

struct QualityStep {
  float blur;  // Gaussian sigma, pixels at kStepSize
  int cell;    // mosaic cell, pixels at kStepSize (the grid is centred)
};

// Folders 1, 2, 3 (index 0 unused: folder 0 is the full crest itself).
constexpr QualityStep kQualitySteps[4] = {{0, 1}, {1.2f, 6}, {2.5f, 12}, {12.0f, 32}};

// The full crest at kStepSize, the common start of the three folders.
Surface step_base(const Surface& full);
// Folder `folder` (1..3) from the step base.
Surface quality_step(const Surface& base, int folder);

// The pre-scaled level-grid sprite.
Surface thumbnail(const Surface& full);

}  // namespace tools
