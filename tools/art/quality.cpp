#include "tools/art/quality.h"

#include <algorithm>

namespace tools {

Surface step_base(const Surface& full) {
  return downscale(full, kFullSize / kStepSize);
}

Surface quality_step(const Surface& base, int folder) {
  const QualityStep& q = kQualitySteps[folder];
  // The cells hide everything finer than themselves, so the blur and the mosaic run at the
  // coarsest scale that still gives each cell 8 x 8 pixels; the result is the same cells, and
  // the art stays quick to build.
  int f = 1;
  while (q.cell % (2 * f) == 0 && q.cell / (2 * f) >= 8) f *= 2;
  Surface work = f > 1 ? downscale(base, f) : base.copy();
  // Blurring first makes the cells soft averages rather than sampled detail.
  blur(work, q.blur / static_cast<float>(f));
  mosaic(work, q.cell / f);
  return upscale_nearest(work, f);
}

Surface thumbnail(const Surface& full) {
  return downscale(full, kFullSize / kThumbSize);
}

}  // namespace tools
