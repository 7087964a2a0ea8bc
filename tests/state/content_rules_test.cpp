// The content checks themselves: each rule must catch a row that breaks it and pass the
// forms the shipped data uses.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/state/content_rules.h"

namespace {

using content_rules::listing;

// problem is matched as a substring, so a case need not spell out the word or entry that a message
// quotes.
struct Case {
  std::string input;
  std::string problem;  // "" = must pass; otherwise a part of the expected message
};

// Only checks with a single string parameter fit the pointer, which is why trophies293 wraps
// trophies. An input may break further rules: the 31-letter word also breaks the 23-character
// limit, yet its case asks only for "31 box slots".
void expect_cases(const std::vector<Case>& cases,
                  std::vector<std::string> (*check)(const std::string&)) {
  for (const auto& c : cases) {
    const auto p = check(c.input);
    if (c.problem.empty()) {
      EXPECT_TRUE(p.empty()) << '"' << c.input << "\" " << listing(p);
    } else {
      const bool found = std::any_of(p.begin(), p.end(), [&](const std::string& m) {
        return m.find(c.problem) != std::string::npos;
      });
      EXPECT_TRUE(found) << '"' << c.input << "\" should break \"" << c.problem << "\"; "
                         << listing(p);
    }
  }
}

// The passing names mark the edges of the rules: "PAOK" is short enough for an abbreviation, and
// "da" short enough to start small. "Real madrid" tests the small-letter rule for words alone, as
// the name itself starts with a capital.
TEST(ContentRules, ShortName) {
  expect_cases(
      {
          {"Juventus", ""},
          {"Paris Saint-Germain", ""},
          {"Schalke 04", ""},
          {"Newell's Old Boys", ""},
          {"Vasco da Gama", ""},
          {"AEK", ""},
          {"PAOK", ""},
          {"Deportivo La Coruna", ""},
          {"Bayern München", "non-ASCII"},
          {"St. Pauli", "character '.'"},
          {"Brighton & Hove", "character '&'"},
          {" Roma", "leading or trailing space"},
          {"Roma ", "leading or trailing space"},
          {"Real  Madrid", "double space"},
          {"AC", "2 characters"},
          {"Abcdefghijkl Mnopqrstuvwx", "24 characters"},
          {"Real Club Deportivo Espanyol", "4 words"},
          {"juventus", "starts with a small letter"},
          {"Real madrid", "starts with a small letter"},
          {"VfB Stuttgart", "capital after a small letter"},
          {"JUVENTUS", "all capitals"},
          {"Saint- Germain", "edge of a word"},
          // Layout limits, which the word and length rules already imply for real names.
          {"A B C D", "4 box rows"},
          {"Abcdefghijklmnopqrstuvwxyzabcde", "31 box slots"},
      },
      content_rules::short_name);
}

// 73 and 74 letters sit on either side of the limit. "Club \xC3" ends in the first byte of a
// two-byte character with nothing after it. In "Αθλητική-Ένωσή" only the second part has two
// accents, so naming it alone shows that words are also cut at hyphens.
TEST(ContentRules, FullName) {
  expect_cases(
      {
          {"Juventus Football Club", ""},
          {"鹿島アントラーズ", ""},
          {"Fußball-Club Gelsenkirchen-Schalke 04", ""},
          {"", "empty"},
          {std::string(73, 'a'), ""},
          {std::string(74, 'a'), "74 characters"},
          // 73 two-byte letters are 73 characters, not 146.
          {[] {
             std::string s;
             for (int i = 0; i < 73; ++i) s += "é";
             return s;
           }(),
           ""},
          {"Club ", "surrounding space"},
          {"Club\x01", "control character"},
          {"Club \xC3", "not valid UTF-8"},
          {"Ολυμπιακός Σύνδεσμος Φιλάθλων Πειραιώς", ""},
          {"Πανθεσσαλονίκειος Αθλητικός Όμιλος", ""},  // a capital may carry the accent
          {"Παναθηναϊκός", ""},                        // a diaeresis is no accent
          {"Όλυμπιακός Σύνδεσμος", "Greek word with two accents: Όλυμπιακός"},
          {"Αθλητική-Ένωσή", "Greek word with two accents: Ένωσή"},
      },
      content_rules::full_name);
}

// Fixes cups at 293, so 292 is the highest index that passes, and gives trophies the signature
// expect_cases takes.
std::vector<std::string> trophies293(const std::string& r) {
  return content_rules::trophies(r, 293);
}

// "1|2|2019/2020," has a count that fits, since the trailing comma makes a second, empty season;
// that season then fails the form. A trailing "|||" likewise leaves an empty last entry with one
// field instead of three.
TEST(ContentRules, TrophyRecord) {
  expect_cases(
      {
          {"", ""},
          {"71|1|1999/2000", ""},
          {"13|2|1981/1982,1980/1981|||14|2|1986/1987,1908/1909|||15|1|1982/1983", ""},
          {"292|1|2019/2020", ""},
          {"293|1|2019/2020", "not below 293"},
          {"x|1|2019/2020", "index is not a decimal"},
          {"07|1|2019/2020", "index is not a decimal"},
          {"1|2|2019/2020", "count 2 but 1 seasons"},
          {"1|0|2019/2020", "count is not a positive"},
          {"1|1|2019-2020", "not YYYY/YYYY"},
          {"1|1|19/20", "not YYYY/YYYY"},
          {"1|1|2019/2021", "not consecutive"},
          {"1|1", "not index|count|seasons"},
          {"1|1|2019/2020||2|1|2019/2020", "not index|count|seasons"},
          {"1|1|2019/2020|||", "not index|count|seasons"},
          {"1|2|2019/2020,", "not YYYY/YYYY"},
          {[] {
             std::string r = "0|1|2000/2001";
             // Entry 0 plus entries 1 to 10 make 11, one over the limit.
             for (int i = 1; i < 11; ++i) r += "|||" + std::to_string(i) + "|1|2000/2001";
             return r;
           }(),
           "11 entries"},
      },
      trophies293);
}

// Names must match in case too: "Blu marino" passes and "Blu Marino" does not. "Bianco|" fails on
// the empty name after the separator.
TEST(ContentRules, Colours) {
  expect_cases(
      {
          {"", ""},
          {"Bianco|Nero", ""},
          {"Giallo Oro|Rosso Porpora", ""},
          {"Blu marino|Blu Cobalto|Oro|Argento", ""},
          {"Blu Marino", "not in the colour table"},
          {"bianco", "not in the colour table"},
          {"Bianco|", "not in the colour table"},
          {"Bianco|Nero|Blu|Rosso|Oro", "5 colours"},
      },
      content_rules::colours);
}

TEST(ContentRules, NationAndTable) {
  // With just these two codes, "ENG" has the right form and fails only on the table, while "ita"
  // and "IT" already fail on form.
  const std::set<std::string> codes = {"ITA", "GBR"};
  EXPECT_TRUE(content_rules::nation("ITA", codes).empty());
  EXPECT_FALSE(content_rules::nation("ita", codes).empty());
  EXPECT_FALSE(content_rules::nation("IT", codes).empty());
  EXPECT_FALSE(content_rules::nation("ENG", codes).empty());

  // Whole table: every broken row is reported, with its row and level, and names that
  // differ only in case and spaces count as the same.
  const std::vector<state::TeamRow> rows = {
      {"Juventus", "Juventus Football Club", "", "Bianco|Nero", "ITA"},
      {"AC Milan", "Associazione Calcio Milan", "", "Rosso|Nero", "ITA"},
      {"A C Milan", "Another", "", "", "GBR"},
      {"Roma", "AS Roma", "1|1|2000/2001", "Rosso", "FRA"},
  };
  const auto p = content_rules::team_table(rows, 293, codes);
  const std::string all = listing(p);
  // Together with the two searches below, a size of 2 means rows 0 and 1 draw no message. "AC
  // Milan" and "A C Milan" both become "acmilan", and only the later row is reported.
  ASSERT_EQ(p.size(), 2u) << all;
  EXPECT_NE(all.find("row 2 (level 3, \"A C Milan\"): short name repeats row 1"), std::string::npos)
      << all;
  EXPECT_NE(all.find("row 3 (level 4, \"Roma\"): nation \"FRA\" not in the country table"),
            std::string::npos)
      << all;
}

}  // namespace
