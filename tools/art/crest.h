// A club's crest drawn from its written description: the outline with its rim, a ring or
// border, the field's division, a chief band, the charges in their places and the stars above.
// The same description always gives the same bytes. Drawing is thread-safe.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/art/charge_library.h"
#include "tools/art/crest_description.h"
#include "tools/art/surface.h"
#include "tools/art/tables.h"

namespace tools {

// The crests of levels 0 .. count-1: a level whose team row exists is drawn from its
// description row (which must be there and valid), a level without a team row gets the
// generic crest (nullopt). Every wrong row is listed in `errors`, as describe() words it.
std::vector<std::optional<CrestDescription>> read_descriptions(
    const std::vector<TsvRow>& teams, const std::vector<TsvRow>& rows, int count,
    const ChargeLibrary& charges, const std::string& table_name, std::vector<std::string>& errors);

// The crest as a size x size image, transparent outside the outline.
Surface draw_crest(const CrestDescription& d, const ChargeLibrary& charges, int size);

// The crest of a level without a club: a plain badge with a ball, the same for every level.
CrestDescription generic_crest();

}  // namespace tools
