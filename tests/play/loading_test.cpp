// Opening the level scene: the crest downloads and their percentage, a failed download,
// the back button in every stage, the result matching and the sound switch.
#include "level_fixture.h"

namespace {

using level_test::LevelScene;
using state::Exchange;

TEST_F(LevelScene, PercentageRunsToHundredThenTheLevelShows) {
  // Each download reports half, then all, before its reply, so the panel's percentage can be read
  // frame by frame.
  net->on("image-downloader").progress({0.5f, 1.0f}).reply(level_test::png_bytes());
  open(level_test::kSchalke);
  EXPECT_TRUE(driver->expect_visible("loading"));
  EXPECT_TRUE(driver->expect_hidden("level"));
  EXPECT_EQ(text("loading_text"), "Loading the current level");
  EXPECT_EQ(text("message_completed"), "WONDERFUL");
  EXPECT_EQ(text("total_coins"), "50");
  std::vector<std::string> shown;
  for (int f = 0; f < 6; ++f) {
    driver->frames(1);
    shown.push_back(text("loading_progress"));
  }
  // Step 3 crest: 30% of the fraction, the completion crest 70%; both at half: 15 + 35.
  EXPECT_EQ(shown[0], "50%");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "50%"), shown.end())
      << ::testing::PrintToString(shown);
  // Reaching 100% does not end the loading: the panel stays a while with loading_level still set,
  // and the level shows only after the further second below.
  driver->advance(0.6);
  EXPECT_EQ(text("loading_progress"), "100%");
  EXPECT_TRUE(game().loading_level);
  driver->advance(1.0);
  EXPECT_FALSE(game().loading_level);
  EXPECT_TRUE(driver->expect_visible("level"));
  EXPECT_TRUE(driver->expect_hidden("loading"));
  EXPECT_EQ(obj("background2")->scale, (engine::Vec3{1, 0.6f, 1}));
  EXPECT_NE(Exchange::final_level, nullptr);
  EXPECT_EQ(state::AdsScript::scene, 1);
  EXPECT_EQ(state::AdsScript::banner_mode, 0);

  // The crest to guess is requested first and the completion crest of folder 0 second. The file
  // field is the zero-based level index.
  const auto imgs = net->requests("image-downloader");
  ASSERT_EQ(imgs.size(), 2u);
  EXPECT_EQ(imgs[0]->fields, (engine::FormFields{{"folder", "3"}, {"file", "15"}}));
  EXPECT_EQ(imgs[1]->fields, (engine::FormFields{{"folder", "0"}, {"file", "15"}}));
}

TEST_F(LevelScene, StepTwoCrestShowsAtMostSeventyPercent) {
  // A help2 entry of 2 makes the scene ask for the crest of folder 2 instead of folder 3.
  Exchange::level_helps[level_test::kSchalke][1] = 2;
  net->on("image-downloader").progress({0.5f, 0.99f, 1.0f}).reply(level_test::png_bytes());
  open(level_test::kSchalke);
  int highest = 0;
  for (int f = 0; f < 8; ++f) {
    driver->frames(1);
    const std::string t = text("loading_progress");
    // The final "100%" is left out, since it is shown once loading ends and would hide the highest
    // value computed from the downloads. std::stoi stops at the percent sign, but throws if the
    // text has no leading number.
    if (t != "100%") highest = std::max(highest, std::stoi(t));
  }
  EXPECT_EQ(highest, 70);  // 0.99 gives 69, the full download 70; folder 2 adds nothing
  driver->advance(2.0);
  EXPECT_TRUE(driver->expect_visible("sol1"));
}

TEST_F(LevelScene, FailedDownloadKeepsTheLoadingPanelAndBackStillLeaves) {
  // Only the first request fails; the completion crest still gets its reply, which must not
  // overwrite the failure mark of -1.
  net->on("image-downloader").fail("Couldn't connect to server").once();
  open(level_test::kSchalke);
  driver->advance(3.0);
  EXPECT_TRUE(driver->expect_log("Couldn't connect to server"));
  EXPECT_EQ(game().image_loaded, -1);  // the second crest did not lift it
  // Loading counts as over although its panel stays up, so the back button below takes the saving
  // route: savingAction becomes 0 instead of the scene leaving without a save.
  EXPECT_FALSE(game().loading_level);
  EXPECT_EQ(text("loading_progress"), "100%");
  EXPECT_TRUE(driver->expect_visible("loading"));
  EXPECT_TRUE(driver->expect_hidden("level"));
  tap("back_levels");
  EXPECT_EQ(game().savingAction, 0);
  EXPECT_TRUE(reaches("Levels"));
}

TEST_F(LevelScene, BackWhileLoadingLeavesAtOnceAndStopsTheSync) {
  // The held reply keeps the scene in its loading stage for as long as the test needs.
  net->on("image-downloader").reply(level_test::png_bytes()).hold();
  open(level_test::kSchalke);
  driver->frames(2);
  ASSERT_TRUE(driver->tap("back_levels"));
  EXPECT_EQ(state::AdsScript::banner_mode, 2);
  EXPECT_EQ(state::AdsScript::scene, 0);
  // The back button passes its name through button_clicked; empty means the scene has consumed the
  // click.
  EXPECT_EQ(Exchange::button_clicked, "");
  EXPECT_TRUE(reaches("Levels"));
  EXPECT_EQ(saves(), 0u);
}

// The same key has two meanings: with the dialog open it only cancels the help, and with no dialog
// it acts as "back_levels". The absence of the log line is checked before the second key press,
// which produces it.
TEST_F(LevelScene, EscapeIsTheBackButtonWhereItCanBePressed) {
  open_loaded(level_test::kSchalke);
  tap("help1");  // the dialog takes the back key: it closes as "no_help" does, nothing saved
  driver->key("escape");
  driver->frames(2);
  EXPECT_EQ(game().savingAction, -1);
  EXPECT_TRUE(driver->expect_hidden("dialog"));
  EXPECT_FALSE(game().request_help);
  EXPECT_FALSE(driver->expect_log("back_levels"));
  driver->key("escape");
  driver->frames(1);
  EXPECT_TRUE(driver->expect_log("back_levels"));
  EXPECT_EQ(state::JsonHandler::req_, 4);
  EXPECT_TRUE(reaches("Levels"));
}

// The loading panel is used again as the saving panel, and the scene changes only once the save
// has succeeded.
TEST_F(LevelScene, BackAfterLoadingSavesWithCodeFourAndLeavesOnSuccess) {
  open_loaded(level_test::kSchalke);
  tap("back_levels");
  EXPECT_TRUE(driver->expect_hidden("level"));
  EXPECT_TRUE(driver->expect_visible("loading"));
  EXPECT_EQ(text("loading_text"), "Saving progress");
  EXPECT_TRUE(reaches("Levels"));
  EXPECT_EQ(state::JsonHandler::req_, 4);
}

TEST_F(LevelScene, FailedBackSaveLeavesOnlyThroughContinue) {
  // An error value other than "0" is a refused save. The reply is set up before the scene opens,
  // so it is in place when back sends its request.
  net->on("index.php").reply(R"({"error":"4"})");
  open_loaded(level_test::kSchalke);
  tap("back_levels");
  driver->frames(5);
  // Five frames later the scene is still open: a failed save does not leave by itself, so the
  // player sees the message and must press Continue.
  EXPECT_EQ(app->scene()->name(), "Level");
  EXPECT_EQ(text("loading_text"), "An error occurred\nsaving data");
  EXPECT_EQ(text("loading_progress"), "");
  EXPECT_EQ(obj("proceed_button")->child("text")->text->text, "Continue");
  tap("proceed_button");
  EXPECT_TRUE(reaches("Levels"));
}

TEST_F(LevelScene, ResultOfAnotherRequestIsLeftForItsOwner) {
  open_loaded(level_test::kSchalke);
  // The game waits for request 77 while a finished result for 76 lies ready. Taking it would clear
  // the request flag and end the wrong save, so both values must survive the frames.
  game().savingAction = 9;
  game().request_id = 77;
  state::JsonHandler::reqid = 76;
  state::JsonHandler::request = 1;
  driver->frames(2);
  EXPECT_EQ(state::JsonHandler::request, 1);
  EXPECT_EQ(game().savingAction, 9);
}

TEST_F(LevelScene, SoundSwitchMutesMusicAndClicksOnlyWhenOn) {
  Exchange::audioOn = false;
  open_loaded(level_test::kSchalke);
  auto& music = *obj("Main Camera")->audio;
  auto& click = *obj("click_effect")->audio;
  EXPECT_TRUE(music.mute);
  EXPECT_EQ(
      obj("audio")->child("Image")->image->sprite->name.find("audio_off") != std::string::npos,
      true);
  tap("audio");
  EXPECT_TRUE(Exchange::audioOn);
  EXPECT_FALSE(music.mute);
  // The switch changes before the click is played: turning sound on is heard, so the count becomes
  // 1, and turning it off is silent, so it stays 1.
  EXPECT_EQ(click.play_count, 1);
  tap("audio");
  EXPECT_FALSE(Exchange::audioOn);
  EXPECT_TRUE(music.mute);
  EXPECT_EQ(click.play_count, 1);
}

TEST_F(LevelScene, EarlierHelpsShowOnOpening) {
  // The first help is used up, so its button shows the country's flag. An entry of 1 is the last
  // step of the second help, so its image is dimmed to alpha 80. Neither button opens the dialog
  // again.
  Exchange::level_helps[level_test::kSchalke] = {1, 1, 0};
  open_loaded(level_test::kSchalke);
  auto* flag = obj("help1")->child("Image")->image->sprite.get();
  ASSERT_NE(flag, nullptr);
  EXPECT_NE(flag->name.find("flags/deu"), std::string::npos) << flag->name;
  EXPECT_EQ(obj("help2")->child("Image")->image->color.a, 80);
  tap("help1");
  tap("help2");
  EXPECT_TRUE(driver->expect_hidden("dialog"));
  // The step-1 crest was asked for.
  EXPECT_EQ(net->requests("image-downloader")[0]->fields[0].second, "1");
}

TEST_F(LevelScene, NoLevelChosenLoadsNothing) {
  // With no valid level index no crest may be requested, yet the advertising state is still set
  // for this scene.
  open(-1);
  driver->frames(5);
  EXPECT_TRUE(net->requests().empty());
  EXPECT_EQ(state::AdsScript::scene, 1);
}

}  // namespace
