// The country code table (alpha-3, alpha-2), from content/countries.tsv at first use.
#include "engine/paths.h"
#include "state/exchange.h"
#include "state/tsv.h"

namespace state {

const std::vector<std::array<std::string, 2>>& country_table() {
  static const std::vector<std::array<std::string, 2>> rows =
      load_tsv_table<2>(engine::Paths::content_dir() / "countries.tsv").rows;
  return rows;
}

}  // namespace state
