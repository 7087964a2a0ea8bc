#include "tools/art/quality.h"

namespace tools {

Surface step_base(const Surface& full) {
  return downscale(full, kFullSize / kStepSize);
}

Surface quality_step(const Surface& base, int folder) {
  Surface work = base.copy();
  if (folder == 3)  // the outline and the colours only: the field's division must not show
    wash(work, kStepBlur[3], kStep3Shape);
  else
    blur(work, kStepBlur[folder], true);
  return work;
}

Surface thumbnail(const Surface& full) {
  return downscale(full, kFullSize / kThumbSize);
}

}  // namespace tools
