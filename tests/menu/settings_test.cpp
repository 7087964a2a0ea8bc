// The settings screen as the player meets it: labels, the sound switch (its click, its
// label and the settings file across a restart), the language change, the store links and
// the way back to the menu.
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "menu_fixture.h"

namespace {

using menu_test::Game;
using state::Exchange;

// Each test gets its own Game on the scripted transport, whose constructor resets the shared
// state, so one test's sound or language cannot leak into the next. The member is built before
// SetUp runs, so the transport is already there to be given its reply: version 1.0.0, which raises
// no update dialog when the menu opens. The script belongs to one transport, and restart() makes a
// new one without it.
struct SettingsScreen : ::testing::Test {
  void SetUp() override {
    g.net->on("index.php").reply(R"({"error": "0", "version": "1.0.0", "mandatory": "0"})");
  }
  Game g{/*scripted=*/true};
};

TEST_F(SettingsScreen, LabelsOnOpening) {
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    // Set before the screen opens, because the labels are checked as the opening left them, with
    // no tap in between.
    Exchange::audioOn = sound;
    Exchange::coins = 1234;
    g.open("Settings");
    EXPECT_EQ(g.label("sound_button"), sound ? "SOUND ON" : "SOUND OFF");
    EXPECT_EQ(g.label("language_button"), "CHANGE LANGUAGE");
    EXPECT_EQ(g.label("rate_button"), "RATE APP");
    EXPECT_EQ(g.label("more_app_button"), "MORE APPS");
    EXPECT_EQ(g.label("user_coins"), "1234");
    EXPECT_EQ(g.label("title"), "SETTINGS");
    EXPECT_EQ(g.label("video_message"), "Watch a video and earn 20 coins");
    EXPECT_EQ(g.label("no_video_message"), "No, thanks");
    EXPECT_FALSE(g.visible("video_dialog"));
  }
}

TEST_F(SettingsScreen, SoundSwitchClicksOnlyWhenTurnedOnAndSurvivesARestart) {
  g.open_settled("Settings");
  g.tap("sound_button");
  EXPECT_FALSE(Exchange::audioOn);
  EXPECT_EQ(g.label("sound_button"), "SOUND OFF");
  EXPECT_EQ(g.clicks(), 0);  // switching off is silent
  const auto icon = g.obj("sound_button")->child("icon")->image->sprite;
  // Checked first, since two missing sprites would compare equal below.
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon, g.app->ctx().resources->sprite("texture/audio_off"));

  g.restart();
  // restart() puts the defaults back, with sound on, before it reads the settings file, so off can
  // only come from the file.
  EXPECT_FALSE(Exchange::audioOn);
  g.open_settled("Settings");
  EXPECT_EQ(g.label("sound_button"), "SOUND OFF");

  g.tap("sound_button");
  EXPECT_TRUE(Exchange::audioOn);
  EXPECT_EQ(g.label("sound_button"), "SOUND ON");
  EXPECT_EQ(g.clicks(), 1);  // switching on clicks

  g.restart();
  EXPECT_TRUE(Exchange::audioOn);
}

TEST_F(SettingsScreen, LanguageButtonReopensTheLanguageChoice) {
  Exchange::lang = "it";  // a language is already stored
  Exchange::language = &Exchange::language_it;
  g.open_settled("Settings");
  g.tap("language_button");
  EXPECT_TRUE(state::LoadingData::changeLanguage);
  EXPECT_EQ(g.clicks(), 1);
  ASSERT_TRUE(g.reaches("LoadingData"));
  EXPECT_TRUE(state::LoadingData::changeLanguage);
}

TEST_F(SettingsScreen, StoreLinks) {
  const state::Config& cfg = state::Config::current();
  struct Case {
    const char* button;
    std::string url;
  };
  for (const Case& c :
       {Case{"rate_button", cfg.store_url}, Case{"more_app_button", cfg.developer_url}}) {
    SCOPED_TRACE(c.button);
    engine::LogSinks::clear();
    g.open_settled("Settings");
    g.tap(c.button);
    // An empty address would let the log check pass on any opened link.
    ASSERT_FALSE(c.url.empty());
    EXPECT_TRUE(engine::LogSinks::contains("open url: " + c.url));
    EXPECT_EQ(g.clicks(), 1);
  }
}

TEST_F(SettingsScreen, BackButtonReturnsToTheMenuWithoutAskingForTheVersionAgain) {
  Exchange::check_version = false;  // checked when the menu first opened
  g.open_settled("Settings");
  g.tap("back_button");
  ASSERT_TRUE(g.reaches("MainMenu"));
  g.driver->frames(3);
  // The transport was made with this Game, so the list covers both screens.
  EXPECT_TRUE(g.net->requests("index.php").empty());
  EXPECT_EQ(g.label("levels_button"), "LEVELS");
}

}  // namespace
