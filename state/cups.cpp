/*
 * Parses the two-column table once, on the first call, and afterwards returns the same rows.
 */
#include "state/cups.h"

#include "engine/paths.h"
#include "state/tsv.h"

namespace state {

const std::vector<CupRow>& cup_table() {
  static const std::vector<CupRow> rows =
      load_tsv_table<2>(engine::Paths::content_dir() / kCupsFile).rows;
  return rows;
}

}  // namespace state
