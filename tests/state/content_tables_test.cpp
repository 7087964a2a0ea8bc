// The shipped team, trophy and country tables against every rule they must keep. Each test
// lists all offending rows at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>

#include "engine/paths.h"
#include "state/box_rows.h"
#include "state/cups.h"
#include "state/exchange.h"
#include "state/team.h"
#include "state/tsv.h"
#include "tests/state/content_rules.h"

namespace {

using content_rules::listing;

// The set that nation() looks codes up in. Column 0 of a country row is the three-letter code.
std::set<std::string> alpha3_codes() {
  std::set<std::string> codes;
  for (const auto& r : state::country_table()) codes.insert(r[0]);
  return codes;
}

// Turns the loader's problems into plain strings so that listing can print them like broken
// content rules, each with its file and line.
std::vector<std::string> file_problems(const char* file, const std::vector<state::TsvProblem>& ps) {
  std::vector<std::string> out;
  for (const auto& p : ps)
    out.push_back(std::string(file) + " line " + std::to_string(p.line) + ": " + p.what);
  return out;
}

// Reads the file afresh and compares it with state::Team::teams, the table the other team tests
// use. An unreadable file stops the test at once, since the checks after it would only add
// misleading failures.
TEST(TeamTable, FileIsWellFormedWithOneRowPerLevel) {
  const auto file =
      state::load_tsv_table<state::kTeamColumns>(engine::Paths::content_dir() / state::kTeamsFile);
  ASSERT_TRUE(file.opened) << state::kTeamsFile << " cannot be read";
  EXPECT_TRUE(file.problems.empty()) << listing(file_problems(state::kTeamsFile, file.problems));
  EXPECT_EQ(file.rows.size(), static_cast<std::size_t>(state::kLevels));
  ASSERT_EQ(state::Team::teams.size(), static_cast<std::size_t>(state::kLevels));
  // The rows are compared only when the file is well formed and the sizes agree, so a fault
  // already reported above is not reported again as a mismatch. A failure here says only that the
  // tables differ, not where.
  if (file.problems.empty() && file.rows.size() == state::Team::teams.size()) {
    EXPECT_TRUE(file.rows == state::Team::teams);
  }
}

// state::kCups bounds the trophy index in each record, and the CupTable test checks that the cup
// table has exactly that many rows, so together they tie every index to a cup name.
TEST(TeamTable, EveryRowKeepsEveryRule) {
  const auto problems =
      content_rules::team_table(state::Team::teams, static_cast<int>(state::kCups), alpha3_codes());
  EXPECT_TRUE(problems.empty()) << listing(problems);
}

// Pins a few rows by position, so that an inserted, lost or moved row can show even when each row
// still keeps the rules.
TEST(TeamTable, TellingRows) {
  struct Telling {
    std::size_t row;
    std::string short_name, full_name, trophies_start, colours, nation;
    // When true the whole record must equal trophies_start, so with "" row 105 must have no
    // trophies. When false it is only a prefix, and "" then matches any record.
    bool trophies_exact;
  };
  // A prefix ending in a comma, as in "9|6|2015/2016,", fixes the index, the count and the first
  // season and shows that more seasons follow.
  const std::vector<Telling> rows = {
      {0, "Juventus", "Juventus Football Club", "0|2|1995/1996,1984/1985|||1|33|2016/2017,",
       "Bianco|Nero", "ITA", false},
      {1, "Paris Saint-Germain", "Paris Saint-Germain Football Club", "9|6|2015/2016,",
       "Blu|Rosso|Bianco", "FRA", false},
      {15, "Schalke 04", "Fußball-Club Gelsenkirchen-Schalke 04", "19|7|1957/1958,",
       "Blu Reale|Bianco", "DEU", false},
      {85, "Crotone", "Football Club Crotone", "71|1|1999/2000", "Rosso|Blu", "ITA", true},
      {105, "Crystal Palace", "Crystal Palace Football Club", "", "", "GBR", true},
      {254, "Kashima Antlers", "鹿島アントラーズ", "", "Grigio|Rosso", "JPN", false},
      {318, "Newell's Old Boys", "Club Atlético Newell's Old Boys", "59|6|2004/2005,", "Rosso|Nero",
       "ARG", false},
  };
  const auto& teams = state::Team::teams;
  for (const auto& t : rows) {
    ASSERT_LT(t.row, teams.size());
    const auto& r = teams[t.row];
    SCOPED_TRACE("row " + std::to_string(t.row));
    EXPECT_EQ(r[state::kShortName], t.short_name);
    EXPECT_EQ(r[state::kFullName], t.full_name);
    if (t.trophies_exact) {
      EXPECT_EQ(r[state::kTrophies], t.trophies_start);
    } else {
      EXPECT_TRUE(r[state::kTrophies].starts_with(t.trophies_start))
          << "record \"" << r[state::kTrophies] << "\" should begin \"" << t.trophies_start << '"';
    }
    EXPECT_EQ(r[state::kColors], t.colours);
    EXPECT_EQ(r[state::kNation], t.nation);
  }
  // Row 254 holds a record of several entries.
  EXPECT_NE(teams[254][state::kTrophies].find("|||"), std::string::npos);
}

// Rows whose names were slips: the club's own full name, the name it had at the table's date
// (mid-2017), a short name players tell apart from "Alianza Lima", and a stray accent.
TEST(TeamTable, MendedNames) {
  const auto& teams = state::Team::teams;
  EXPECT_EQ(teams[25][state::kFullName], "Ολυμπιακός Σύνδεσμος Φιλάθλων Πειραιώς");
  EXPECT_EQ(teams[56][state::kFullName], "Club Sportivo Cienciano");
  EXPECT_EQ(teams[182][state::kShortName], "Bari");
  EXPECT_EQ(teams[182][state::kFullName], "Football Club Bari 1908");
  EXPECT_EQ(teams[204][state::kShortName], "Alianza Lima");
  EXPECT_EQ(teams[225][state::kShortName], "Alianza FC");
  EXPECT_EQ(teams[225][state::kFullName], "Alianza Fútbol Club");
  // "Alianza FC" has 10 characters and its longest word 7, so the two words cannot share a row.
  // The rows then use 7 + 2 = 9 slots, without the space between them.
  EXPECT_EQ(state::build_text_rows(teams[225][state::kShortName]),
            (std::vector<std::string>{"Alianza", "FC"}));
  EXPECT_EQ(state::slots_used(state::build_text_rows(teams[225][state::kShortName])), 9);
}

// The national champions players know best carry their league titles and national cups, up
// to the table's date (the 2016/17 season).
TEST(TeamTable, NationalTitlesOfTheBestKnownClubs) {
  struct Titles {
    std::size_t row;
    int trophy, count;
    // Compared with the first season in the entry, so a record must list its newest season first
    // to match.
    std::string latest;
  };
  const Titles titles[] = {
      {14, 27, 33, "2013/2014"},  {14, 28, 18, "2009/2010"},  // Ajax
      {34, 27, 23, "2015/2016"},  {34, 28, 9, "2011/2012"},   // PSV
      {35, 27, 15, "2016/2017"},  {35, 28, 12, "2015/2016"},  // Feyenoord
      {27, 34, 48, "2016/2017"},  {27, 35, 37, "2016/2017"},  // Celtic
      {31, 34, 54, "2010/2011"},  {31, 35, 33, "2008/2009"},  // Rangers
      {37, 59, 36, "2013/2014"},  {36, 59, 32, "2016/2017"},  // River Plate, Boca Juniors
      {26, 79, 20, "2014/2015"},  {26, 80, 17, "2015/2016"},  // Galatasaray
      {122, 79, 19, "2013/2014"}, {122, 80, 6, "2012/2013"},  // Fenerbahce
      {222, 79, 13, "2016/2017"}, {222, 80, 9, "2010/2011"},  // Besiktas
      {25, 82, 44, "2016/2017"},  {25, 83, 27, "2014/2015"},  // Olympiacos
  };
  const auto& teams = state::Team::teams;
  for (const auto& t : titles) {
    const std::string& record = teams[t.row][state::kTrophies];
    const std::string entry =
        std::to_string(t.trophy) + "|" + std::to_string(t.count) + "|" + t.latest;
    // An entry counts only at the start of the record or right after "|||". Otherwise
    // "27|33|2013/2014" would also be found inside "127|33|2013/2014". The text stops after the
    // first season, so older ones are not compared.
    const bool first = record.starts_with(entry);
    EXPECT_TRUE(first || record.find("|||" + entry) != std::string::npos)
        << "row " << t.row << " (" << teams[t.row][state::kShortName] << ") lacks \"" << entry
        << "\": " << record;
  }
}

// Figures of the shipped data that the layout and screens were sized for; printed so a
// content change shows them, and the ones the layout depends on checked.
TEST(TeamTable, Figures) {
  std::set<std::string> nations;
  int no_trophies = 0, no_colours = 0, three_rows = 0, longest = 0;
  for (const auto& r : state::Team::teams) {
    nations.insert(r[state::kNation]);
    no_trophies += r[state::kTrophies].empty();
    no_colours += r[state::kColors].empty();
    // The same two functions as in the layout rules of short_name, so three_rows counts names that
    // use all the rows allowed.
    const auto rows = state::build_text_rows(r[state::kShortName]);
    three_rows += rows.size() == 3;
    longest = std::max(longest, state::slots_used(rows));
  }
  std::cout << "teams: " << nations.size() << " nations, " << no_trophies << " without trophies, "
            << no_colours << " without colours, " << three_rows
            << " names on three rows, longest name " << longest << " slots\n";
  // The only figure that can fail the test; the counts printed above may change freely.
  EXPECT_LE(longest, 30);
}

// The file is checked for form alone; the names are then read from state::Cups::coppe, where
// column 0 is Italian and column 1 English.
TEST(CupTable, FileAndRows) {
  const auto file = state::load_tsv_table<2>(engine::Paths::content_dir() / state::kCupsFile);
  ASSERT_TRUE(file.opened) << state::kCupsFile << " cannot be read";
  EXPECT_TRUE(file.problems.empty()) << listing(file_problems(state::kCupsFile, file.problems));
  // Stops here on a wrong size, because the loop over telling below indexes rows up to 292
  // directly.
  ASSERT_EQ(state::Cups::coppe.size(), static_cast<std::size_t>(state::kCups));

  std::vector<std::string> problems;
  for (std::size_t i = 0; i < state::Cups::coppe.size(); ++i) {
    for (int col = 0; col < 2; ++col) {
      const std::string& t = state::Cups::coppe[i][static_cast<std::size_t>(col)];
      const std::string where = "row " + std::to_string(i) + (col ? " English" : " Italian");
      // Empty text is taken first, because front() and back() need at least one character.
      if (t.empty()) {
        problems.push_back(where + ": empty");
      } else if (t.front() == ' ' || t.back() == ' ' || t.find("  ") != std::string::npos) {
        problems.push_back(where + ": stray space in \"" + t + '"');
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << listing(problems);

  const std::map<std::size_t, state::CupRow> telling = {
      {0, {"UEFA Champions League", "UEFA Champions League"}},
      {1, {"Campione d'Italia", "Champion of Italy"}},
      {2, {"Coppa Italia", "Italy Cup"}},
      {6, {"Coppa del Mondo (CLUB)", "FIFA Club World Cup"}},
      {13, {"Campione di Spagna", "Champion of Spain"}},
      {30, {"Campione d'Inghilterra", "Champion of England"}},
      {292, {"Supercoppa del Tagikistan", "Supercup of Tajikistan"}},
  };
  for (const auto& [row, names] : telling) {
    EXPECT_EQ(state::Cups::coppe[row], names) << "trophy row " << row;
  }
}

TEST(CountryTable, OrderAndCodes) {
  // The order is not strictly alphabetical: ALB stands before AGO, BWA before BLZ, SMR before SLV.
  // Sorting this list would make correct rows fail.
  const std::vector<std::string> order = {
      "AFG", "ALB", "AGO", "AND", "ARE", "ARG", "ARM", "AUS", "AUT", "AZE", "BEL", "BGD", "BGR",
      "BHR", "BIH", "BLR", "BWA", "BLZ", "BOL", "BRA", "BRN", "CAN", "CHE", "CHL", "CHN", "CIV",
      "CMR", "COL", "CRI", "CYP", "CZE", "DEU", "DNK", "DOM", "DZA", "ECU", "EGY", "ESP", "EST",
      "ETH", "FIN", "FRA", "FRO", "GBR", "GEO", "GHA", "GRC", "GRL", "GTM", "HKG", "HND", "HRV",
      "HUN", "IDN", "IND", "IRL", "IRN", "IRQ", "ISL", "ISR", "ITA", "JAM", "JOR", "JPN", "KAZ",
      "KEN", "KGZ", "KHM", "KOR", "KWT", "LAO", "LBN", "LBY", "LIE", "LKA", "LTU", "LUX", "LVA",
      "MAC", "MAR", "MCO", "MDA", "MDV", "MEX", "MKD", "MLT", "MNE", "MNG", "MYS", "NGA", "NIC",
      "NLD", "NOR", "NPL", "NZL", "OMN", "PAK", "PAN", "PER", "PHL", "POL", "PRI", "PRT", "PRY",
      "QAT", "ROU", "RUS", "RWA", "SAU", "SCG", "SEN", "SGP", "SMR", "SLV", "SRB", "SVK", "SVN",
      "SWE", "SYR", "TAJ", "THA", "TKM", "TTO", "TUN", "TUR", "TWN", "UKR", "URY", "USA", "UZB",
      "VEN", "VNM", "YEM", "ZAF", "ZWE"};
  const auto file = state::load_tsv_table<2>(engine::Paths::content_dir() / "countries.tsv");
  EXPECT_TRUE(file.problems.empty()) << listing(file_problems("countries.tsv", file.problems));

  const auto& table = state::Exchange::ISO_countries;
  // order[i] is read for each table row below, so the lengths must agree first.
  ASSERT_EQ(table.size(), order.size());
  std::vector<std::string> problems;
  std::set<std::string> alpha2;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& [a3, a2] = table[i];
    const std::string where = "row " + std::to_string(i) + " " + a3 + ": ";
    // A single moved row shifts those between its old and new place, so several messages can have
    // one cause.
    if (a3 != order[i]) problems.push_back(where + "expected " + order[i]);
    if (a2.size() != 2 || !std::isupper(static_cast<unsigned char>(a2[0])) ||
        !std::isupper(static_cast<unsigned char>(a2[1]))) {
      problems.push_back(where + "alpha-2 \"" + a2 + "\" is not two capitals");
    }
    // insert gives false in second when the code is already there, so the later row of a pair is
    // the one named.
    if (!alpha2.insert(a2).second) problems.push_back(where + "alpha-2 " + a2 + " repeats");
  }
  EXPECT_TRUE(problems.empty()) << listing(problems);

  // Several two-letter codes are not the start of the long one: TAJ goes with TJ, not TA, and SRB
  // with RS, not SR. These pairs catch a wrong code that is still two capitals and unique.
  const std::map<std::string, std::string> pairs = {
      {"TAJ", "TJ"}, {"SCG", "CS"}, {"GBR", "GB"}, {"DEU", "DE"}, {"ITA", "IT"},
      {"CHE", "CH"}, {"PRT", "PT"}, {"SRB", "RS"}, {"MNE", "ME"}, {"ZAF", "ZA"}};
  for (const auto& [a3, a2] : pairs) {
    // The capture gives a3 a fresh name because some compilers refuse to capture a structured
    // binding directly.
    const auto it =
        std::find_if(table.begin(), table.end(), [&a3 = a3](const auto& r) { return r[0] == a3; });
    // Ends the test before end() would be dereferenced.
    ASSERT_NE(it, table.end()) << a3;
    EXPECT_EQ((*it)[1], a2) << a3;
  }
}

}  // namespace
