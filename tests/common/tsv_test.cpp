// The reader of tab-separated tables: strict for the game's content tables (a line that
// breaks the form is left out and reported), every line as it is for the art tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/tsv.h"
#include "engine/log.h"
#include "state/tsv.h"
#include "tools/art/tables.h"

namespace {

TEST(Tsv, KeepsGoodLinesAndReportsEveryBadOne) {
  const std::string text =
      "a\tb\n"              // 1
      "only one\n"          // 2: too few columns
      "c\td\n"              // 3
      "\n"                  // 4: empty line
      "e\tf\tg\n"           // 5: too many
      "h\t\xC3\n"           // 6: ill-formed UTF-8
      "\t\n"                // 7: two empty cells are fine
      "Fußball\t鹿島\r\n";  // 8: a Windows line end
  const common::TsvRows r = common::parse_tsv(text, 2);
  const std::vector<std::vector<std::string>> rows = {
      {"a", "b"}, {"c", "d"}, {"", ""}, {"Fußball", "鹿島"}};
  EXPECT_EQ(r.rows, rows);
  std::vector<int> lines;
  for (const auto& p : r.problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 5, 6}));
  EXPECT_EQ(r.problems[0].what, "1 columns instead of 2");
  EXPECT_EQ(r.problems[3].what, "ill-formed UTF-8");
  // No final line break, and no text at all.
  EXPECT_EQ(common::parse_tsv("x\ty", 2).rows.size(), 1u);
  EXPECT_TRUE(common::parse_tsv("", 2).rows.empty());
  EXPECT_TRUE(common::parse_tsv("", 2).problems.empty());
}

TEST(Tsv, TheToolsReadEveryLineAsItIs) {
  const struct {
    const char* text;
    std::vector<std::vector<std::string>> lines;
  } cases[] = {
      {"", {}},
      {"a\tb\n", {{"a", "b"}}},
      {"a\tb", {{"a", "b"}}},
      {"a\n\nb\tc\td\n", {{"a"}, {""}, {"b", "c", "d"}}},
      {"x\r\ny\t\r\n", {{"x"}, {"y", ""}}},
      {"\xEF\xBB\xBFslot\tit\n", {{"slot", "it"}}},
      {"h\t\xC3\n", {{"h", "\xC3"}}},  // the tools' own checks judge the cells
  };
  for (const auto& c : cases) EXPECT_EQ(common::tsv_lines(c.text), c.lines) << c.text;
  EXPECT_TRUE(tools::read_tsv("/nonexistent/table.tsv").empty());
}

TEST(Tsv, LoadLogsFileAndLine) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("tessaro-tsv-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "t.tsv";
  std::ofstream(file) << "a\tb\tc\nbroken\n";
  engine::LogSinks::clear();
  const auto t = state::load_tsv_table<3>(file);
  EXPECT_TRUE(t.opened);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (std::array<std::string, 3>{"a", "b", "c"}));
  EXPECT_TRUE(engine::LogSinks::contains("content table " + file.string() +
                                         " line 2: 1 columns instead of 3, line skipped"));

  const auto missing = state::load_tsv_table<3>(dir / "none.tsv");
  EXPECT_FALSE(missing.opened);
  EXPECT_TRUE(missing.rows.empty());
  EXPECT_TRUE(engine::LogSinks::contains("content table " + (dir / "none.tsv").string() +
                                         ": cannot be read"));
  std::filesystem::remove_all(dir);
}

}  // namespace
