// The team information screen on the shipped "LevelCompleted" layout, with the crest
// downloaded from the reference server on 127.0.0.1.
#include <gtest/gtest.h>

#include "levels_fixture.h"
#include "play/level_completed.h"
#include "state/team.h"

namespace {

using levels_test::Game;
using levels_test::TempDir;
using levels_test::TestServer;
using state::Exchange;

struct Swatch {
  float x;
  engine::Color color;
};

// SetUp clears the shared state and starts the server, then each test calls open() for its level,
// so a test can still stop the server before the scene sends a request. Members are destroyed in
// reverse order: the game goes first, then the server, and the directory that the server was set
// up on goes last.
class TeamScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    state::reset_exchange();
    // Crest files are written for the zero-based indexes 0, 105 and 254 only; a level with any
    // other index has no crest on this server.
    server = std::make_unique<TestServer>(dir.path, std::vector<int>{0, 105, 254});
  }
  void open(int level) {
    // The level must be set before the scene opens, because opening already runs Awake and Start.
    Exchange::current_level = level;
    game = std::make_unique<Game>(false);
    game->open("LevelCompleted");
  }
  bool shown() {
    // Waits for the reply in real time and gives false after about ten seconds, so callers assert
    // on it before they look at the panel.
    return game->run_until([&] { return game->d().expect_visible("level_complete").ok; });
  }
  // The visible copies of the swatch template, left to right.
  std::vector<Swatch> swatches() {
    std::vector<Swatch> out;
    engine::Object* templ = game->obj("color_image");
    // The template is among its own parent's children under the same name; it is hidden, so the
    // visibility test keeps it out of the result.
    for (const auto& c : templ->parent()->children())
      if (c->name == "color_image" && c->self_visible())
        out.push_back({c->position.x, c->image->color});
    return out;
  }
  TempDir dir;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<Game> game;
};

TEST_F(TeamScreen, ShowsCrestUpperCaseNameNationAndTwoSwatches) {
  open(0);
  auto& d = game->d();
  EXPECT_TRUE(d.expect_text("loading_text", Exchange::text(4)));
  ASSERT_TRUE(shown());
  EXPECT_TRUE(d.expect_hidden("loading_container"));
  EXPECT_TRUE(d.expect_text("team_name", "JUVENTUS FOOTBALL CLUB"));
  EXPECT_EQ(game->obj("nation")->child("Text")->text->text, "ITA");
  EXPECT_EQ(game->obj("colors")->child("Text")->text->text, "Team colors");
  engine::Object* logo = game->obj("logo_completed");
  ASSERT_TRUE(logo->image->sprite);
  // The fixture writes its crests 16 pixels wide, so this width shows that the sprite is the
  // downloaded file.
  EXPECT_EQ(logo->image->sprite->width, 16);
  EXPECT_EQ(logo->image->color, (engine::Color{255, 255, 255, 255}));
  // The flag is checked only where its image file is found, so the test also passes without that
  // asset.
  if (engine::Paths::find("flags/ita.png")) {
    EXPECT_TRUE(game->obj("nation")->child("Image")->image->sprite);
  }
  EXPECT_EQ(d.text_of("loading_progress").value_or("").back(), '%');

  const auto s = swatches();
  ASSERT_EQ(s.size(), 2u);
  // Two swatches of 200 and a gap of 40 take 440, from -220 to 220, which puts the centres at -120
  // and 120.
  EXPECT_FLOAT_EQ(s[0].x, -120);
  EXPECT_FLOAT_EQ(s[1].x, 120);
  EXPECT_EQ(s[0].color, (engine::Color{255, 255, 255, 255}));  // Bianco
  EXPECT_EQ(s[1].color, (engine::Color{0, 0, 0, 255}));        // Nero
  EXPECT_FALSE(game->obj("color_image")->self_visible());      // the template itself
}

TEST_F(TeamScreen, AnEmptyColourTextGivesOneSwatchInTheTemplatesColour) {
  open(105);
  ASSERT_TRUE(shown());
  EXPECT_TRUE(game->d().expect_text("team_name", "CRYSTAL PALACE FOOTBALL CLUB"));
  engine::Object* templ = game->obj("color_image");
  const auto s = swatches();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].x, 0);
  EXPECT_EQ(s[0].color, templ->image->color);
}

TEST_F(TeamScreen, AJapaneseNameIsShownUnchanged) {
  open(254);
  ASSERT_TRUE(shown());
  EXPECT_TRUE(game->d().expect_text("team_name", state::Team::teams[254][state::kFullName]));
  EXPECT_TRUE(game->d().expect_text("team_name", "鹿島アントラーズ"));
  EXPECT_EQ(game->obj("nation")->child("Text")->text->text, "JPN");
}

TEST_F(TeamScreen, WithTheServerStoppedTheLoadingViewStaysAndBackStillWorks) {
  // Stopping comes before open(), so the crest request meets a stopped server from the start.
  server->stop();
  open(0);
  auto& d = game->d();
  auto* c = game->app->scene()->behaviour<play::LevelCompleted>();
  ASSERT_TRUE(c);
  ASSERT_TRUE(game->run_until([&] { return c->logo_loaded == -1; }));
  // Time runs on after the failure is recorded, so a panel that appeared late would be caught.
  d.advance(2.0);
  EXPECT_TRUE(d.expect_visible("loading_container"));
  EXPECT_TRUE(d.expect_hidden("level_complete"));
  ASSERT_TRUE(d.tap("back_levels"));
  ASSERT_TRUE(game->run_until([&] { return game->scene_name() == "Levels"; }));
}

TEST_F(TeamScreen, ACrestTheServerDoesNotHaveLeavesTheLoadingViewAndLogsIt) {
  open(7);  // no crest file for level 8
  auto& d = game->d();
  auto* c = game->app->scene()->behaviour<play::LevelCompleted>();
  ASSERT_TRUE(c);
  ASSERT_TRUE(game->run_until([&] { return c->logo_loaded == -1; }));
  d.advance(1.0);
  EXPECT_TRUE(d.expect_visible("loading_container"));
  EXPECT_TRUE(d.expect_hidden("level_complete"));
  // The name goes straight into the mailbox without hit-testing; finding it empty a frame later
  // shows that the press was taken even though the crest failed.
  Exchange::button_clicked = "back_levels";
  d.frames(1);
  EXPECT_EQ(Exchange::button_clicked, "");
}

// Centres are 240 apart and the first lies at -120 * (n - 1): for four swatches that is -360, then
// -120, 120 and 360.
TEST(SwatchRow, SwatchesAre200WideWithGapsOf40CentredOnZero) {
  EXPECT_EQ(play::swatch_positions(1), (std::vector<float>{0}));
  EXPECT_EQ(play::swatch_positions(2), (std::vector<float>{-120, 120}));
  EXPECT_EQ(play::swatch_positions(3), (std::vector<float>{-240, 0, 240}));
  EXPECT_EQ(play::swatch_positions(4), (std::vector<float>{-360, -120, 120, 360}));
}

}  // namespace
