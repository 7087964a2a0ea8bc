// The pure rules of the solution boxes: pitch, rows, saved form, shake offsets.
#include "play/solution_grid.h"

#include <gtest/gtest.h>

namespace {

using play::SolutionRow;

// The expected values follow (1400 - 5n) / n with a ceiling of 180: seven letters would give 195
// and are capped, eight give 1360 / 8 = 170, nine give 1355 / 9.
TEST(BoxPitch, LongestWordSetsThePitchInSinglePrecision) {
  struct Case {
    int max_len;
    float box;
  } cases[] = {{1, 180.0f}, {7, 180.0f}, {8, 170.0f}, {9, 1355.0f / 9.0f}, {15, 1325.0f / 15.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(play::box_pitch(c.max_len), c.box) << c.max_len;
  EXPECT_NEAR(play::box_pitch(9), 150.56f, 0.01f);
  EXPECT_NEAR(play::box_pitch(15), 88.33f, 0.01f);
}

// Rows lie 10 further apart than the box size, centred on zero: 180 + 10 = 190, so two rows sit at
// 95 and -95. Seven boxes start at -3 * 180 = -540.
TEST(RowCentres, OneTwoAndThreeRows) {
  EXPECT_EQ(play::row_centres(1, 180), (std::vector<float>{0}));
  EXPECT_EQ(play::row_centres(2, 180), (std::vector<float>{95, -95}));
  EXPECT_EQ(play::row_centres(3, 180), (std::vector<float>{190, 0, -190}));
  EXPECT_FLOAT_EQ(play::first_box_x(7, 180), -540);
  EXPECT_FLOAT_EQ(play::first_box_x(1, 180), 0);
}

TEST(InputChars, LettersSpaceAndCommaAreTypedOthersFixed) {
  for (char16_t c : std::u16string(u"azAZ ,")) EXPECT_TRUE(play::is_input_char(c)) << int(c);
  for (char16_t c : std::u16string(u"09-'.\u00e9")) EXPECT_FALSE(play::is_input_char(c)) << int(c);
}

// The first string of a row is not saved. Nine entries of three characters and eight separators of
// two give 27 + 16 = 43.
TEST(SavedForm, SchalkeOnFirstOpeningIs43Characters) {
  std::vector<SolutionRow> grid;
  for (int i = 0; i < 7; ++i) grid.push_back({"", "_", "_"});
  grid.push_back({"", "0", "0"});
  grid.push_back({"", "4", "4"});
  const std::string saved = play::solution_string(grid);
  EXPECT_EQ(saved, "_!_!!_!_!!_!_!!_!_!!_!_!!_!_!!_!_!!0!0!!4!4");
  EXPECT_EQ(saved.size(), 43u);

  grid[0][play::kShown] = "S";
  grid[3] = {"", "A", "A"};
  EXPECT_EQ(play::solution_string(grid), "S!_!!_!_!!_!_!!A!A!!_!_!!_!_!!_!_!!0!0!!4!4");

  const auto back = play::parse_solution_string(play::solution_string(grid), 9);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)[0], (std::array<std::string, 2>{"S", "_"}));
  EXPECT_EQ((*back)[3], (std::array<std::string, 2>{"A", "A"}));
  EXPECT_EQ((*back)[8], (std::array<std::string, 2>{"4", "4"}));
}

// The expected number of entries must match exactly, so a saved text from a different grid is
// rejected as a whole instead of being partly restored.
TEST(SavedForm, FormsThatDoNotFitTheGridCountAsNone) {
  EXPECT_FALSE(play::parse_solution_string("", 1));
  EXPECT_FALSE(play::parse_solution_string("_!_!!_!_", 3));  // too few entries
  EXPECT_FALSE(play::parse_solution_string("_!_!!_!_", 1));  // too many
  EXPECT_FALSE(play::parse_solution_string("_!_!!__", 2));   // an entry without "!"
  EXPECT_TRUE(play::parse_solution_string("_!_!!_!_", 2));
}

TEST(Shake, OnePassGoesRightThenLeftAndBack) {
  // The pass starts and ends at 0 and never moves more than 10 per step, so repeated passes join
  // without a jump.
  const std::array<float, 15> pass = {0,   10,  20,  30,  30,  20,  10, 0,
                                      -10, -20, -30, -30, -20, -10, 0};
  EXPECT_EQ(play::kShakePass, pass);
  EXPECT_EQ(play::kShakePasses, 2);
}

}  // namespace
