#include "tools/art/quality.h"

namespace tools {

Surface quality_step(const Surface& full, int folder) {
  Surface s = resample(full, kStepSize, kStepSize);
  const QualityStep& q = kQualitySteps[folder];
  // Blurring first makes the mosaic cells soft averages rather than sampled detail.
  blur(s, q.blur);
  mosaic(s, q.cell);
  return s;
}

Surface thumbnail(const Surface& full) {
  return resample(full, kThumbSize, kThumbSize);
}

}  // namespace tools
