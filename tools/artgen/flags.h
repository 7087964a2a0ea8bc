// Imports the flag images of the country table and of the team table's nation codes from a
// folder of ISO 3166 alpha-2 PNGs, as flags/<alpha-3 lower case>.png. A code without a flag
// gets a neutral placeholder; their list is written to flags/placeholders.txt.
#pragma once

#include <string>
#include <vector>

namespace tools {

// Returns the lower-case codes that got the placeholder, or false in `ok` on a write error.
std::vector<std::string> import_flags(const std::string& countries_tsv,
                                      const std::string& teams_tsv, const std::string& flag_dir,
                                      const std::string& out_dir, bool& ok);

}  // namespace tools
