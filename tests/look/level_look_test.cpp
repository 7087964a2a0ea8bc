// The level scene's looks as a player meets them: red boxes while a wrong answer shakes,
// green ones when it is right, help and fixed boxes unlike typed ones, prices on the help
// buttons, the too-poor line with its video offer, and the completion panel alone on
// screen with the reward counted into its coin counter.
#include <gtest/gtest.h>

#include "play/level_look.h"
#include "tests/look/contrast.h"
#include "tests/play/level_fixture.h"

namespace {

using level_test::LevelScene;
using play::LevelLook;
using state::Exchange;

engine::Color face(engine::Object* box) {
  return box->image->color;
}
engine::Color ink(engine::Object* box) {
  return box->child("Text")->text->color;
}

class LevelLookTest : public LevelScene {};

TEST_F(LevelLookTest, WrongAnswerBoxesAreRedForTheWholeShakeThenWhiteAgain) {
  open_loaded(0);  // "Juventus"
  type("juventaa");
  // Red from the first frame the letters leave their place to the end of the shake, without
  // a white frame where the shake passes through the rest position.
  int first_red = -1, last_red = -1;
  bool ended = false;
  for (int f = 0; f < 45; ++f) {
    if (face(obj("sol1")) == LevelLook::kWrongBox) {
      EXPECT_FALSE(ended) << "white in the middle of the shake, frame " << f;
      if (first_red < 0) first_red = f;
      last_red = f;
    } else if (first_red >= 0) {
      ended = true;
    }
    driver->frames(1);
  }
  EXPECT_LE(first_red, 2);
  // Two passes of 15 values each: about half a second.
  EXPECT_GE(last_red - first_red, 28);
  EXPECT_LE(last_red - first_red, 34);
  EXPECT_EQ(face(obj("sol1")), LevelLook::kBoxWhite);
  EXPECT_EQ(ink(obj("sol8")), LevelLook::kInk);
}

TEST_F(LevelLookTest, RightAnswerTurnsTheBoxesGreenAndThePanelStandsAlone) {
  Exchange::coins = 120;
  open_loaded(0);
  type("juventus");
  EXPECT_EQ(face(obj("sol1")), LevelLook::kRightBox);
  EXPECT_EQ(ink(obj("sol1")), LevelLook::kOnColour);
  driver->frames(20);  // the fade ends after 18 frames
  EXPECT_FALSE(obj("top_bar")->self_visible());
  driver->advance(0.1);
  const int shown = std::stoi(text("completed_coins_text"));
  EXPECT_GE(shown, 120);
  EXPECT_LT(shown, 170);  // still counting
  driver->advance(1.5);
  EXPECT_EQ(text("completed_coins_text"), "170");
  driver->advance(2.0);
  EXPECT_FALSE(obj("confetto")->self_visible());  // the burst is short
}

TEST_F(LevelLookTest, FixedCharactersHaveNoBoxAndHelpLettersLookFixed) {
  Exchange::coins = 500;
  open_loaded(level_test::kSchalke);  // "Schalke 04": slots 8 and 9 are the digits
  EXPECT_EQ(face(obj("sol8")).a, 0);
  EXPECT_EQ(ink(obj("sol8")), LevelLook::kFixedInk);
  EXPECT_EQ(face(obj("sol1")), LevelLook::kBoxWhite);

  tap("help3");
  tap("apply_help");
  driver->advance(1.0);
  int help_boxes = 0;
  for (int s = 1; s <= 7; ++s)
    if (face(obj("sol" + std::to_string(s))) == LevelLook::kHelpBox) {
      ++help_boxes;
      EXPECT_EQ(ink(obj("sol" + std::to_string(s))), LevelLook::kOnColour);
      EXPECT_NE(box(s), "_");
    }
  EXPECT_EQ(help_boxes, 1);
  tap("s");  // a typed letter keeps the plain look
  EXPECT_EQ(face(obj("sol1")).a, 255);
}

TEST_F(LevelLookTest, HelpButtonsShowTheirPricesAndThePoorPlayerIsOfferedTheVideo) {
  Exchange::coins = 50;
  Exchange::level_helps[0][2] = 2;
  open_loaded(0);
  EXPECT_EQ(text("help1_price_text"), "350");
  EXPECT_EQ(text("help2_price_text"), "50");
  EXPECT_EQ(text("help3_price_text"), "150");
  EXPECT_EQ(text("video_reward_text"), "+20");

  tap("help1");
  EXPECT_TRUE(obj("dialog_short")->self_visible());
  EXPECT_EQ(text("dialog_short"), "You have 50 \xC2\xB7 you need 350");
  EXPECT_EQ(text("apply_verb"), "Buy \xC2\xB7");
  // The price the player cannot pay is dimmed, yet reads on its grey face.
  for (const char* part : {"apply_verb", "coins"})
    EXPECT_GE(look_test::text_contrast(obj(part)->text->color, face(obj("apply_face"))), 3.0)
        << part;
  tap("dialog_earn");
  EXPECT_FALSE(obj("dialog")->self_visible());
  EXPECT_TRUE(obj("video_dialog")->self_visible());
  tap("no_video");

  // A help the player can pay has neither the line nor the offer, and opens as usual.
  Exchange::coins = 400;
  tap("help1");
  EXPECT_FALSE(obj("dialog_short")->self_visible());
  EXPECT_FALSE(obj("dialog_earn")->self_visible());
  tap("apply_help");
  driver->advance(1.0);
  EXPECT_FALSE(obj("help1_price")->self_visible());  // bought: the flag, no price
}

TEST_F(LevelLookTest, LoadingBarFollowsThePercentage) {
  open(0);
  driver->frames(1);
  obj("loading_progress")->text->text = "40%";
  driver->frames(1);
  const engine::Object* bar = obj("loading_bar");
  const engine::Object* fill = obj("loading_bar_fill");
  EXPECT_NEAR(fill->size.x, bar->size.x * 0.4f, 0.5f);
  // Anchored at the bar's left end.
  EXPECT_NEAR(fill->position.x - fill->size.x / 2, -bar->size.x / 2, 0.5f);
}

}  // namespace
