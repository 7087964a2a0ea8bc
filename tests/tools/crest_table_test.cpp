// The crest descriptions: the shipped table is complete and valid (every club a row, every
// charge in the library, every colour the club's own or a metal, no two clubs alike), and a
// wrong row stops the content build with its line and the word that is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/levels.h"
#include "tests/tools/art_test_support.h"
#include "tools/art/charge_library.h"
#include "tools/art/crest.h"
#include "tools/art/crest_description.h"

namespace {

using art_test::content;
namespace fs = std::filesystem;

constexpr int kLevels = common::kLevels;

const tools::ChargeLibrary& library() {
  static const tools::ChargeLibrary lib(TESSARO_CHARGE_ICONS);
  return lib;
}

tools::TsvRow cells(const std::string& line) {
  tools::TsvRow row;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    row.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return row;
    start = tab + 1;
  }
}

TEST(CrestTable, EveryClubHasAValidDescription) {
  ASSERT_TRUE(library().ok()) << library().error();
  const auto teams = tools::read_tsv((content() / "teams.tsv").string());
  const auto rows = tools::read_tsv((content() / "crests.tsv").string());
  ASSERT_EQ(teams.size(), static_cast<size_t>(kLevels));
  EXPECT_EQ(rows.size(), static_cast<size_t>(kLevels)) << "one row per level, no more";
  std::vector<std::string> errors;
  const auto d = tools::read_descriptions(teams, rows, kLevels, library(), "crests.tsv", errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  // Past the key, a row is words of the closed lists and their punctuation only: lower-case
  // letters, counts and signs, never a name, a capital or a character outside ASCII.
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t f = 1; f < rows[i].size(); ++f)
      EXPECT_EQ(rows[i][f].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-,:;@*+/|"),
                std::string::npos)
          << "line " << i + 1 << " field " << f + 1 << ": " << rows[i][f];
  for (int i = 0; i < kLevels && errors.empty(); ++i) {
    ASSERT_TRUE(d[i].has_value()) << "level " << i;
    EXPECT_EQ(d[i]->name, teams[i][0]);
  }
}

// Two clubs never share a description, so no two crests can be the same picture.
TEST(CrestTable, NoTwoClubsShareADescription) {
  const auto rows = tools::read_tsv((content() / "crests.tsv").string());
  std::map<std::vector<std::string>, int> seen;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const std::vector<std::string> picture(rows[i].begin() + std::min<size_t>(1, rows[i].size()),
                                           rows[i].end());
    const auto [it, fresh] = seen.emplace(picture, i);
    EXPECT_TRUE(fresh) << "lines " << it->second + 1 << " and " << i + 1 << " describe one crest";
  }
}

TEST(CrestTable, AWrongRowNamesItsLineAndTheWrongWord) {
  const tools::TsvRow juve = {"Juventus", "Juventus Football Club", "", "Bianco|Nero", "ITA"};
  const tools::TsvRow palace = {"Crystal Palace", "Crystal Palace Football Club", "", "", "GBR"};
  struct Case {
    std::string row;
    tools::TsvRow team;
    std::string word, what;  // what: a part of the reason
  };
  const std::string ok =
      "Juventus\toval\tstripes-5\twhite,black\t-\tcharging-bull@centre:black\t"
      "2:gold\t-";
  const std::vector<Case> cases = {
      {"Juventus\tovale\tplain\twhite\t-\t-\t-\t-", juve, "ovale", "no such outline"},
      {"Juventus\toval\tstreaks\twhite\t-\t-\t-\t-", juve, "streaks", "no such field"},
      {"Juventus\toval\tstripes-1\twhite,black\t-\t-\t-\t-", juve, "stripes-1", "count"},
      {"Juventus\toval\tstripes-5\twhite,blue\t-\t-\t-\t-", juve, "blue", "not a colour"},
      {"Juventus\toval\tstripes-5\twhite,teal\t-\t-\t-\t-", juve, "teal", "no such colour"},
      {"Juventus\toval\thalves\twhite\t-\t-\t-\t-", juve, "white", "too few colours"},
      {"Juventus\toval\tplain\twhite\t-\tlino@centre:black\t-\t-", juve, "lino", "no such charge"},
      {"Juventus\toval\tplain\twhite\t-\tlion@middle:black\t-\t-", juve, "middle", "no such place"},
      {"Juventus\toval\tplain\twhite\t-\tlion@centre:red\t-\t-", juve, "red", "not a colour"},
      {"Juventus\toval\tplain\twhite\t-\tlion@centre:black+tiny\t-\t-", juve, "tiny", "modifier"},
      {"Juventus\toval\tplain\twhite\t-\t9*lion@centre:black\t-\t-", juve, "9", "count"},
      {"Juventus\toval\tplain\twhite\t-\tlion\t-\t-", juve, "lion", "CHARGE@PLACE:COLOUR"},
      {"Juventus\toval\tplain\twhite\t-\t-\t2:red\t-", juve, "red", "not a colour"},
      {"Juventus\toval\tplain\twhite\t-\t-\t2:gold@chief\t-", juve, "2:gold@chief", "chief"},
      {"Juventus\toval\tplain\twhite\t-\t-\t-\tfringe:gold", juve, "fringe", "ring"},
      {"Juventus\toval\tplain\twhite\tchevron:white,black\t-\t-\t-", juve, "chevron", "chief"},
      // A V with its point down is a field of its own; a chief is too low to carry it.
      {"Juventus\theater\tchevron-inverted\twhite,black\t-\t-\t-\t-", juve, "chevron-inverted",
       "no such field"},
      {"Juventus\toval\tplain\twhite\tchevron-reversed:white,black\t-\t-\t-", juve,
       "chevron-reversed", "chief"},
      {"Juventus\theater\tchevron-reversed\twhite\t-\t-\t-\t-", juve, "white", "too few colours"},
      {"Juventus\theater\tchevron-reversed\twhite,black\tblack\tlion@centre:black\t-\t-", juve, "",
       ""},
      // Bends take a count as stripes do; a chief is too low to carry them.
      {"Juventus\theater\tbendy-1\twhite,black\t-\t-\t-\t-", juve, "bendy-1", "count"},
      {"Juventus\theater\tbendy-16\twhite,black\t-\t-\t-\t-", juve, "bendy-16", "count"},
      {"Juventus\theater\tbendy-5\twhite\t-\t-\t-\t-", juve, "white", "too few colours"},
      {"Juventus\theater\tplain\twhite\tbendy-3:white,black\t-\t-\t-", juve, "bendy-3", "chief"},
      {"Juventus\theater\tbendy-7\tblack,white\t-\t-\t-\t-", juve, "", ""},
      // A charge behind the outline, under the rest.
      {"Juventus\theater\tplain\twhite\t-\twheel@behind:gold;lion@centre:black\t-\t-", juve, "",
       ""},
      {"Juventus\theater\tplain\twhite\t-\twheel@back:gold\t-\t-", juve, "back", "no such place"},
      {"Juventus\toval\tplain\twhite\t-\t-\t-", juve, "7 fields", "8 fields"},
      {"Juve\toval\tplain\twhite\t-\t-\t-\t-", juve, "Juve", "Juventus"},
      // Black is every club's edge colour, never a body colour of a club without it.
      {"Crystal Palace\theater\tplain\tblue\t-\teagle-emblem@centre:gold/black\t-\t-", palace, "",
       ""},
      {"Juventus\toval\tplain\twhite\t-\tlion@centre:gold/black\t-\t-", juve, "", ""},
      {ok, juve, "", ""},
  };
  auto known = [](const std::string& n) { return library().has(n); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    tools::DescriptionError e;
    const auto d = tools::parse_description(cells(c.row), c.team, 12, known, e);
    if (c.word.empty()) {
      EXPECT_TRUE(d.has_value()) << tools::describe(e, "crests.tsv");
      continue;
    }
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(e.line, 12);
    EXPECT_EQ(e.word, c.word);
    EXPECT_NE(e.what.find(c.what), std::string::npos) << e.what;
    EXPECT_EQ(tools::describe(e, "crests.tsv").rfind("crests.tsv:12: '" + c.word + "'", 0), 0u);
  }
  // Black as a body colour: only for a club that has it.
  tools::DescriptionError e;
  EXPECT_FALSE(tools::parse_description(cells("Crystal Palace\theater\tplain\tblack\t-\t-\t-\t-"),
                                        {"Crystal Palace", "", "", "Rosso|Blu", "GBR"}, 1, known,
                                        e));
  EXPECT_EQ(e.word, "black");
}

// The content build stops on a wrong row, saying where: it never draws a crest from a guess.
TEST(CrestTable, TheBuildStopsOnAWrongRow) {
  art_test::TempDir dir("crest-table");
  const auto rows = art_test::read_file(content() / "crests.tsv");
  std::string broken;
  int line = 0;
  for (size_t start = 0; start < rows.size();) {
    const size_t end = rows.find('\n', start);
    std::string l = rows.substr(start, end - start);
    if (++line == 4) {  // the fourth row's first charge becomes one the library lacks
      auto f = cells(l);
      f[5] = "no-such-figure@centre:white";
      l.clear();
      for (size_t k = 0; k < f.size(); ++k) l += (k ? "\t" : "") + f[k];
    }
    broken += l + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::ofstream(dir.path / "crests.tsv") << broken;
  const std::string command =
      std::string(TESSARO_CRESTGEN) + " --teams " + (content() / "teams.tsv").string() +
      " --crests " + (dir.path / "crests.tsv").string() + " --charges " + TESSARO_CHARGE_ICONS +
      " --out " + (dir.path / "out").string() + " --rows 0-5 2>" + (dir.path / "err").string();
  const int rc = std::system(command.c_str());
  EXPECT_NE(rc, 0);
  const std::string err = art_test::read_file(dir.path / "err");
  EXPECT_NE(err.find("crests.tsv:4: 'no-such-figure': no such charge"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir.path / "out/crests/0/0.png"));
}

// The library takes silhouettes made of paths only: a body with text or an embedded image
// could spell a name, so it is not a charge.
TEST(ChargeLibrary, TakesPathSilhouettesOnly) {
  art_test::TempDir dir("charges");
  std::ofstream(dir.path / "set.json")
      << R"({"prefix":"x","width":512,"height":512,"icons":{)"
      << R"("shape":{"body":"<path fill=\"currentColor\" d=\"M0 0h512v512H0z\"/>"},)"
      << R"("label":{"body":"<text x=\"0\" y=\"0\">AB</text>"},)"
      << R"("photo":{"body":"<image href=\"a.png\"/>"}},)"
      << R"("aliases":{"square":{"parent":"shape"}}})";
  const tools::ChargeLibrary set((dir.path / "set.json").string());
  EXPECT_TRUE(set.ok()) << set.error();
  EXPECT_TRUE(set.has("shape"));
  EXPECT_TRUE(set.has("square"));
  EXPECT_FALSE(set.has("label"));
  EXPECT_FALSE(set.has("photo"));

  std::ofstream(dir.path / "bad.json") << "{\"icons\": [";
  const tools::ChargeLibrary bad((dir.path / "bad.json").string());
  EXPECT_FALSE(bad.ok());
  const tools::ChargeLibrary none((dir.path / "absent.json").string());
  EXPECT_FALSE(none.ok());

  // Our own figures go through the same check, and are there whatever the set file holds.
  for (const std::string& name : tools::own_charge_names()) {
    EXPECT_TRUE(set.has(name)) << name;
    EXPECT_TRUE(bad.has(name)) << name;
    EXPECT_TRUE(none.has(name)) << name;
  }

  EXPECT_GT(library().icon_count(), 4000u);  // the real set
}

// Every own charge draws: a silhouette whose path data librsvg cannot read draws nothing, and
// one whose ink box is measured wrongly lands off its place or spills over its neighbours.
// Drawn into a box in the middle of a larger canvas, each fills its box across one side
// (its proportions kept) and leaves nothing beyond its edge line outside it.
TEST(ChargeLibrary, EveryOwnChargeFillsItsBoxAndStaysInIt) {
  constexpr int kCanvas = 128, kBox = 64, kAt = 32;
  for (const std::string& name : tools::own_charge_names()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(library().has(name));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvas, kCanvas);
    cairo_t* cr = cairo_create(s);
    tools::ChargeInk ink;
    ink.body = tools::rgb8(255, 255, 255);
    ink.edge = tools::rgb8(0, 0, 0);
    ink.edge_width = 0.03;
    library().draw(cr, name, kAt, kAt, kBox, kBox, ink, false);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int x0 = kCanvas, y0 = kCanvas, x1 = -1, y1 = -1, inked = 0;
    for (int y = 0; y < kCanvas; ++y)
      for (int x = 0; x < kCanvas; ++x)
        if (px[y * stride + x * 4 + 3] > 128) {  // ARGB32: alpha is the high byte
          ++inked;
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    cairo_surface_destroy(s);
    ASSERT_GT(inked, kBox * kBox / 10);
    const int edge = 4;  // the edge line straddles the body's outline
    EXPECT_GE(x0, kAt - edge);
    EXPECT_GE(y0, kAt - edge);
    EXPECT_LE(x1, kAt + kBox + edge);
    EXPECT_LE(y1, kAt + kBox + edge);
    EXPECT_TRUE(x1 - x0 >= kBox - 2 || y1 - y0 >= kBox - 2)
        << "ink " << x1 - x0 << " x " << y1 - y0 << " in a box of " << kBox;
  }
}

}  // namespace
