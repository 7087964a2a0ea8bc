// The rules the shipped team, trophy and country tables must keep, as checks that return
// every broken rule (empty when all hold), so a test can list all offending rows at once.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "state/team.h"

namespace content_rules {

// Column 0: ASCII letters, digits, space, hyphen, apostrophe; 1 to 3 words joined by
// single spaces; 3 to 23 characters without the spaces; normal case, abbreviations in
// capitals; at most 3 box rows and 30 slots.
std::vector<std::string> short_name(const std::string& name);
// Column 1: not empty, at most 73 code points, no surrounding spaces, no control characters,
// at most one accent in a Greek word.
std::vector<std::string> full_name(const std::string& name);
// Column 2: "" or entries "index|count|seasons" joined by "|||", at most 10.
std::vector<std::string> trophies(const std::string& record, int cups);
// Column 3: "" or 1 to 4 names of the colour table joined by "|".
std::vector<std::string> colours(const std::string& colours);
// Column 4: three capitals, present in the country table.
std::vector<std::string> nation(const std::string& code, const std::set<std::string>& alpha3);

// Every rule of every row, plus unique short names (compared without case and spaces).
// Each message names the row, the level and the short name.
std::vector<std::string> team_table(const std::vector<state::TeamRow>& rows, int cups,
                                    const std::set<std::string>& alpha3);

// The short name as the uniqueness rule compares it.
std::string name_key(const std::string& name);

// One message a line, for a failure report.
std::string listing(const std::vector<std::string>& problems);

}  // namespace content_rules
