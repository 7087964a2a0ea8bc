// Readers for the content tables the art generators draw from (team table, country table)
// and the colour names of the team table. A missing or short file yields fewer rows, never
// an error, so the build keeps working while the tables are being edited.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/art/colour.h"

namespace tools {

using TsvRow = std::vector<std::string>;

// Every line of the file as common::tsv_lines reads it (an empty line is a row with one empty
// cell); no rows when the file cannot be read.
std::vector<TsvRow> read_tsv(const std::string& path);

// The colour of a team-table colour name ("Blu marino", exact case; common/team_colors.h), if
// it is one.
std::optional<Rgba> colour_by_name(const std::string& name);

// Splits "a|b|c" into its parts; "" gives no parts.
std::vector<std::string> split(const std::string& s, char sep);

}  // namespace tools
