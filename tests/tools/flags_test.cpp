// Flags: every code of the country table and every nation of the team table has a flag file;
// real flags are the Debian files byte for byte; codes without one get the placeholder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "tests/tools/art_test_support.h"
#include "tools/art/tables.h"

namespace {

using art_test::content;
using art_test::generated;
namespace fs = std::filesystem;

// Flag files are named in lower case while the tables hold capitals. The cast to unsigned char
// matters because tolower is undefined for the negative values a plain char can have.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Gathers the codes of both tables in a set, so a nation shared by several teams is checked once.
// The count of 135 catches a country table that was cut short or extended without this test.
TEST(Flags, EveryCountryAndNationCodeHasAFlagImage) {
  std::set<std::string> codes;
  const auto countries = tools::read_tsv((content() / "countries.tsv").string());
  ASSERT_EQ(countries.size(), 135u);
  for (const auto& row : countries) codes.insert(lower(row.at(0)));
  // The nation is the fifth column; rows too short to have it are passed over.
  for (const auto& row : tools::read_tsv((content() / "teams.tsv").string()))
    if (row.size() >= 5) codes.insert(lower(row[4]));
  for (const auto& code : codes) {
    int w = 0, h = 0;
    ASSERT_TRUE(art_test::png_size(generated() / "flags" / (code + ".png"), w, h)) << code;
    EXPECT_EQ(w, 320) << code;
    EXPECT_EQ(h, 240) << code;
  }
}

// Column 0 names the generated file and column 1 the source file. A source that exists must have
// been copied byte for byte; one that does not puts the code among the placeholders, in table
// order.
TEST(Flags, ImportedFlagsAreTheDebianFilesAndOnlyScgIsAPlaceholder) {
  std::vector<std::string> placeholders;
  for (const auto& row : tools::read_tsv((content() / "countries.tsv").string())) {
    const std::string a3 = lower(row.at(0)), a2 = lower(row.at(1));
    const fs::path src = fs::path(TESSARO_FLAG_SOURCE) / (a2 + ".png");
    const std::string got = art_test::read_file(generated() / "flags" / (a3 + ".png"));
    if (fs::exists(src)) {
      EXPECT_EQ(got, art_test::read_file(src)) << a3;
    } else {
      placeholders.push_back(a3);
    }
  }
  // Serbia and Montenegro ("CS") no longer has an ISO flag; every other code has one.
  EXPECT_EQ(placeholders, std::vector<std::string>{"scg"});
  EXPECT_EQ(art_test::read_file(generated() / "flags/placeholders.txt"), "scg\n");
  // Spells out one pair by hand, as a check that does not depend on how the loop above reads the
  // columns.
  EXPECT_EQ(art_test::read_file(generated() / "flags/gbr.png"),
            art_test::read_file(fs::path(TESSARO_FLAG_SOURCE) / "gb.png"));
}

// ITA has a source flag, XXA maps to a code without one, and QQQ occurs in the team table alone.
TEST(Flags, UnknownCodesGetThePlaceholderAndAreListed) {
  art_test::TempDir dir("flags");
  std::ofstream(dir.path / "countries.tsv") << "ITA\tIT\nXXA\tXA\n";
  std::ofstream(dir.path / "teams.tsv") << "Juventus\tJ\t\tBianco|Nero\tITA\nNowhere\tN\t\t\tQQQ\n";
  const std::string cmd = std::string(TESSARO_ARTGEN) + " --out " + (dir.path / "out").string() +
                          " --teams " + (dir.path / "teams.tsv").string() + " --countries " +
                          (dir.path / "countries.tsv").string() + " --flags " +
                          TESSARO_FLAG_SOURCE + " --sounds /usr/share/sounds/freedesktop/stereo";
  ASSERT_EQ(art_test::run(cmd), 0);
  // The expected list is alphabetical and in lower case, with the codes of both tables merged.
  EXPECT_EQ(art_test::read_file(dir.path / "out/flags/placeholders.txt"), "qqq\nxxa\n");
  const std::string placeholder = art_test::read_file(dir.path / "out/flags/qqq.png");
  EXPECT_FALSE(placeholder.empty());
  EXPECT_EQ(art_test::read_file(dir.path / "out/flags/xxa.png"), placeholder);
  EXPECT_EQ(art_test::read_file(dir.path / "out/flags/ita.png"),
            art_test::read_file(fs::path(TESSARO_FLAG_SOURCE) / "it.png"));
}

}  // namespace
