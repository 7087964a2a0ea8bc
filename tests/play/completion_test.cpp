// The completion sequence: reward and save on the first frame, the 18-frame fade, the close
// button before and after the save, the extra-coins video, and the balance on screen, which
// counts the reward up once and never goes back.
#include <algorithm>
#include <ostream>

#include "level_fixture.h"
#include "state/language.h"

namespace {

using level_test::LevelScene;
using state::Exchange;

constexpr int L = level_test::kSchalke;

class Completion : public LevelScene {
 protected:
  // Types the answer up to its last letter; the last tap is left to the test.
  void almost_solve() {
    open_loaded(L);
    type("schalk");
    driver->frames(2);
  }
};

TEST_F(Completion, FirstFrameRewardsSavesAndFillsThePanel) {
  Exchange::level_helps[L] = {1, 2, 1};
  Exchange::coins = 7;
  Exchange::total_coins = 70;
  almost_solve();
  const auto& music = *obj("Main Camera")->audio;
  ASSERT_TRUE(driver->tap("e"));
  EXPECT_TRUE(driver->expect_log("level completed: True"));
  EXPECT_EQ(Exchange::level_status[L], 2);
  EXPECT_EQ(Exchange::coins, 57);
  EXPECT_EQ(Exchange::total_coins, 120);
  EXPECT_EQ(Exchange::level_text[L], "");
  EXPECT_EQ(state::AdsScript::banner_mode, 2);
  EXPECT_TRUE(state::AdsScript::loadInterstitial);
  EXPECT_TRUE(state::Achievements::checkAchievements);
  EXPECT_EQ(state::JsonHandler::req_, 2);
  EXPECT_EQ(game().savingAction, 2);
  EXPECT_TRUE(music.mute);
  EXPECT_EQ(obj("correct_answer_effect")->audio->play_count, 1);
  EXPECT_EQ(text("level_completed"), "LEVEL 16\nCOMPLETED");
  EXPECT_EQ(text("money_completed"), "+50");
  EXPECT_EQ(obj("logo_completed")->image->sprite, Exchange::final_level);
}

TEST_F(Completion, PanelTextFollowsTheLanguage) {
  Exchange::language = &Exchange::language_it;
  almost_solve();
  tap("e");
  EXPECT_EQ(text("level_completed"), "LIVELLO 16\nCOMPLETATO");
}

// The extra-coins video button says what it is, in the player's language, beside its
// "+25", and has the colour of every other video button.
class CompletionLabel : public Completion,
                        public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(CompletionLabel, TheVideoButtonHasALabelAndTheVideoColour) {
  const auto& [code, label] = GetParam();
  Exchange::language = state::language_for(code);
  almost_solve();
  tap("e");
  driver->frames(20);
  EXPECT_TRUE(driver->expect_visible("video_extra_label"));
  EXPECT_EQ(text("video_extra_label"), label);
  EXPECT_EQ(obj("video_extra")->child("text")->text->text, "+25");
  EXPECT_EQ(obj("video_extra")->image->color, obj("dialog_earn")->image->color);
  EXPECT_EQ(obj("video_extra")->image->color, obj("see_video")->image->color);
}

INSTANTIATE_TEST_SUITE_P(Languages, CompletionLabel,
                         ::testing::Values(std::pair{"en", "Watch a video"},
                                           std::pair{"it", "Guarda un video"},
                                           std::pair{"de", "Video ansehen"}));

TEST_F(Completion, FadeTakesEighteenFramesAndHidesTheLevelOnTheLast) {
  almost_solve();
  ASSERT_TRUE(driver->tap("e"));
  std::vector<int> alphas{obj("background_")->image->color.a};
  while (alphas.back() != 255 && alphas.size() < 30) {
    EXPECT_TRUE(driver->expect_visible("level")) << alphas.size();
    driver->frames(1);
    alphas.push_back(obj("background_")->image->color.a);
  }
  std::vector<int> expected;
  for (int a = 0; a <= 255; a += 15) expected.push_back(a);
  EXPECT_EQ(alphas, expected);  // 0, 15, ..., 240, 255
  EXPECT_EQ(alphas.size(), 18u);
  EXPECT_TRUE(driver->expect_hidden("level"));
  EXPECT_TRUE(driver->expect_hidden("background2"));
}

TEST_F(Completion, CloseAfterTheSaveLeavesAtOnce) {
  almost_solve();
  tap("e");
  driver->frames(20);
  EXPECT_EQ(game().savingAction, -1);
  tap("close_level");
  EXPECT_TRUE(driver->expect_log("savingAction: -1"));
  EXPECT_EQ(state::AdsScript::scene, 0);
  EXPECT_TRUE(reaches("Levels"));
}

TEST_F(Completion, CloseDuringAFailingSaveWaitsThenLeaves) {
  almost_solve();
  save_rule->fail("Couldn't connect to server").hold();
  tap("e");
  driver->frames(20);
  tap("close_level");
  EXPECT_TRUE(driver->expect_log("savingAction: 2"));
  EXPECT_EQ(text("loading_text"), "Saving progress");
  EXPECT_TRUE(driver->expect_visible("loading"));
  EXPECT_TRUE(driver->expect_hidden("level_complete"));
  driver->frames(5);
  EXPECT_EQ(app->scene()->name(), "Level");
  save_rule->release();
  EXPECT_TRUE(reaches("Levels"));
  EXPECT_EQ(Exchange::level_status[L], 2);  // a failed completion save keeps the level solved
}

TEST_F(Completion, CloseDuringTheFadeLeavesOnceTheLevelIsHidden) {
  almost_solve();
  save_rule->hold();
  tap("e");
  tap("close_level");
  save_rule->release();
  EXPECT_TRUE(reaches("Levels"));
}

TEST_F(Completion, ExtraVideoSaveFlagsAchievementsAndHidesTheOffer) {
  almost_solve();
  tap("e");
  driver->frames(20);
  state::Achievements::checkAchievements = false;
  tap("video_extra");
  EXPECT_EQ(game().savingAction, 10);
  EXPECT_EQ(state::AdsScript::scene, 4);
  EXPECT_TRUE(state::AdsScript::loadRewardedVideo);
  // What the ads controller does on the reward.
  Exchange::coins += 25;
  Exchange::total_coins += 25;
  state::JsonHandler::saveData(10);
  driver->frames(1);
  EXPECT_TRUE(driver->expect_hidden("level_complete"));
  EXPECT_TRUE(driver->expect_visible("loading"));
  driver->frames(4);
  EXPECT_TRUE(driver->expect_log("response received"));
  EXPECT_TRUE(state::Achievements::checkAchievements);
  EXPECT_TRUE(driver->expect_hidden("video_extra"));
  EXPECT_TRUE(driver->expect_visible("level_complete"));
  tap("close_level");
  EXPECT_TRUE(reaches("Levels"));
}

// Close pressed in the frame after the extra video's save was answered, before the level saw
// the answer: the panel gives way to the saving view, and the answer then leaves the level.
TEST_F(Completion, CloseJustAsTheExtraVideosSaveIsAnsweredLeaves) {
  almost_solve();
  tap("e");
  driver->frames(20);
  tap("video_extra");
  Exchange::coins += 25;
  Exchange::total_coins += 25;
  save_rule->hold();
  state::JsonHandler::saveData(10);
  driver->frames(2);
  save_rule->release();
  for (int i = 0; i < 100 && state::JsonHandler::request == 0; ++i) driver->frames(1);
  ASSERT_EQ(state::JsonHandler::request, 1);
  ASSERT_EQ(game().savingAction, 10);
  tap("close_level");
  EXPECT_TRUE(driver->expect_log("response received"));
  EXPECT_TRUE(reaches("Levels"));
}

TEST_F(Completion, VideoThatPaidNothingLeavesCloseWorking) {
  almost_solve();
  tap("e");
  driver->frames(20);
  tap("video_extra");
  state::AdsScript::loadRewardedVideo = false;  // consumed; no reward, no save
  driver->frames(10);
  tap("close_level");
  EXPECT_TRUE(reaches("Levels"));
}

// The balances the player can read in this frame: the level's top bar and the completion
// panel's coin pill, each while it is on screen and not fully transparent.
std::vector<int> balances_on_screen(engine::Scene& scene) {
  std::vector<int> out;
  for (const char* name : {"total_coins", "completed_coins_text"}) {
    engine::Object* o = scene.find(name);
    if (!o || !o->visible() || !o->text || o->text->color.a == 0 || o->text->text.empty()) continue;
    out.push_back(std::stoi(o->text->text));
  }
  return out;
}

struct LastLetter {
  const char* name;
  bool last_letter_by_help;  // the second add-a-letter help (100 coins) places the last letter
};

void PrintTo(const LastLetter& c, std::ostream* os) {
  *os << c.name;
}

class CompletionBalance : public Completion, public ::testing::WithParamInterface<LastLetter> {};

TEST_P(CompletionBalance, CountsTheRewardOnceAndNeverGoesBack) {
  const LastLetter& c = GetParam();
  Exchange::coins = 4425;
  Exchange::total_coins = 9000;
  if (c.last_letter_by_help) Exchange::level_helps[L][2] = 1;
  almost_solve();
  const int before = Exchange::coins;
  if (c.last_letter_by_help) {
    tap("help3");
    ASSERT_TRUE(driver->tap("apply_help"));
  } else {
    ASSERT_TRUE(driver->tap("e"));
  }
  ASSERT_EQ(Exchange::level_status[L], 2);
  const int after = Exchange::coins;
  EXPECT_EQ(after, before + 50 - (c.last_letter_by_help ? 100 : 0));
  // From the solve until the count has long ended, frame by frame.
  std::vector<int> seen;
  for (int f = 0; f < 240; ++f) {
    driver->frames(1);
    for (int shown : balances_on_screen(*app->scene())) seen.push_back(shown);
  }
  ASSERT_FALSE(seen.empty());
  const auto back = std::is_sorted_until(seen.begin(), seen.end());
  EXPECT_EQ(back, seen.end()) << "the balance went back from " << *(back - 1) << " to " << *back
                              << " after " << (back - seen.begin()) << " readings";
  EXPECT_LE(*std::max_element(seen.begin(), seen.end()), after);
  const bool counted_below_after = seen.front() < after;
  EXPECT_TRUE(counted_below_after) << "the reward was never counted up";
  EXPECT_EQ(text("completed_coins_text"), std::to_string(after));
}

INSTANTIATE_TEST_SUITE_P(LastLetters, CompletionBalance,
                         ::testing::Values(LastLetter{"typed", false},
                                           LastLetter{"from_the_help", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
