// The solution boxes in the real level scene: layout, typing, clearing, the answer check,
// the saved form and the shake, driven through taps like a player.
#include <cmath>

#include "level_fixture.h"
#include "play/solution_grid.h"

namespace {

using level_test::LevelScene;
using state::Exchange;

constexpr int kAlianzaFc = 225;  // "Alianza FC", beside level 205's "Alianza Lima"

struct LayoutCase {
  int level;
  float box;
  std::vector<float> row_y;
  // Slot -> row of text it lies on (0-based), -1 for an invisible slot.
  std::vector<int> slot_rows;  // slots 1.. in order
  std::size_t grid_rows;
};

class Layout : public LevelScene, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, RowsPitchPositionsAndSlots) {
  const LayoutCase& c = GetParam();
  open_loaded(c.level);
  EXPECT_EQ(game().solution.size(), c.grid_rows);
  const float size = c.box - 5;
  std::size_t used = c.slot_rows.size();
  int grid_row = 0;
  for (std::size_t s = 1; s <= play::kBoxSlots; ++s) {
    engine::Object* b = obj("sol" + std::to_string(s));
    ASSERT_NE(b, nullptr);
    if (s > used || c.slot_rows[s - 1] < 0) {
      EXPECT_EQ(b->size, (engine::Vec2{0, 0})) << "slot " << s;
      continue;
    }
    EXPECT_FLOAT_EQ(b->size.x, size) << "slot " << s;
    EXPECT_FLOAT_EQ(b->position.y, c.row_y[static_cast<std::size_t>(c.slot_rows[s - 1])]);
    EXPECT_FLOAT_EQ(b->position.z, -0.001f);
    EXPECT_EQ(game().solution[static_cast<std::size_t>(grid_row)][play::kName],
              "sol" + std::to_string(s));
    ++grid_row;
  }
  EXPECT_EQ(grid_row, static_cast<int>(c.grid_rows));
}

INSTANTIATE_TEST_SUITE_P(
    ContentNames, Layout,
    ::testing::Values(
        // "Schalke" / "04"
        LayoutCase{level_test::kSchalke, 180, {95, -95}, {0, 0, 0, 0, 0, 0, 0, 1, 1}, 9},
        // "Deportivo" / "La Coruna" (slot 12 is the space)
        LayoutCase{level_test::kDeportivo,
                   1355.0f / 9,
                   {1355.0f / 9 * 0.5f + 5, -(1355.0f / 9 * 0.5f + 5)},
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, -1, 1, 1, 1, 1, 1, 1},
                   17},
        // "Vasco" / "da" / "Gama"
        LayoutCase{level_test::kVasco, 180, {190, 0, -190}, {0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, 11},
        // "Alianza" / "FC"
        LayoutCase{kAlianzaFc, 180, {95, -95}, {0, 0, 0, 0, 0, 0, 0, 1, 1}, 9}));

TEST_F(LevelScene, SchalkeHorizontalPositionsAndFixedDigits) {
  open_loaded(level_test::kSchalke);
  for (int p = 1; p <= 7; ++p)
    EXPECT_FLOAT_EQ(obj("sol" + std::to_string(p))->position.x, -540.0f + 180.0f * (p - 1));
  EXPECT_FLOAT_EQ(obj("sol8")->position.x, -90);
  EXPECT_FLOAT_EQ(obj("sol9")->position.x, 90);
  EXPECT_EQ(box(8), "0");
  EXPECT_EQ(box(9), "4");
  EXPECT_EQ(box(1), "_");
  EXPECT_EQ(text("title"), "LEVEL 16");
  EXPECT_EQ(Exchange::level_text[level_test::kSchalke],
            "_!_!!_!_!!_!_!!_!_!!_!_!!_!_!!_!_!!0!0!!4!4");
}

TEST_F(LevelScene, TypingFillsTheFirstEmptyBoxAndSavesWithCodeZero) {
  open_loaded(level_test::kSchalke);
  const std::size_t before = saves();
  type("sc");
  EXPECT_EQ(box(1), "S");
  EXPECT_EQ(box(2), "C");
  EXPECT_EQ(game().savingAction, -2);
  EXPECT_EQ(state::JsonHandler::req_, 0);
  driver->frames(3);
  EXPECT_EQ(saves(), before + 2);

  tap("sol1");  // a box click clears its own row
  EXPECT_EQ(box(1), "_");
  tap("h");  // the next key fills the earliest empty box
  EXPECT_EQ(box(1), "H");
  EXPECT_EQ(box(3), "_");
  EXPECT_EQ(Exchange::level_text[level_test::kSchalke].substr(0, 9), "H!_!!C!_!");
}

TEST_F(LevelScene, DelClearsTheLastTypedLetterOnlyAndNothingWithoutOne) {
  open_loaded(level_test::kSchalke);
  driver->frames(2);
  std::size_t before = saves();
  tap("del");  // nothing typed: no save
  driver->frames(2);
  EXPECT_EQ(saves(), before);

  type("schalkf");  // wrong: the last letter is F
  EXPECT_TRUE(driver->expect_log("level completed: False"));
  tap("del");
  EXPECT_EQ(box(7), "_");
  EXPECT_EQ(box(6), "K");
  EXPECT_EQ(box(8), "0");  // the fixed digits stay

  tap("sol8");  // a fixed box changes nothing visible, but saves
  EXPECT_EQ(box(8), "0");
  EXPECT_EQ(game().savingAction, -2);
}

TEST_F(LevelScene, FullBoardKeyPlacesNothingButSaves) {
  open_loaded(level_test::kSchalke);
  type("schalkf");
  driver->frames(2);
  const std::size_t before = saves();
  tap("q");
  driver->frames(2);
  EXPECT_EQ(saves(), before + 1);
  EXPECT_EQ(box(7), "F");
}

TEST_F(LevelScene, WrongAnswerShakesEveryBoxFrameByFrame) {
  open_loaded(level_test::kSchalke);
  type("schalk");
  auto* audio = &*obj("wrong_answer_effect")->audio;
  const int plays = audio->play_count;
  ASSERT_TRUE(driver->tap("x"));  // this frame's click starts the shake at its first value
  EXPECT_EQ(obj("sol1")->child("Text")->offset_min.x, 0);
  std::vector<float> seen, seen_fixed;
  for (int f = 0; f < 32; ++f) {
    driver->frames(1);
    seen.push_back(obj("sol1")->child("Text")->offset_min.x);
    seen_fixed.push_back(obj("sol9")->child("Text")->offset_min.x);
    EXPECT_EQ(obj("sol1")->child("Text")->offset_min.y, 0);
  }
  std::vector<float> expected;
  for (int p = 0; p < 2; ++p)
    for (float v : play::kShakePass) expected.push_back(v);
  expected.erase(expected.begin());                     // shown in the frame of the tap
  expected.insert(expected.end(), {0.0f, 0.0f, 0.0f});  // ended at 0
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen_fixed, expected);
  EXPECT_EQ(audio->play_count, plays + 1);
}

TEST_F(LevelScene, RightAnswerInAnyCaseCompletesTheLevel) {
  open_loaded(level_test::kSchalke);
  type("schalke");
  EXPECT_TRUE(driver->expect_log("level completed: True"));
  EXPECT_EQ(Exchange::level_status[level_test::kSchalke], state::kSolved);
}

// "FC" is two boxes to type like the rest, and the level is solved only with them.
TEST_F(LevelScene, AlianzaFcIsSolvedWithItsSecondRow) {
  open_loaded(kAlianzaFc);
  EXPECT_EQ(box(8), "_");
  EXPECT_EQ(box(9), "_");
  type("alianza");
  EXPECT_FALSE(driver->expect_log("level completed: True"));
  type("fc");
  EXPECT_EQ(box(8), "F");
  EXPECT_EQ(box(9), "C");
  EXPECT_TRUE(driver->expect_log("level completed: True"));
  EXPECT_EQ(Exchange::level_status[kAlianzaFc], state::kSolved);
}

TEST_F(LevelScene, PhysicalKeysTypeAndBackspaceDeletes) {
  open_loaded(level_test::kSchalke);
  auto* click = &*obj("click_effect")->audio;
  const int clicks = click->play_count;
  driver->key("s");
  driver->frames(1);
  driver->key("c");
  driver->frames(1);
  EXPECT_EQ(box(1), "S");
  EXPECT_EQ(box(2), "C");
  driver->key("backspace");
  driver->frames(1);
  EXPECT_EQ(box(2), "_");
  EXPECT_EQ(click->play_count, clicks + 3);

  // With the help dialog over the keyboard, keys do nothing.
  tap("help3");
  driver->key("z");
  driver->frames(1);
  EXPECT_EQ(box(2), "_");
}

TEST_F(LevelScene, ReopeningRestoresBoxesWithHelpLetters) {
  Exchange::level_text[level_test::kSchalke] = "S!_!!_!_!!_!_!!A!A!!_!_!!_!_!!_!_!!0!0!!4!4";
  open_loaded(level_test::kSchalke);
  EXPECT_EQ(box(1), "S");
  EXPECT_EQ(box(4), "A");
  tap("sol4");  // a help letter cannot be cleared
  EXPECT_EQ(box(4), "A");
  type("c");
  EXPECT_EQ(box(2), "C");
}

TEST_F(LevelScene, SavedFormThatDoesNotFitStartsEmpty) {
  Exchange::level_text[level_test::kSchalke] = "S!_!!C!_";  // two entries for nine rows
  open_loaded(level_test::kSchalke);
  EXPECT_EQ(box(1), "_");
  EXPECT_EQ(box(8), "0");
  EXPECT_EQ(Exchange::level_text[level_test::kSchalke].size(), 43u);
}

}  // namespace
