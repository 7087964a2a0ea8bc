#include "tools/art/quality.h"

namespace tools {

Surface step_base(const Surface& full) {
  return downscale(full, kFullSize / kStepSize);
}

Surface quality_step(const Surface& base, int folder) {
  Surface work = base.copy();
  blur(work, kStepBlur[folder], true);
  return work;
}

Surface thumbnail(const Surface& full) {
  return downscale(full, kFullSize / kThumbSize);
}

}  // namespace tools
