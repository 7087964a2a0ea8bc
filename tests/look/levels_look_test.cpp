// Level selection's looks as a player meets them: a page with locked levels names the
// group's range and price, locked tiles carry their lock in the middle, solved and partly
// played tiles are marked, and an unlock the player cannot pay says so and offers the video.
#include <gtest/gtest.h>

#include "state/config.h"
#include "state/language.h"
#include "tests/levels/levels_fixture.h"
#include "tests/look/contrast.h"

namespace {

using levels_test::Game;
using state::Exchange;

class LevelsLookTest : public ::testing::Test {
 protected:
  void SetUp() override { state::reset_exchange(); }
  void open() {
    state::Config::current().image_url = state::Config::current().data_url = "http://scripted";
    game = std::make_unique<Game>(true);
    game->open("Levels");
  }
  std::string text(const std::string& name) { return game->d().text_of(name).value_or("<none>"); }
  engine::Object* tile_part(int n, const char* part) {
    return game->obj("level_" + std::to_string(n))->child(part);
  }
  std::unique_ptr<Game> game;
};

TEST_F(LevelsLookTest, PagesWithLockedLevelsNameTheirGroupAndPrice) {
  open();
  EXPECT_FALSE(game->obj("group_header")->self_visible());  // levels 1 to 24 are all open
  Exchange::counter_levels = 97;  // levels 97 to 120: the end of 51-100 and 101-150
  game->open("Levels");
  EXPECT_TRUE(game->obj("group_header")->self_visible());
  EXPECT_EQ(text("group_range"), "51 - 100");
  EXPECT_EQ(text("group_price"), "1000");
  // A locked tile: the lock in the middle, the number under it.
  engine::Object* lock = tile_part(1, "lock");
  ASSERT_TRUE(lock->self_visible());
  EXPECT_EQ(lock->position.x, 0);
  EXPECT_LT(tile_part(1, "level_num")->position.y, lock->position.y);

  Exchange::level_status[100] = state::kOpen;  // 51 to 100 would be open: 101 - 150 remains
  for (int i = 50; i < 100; ++i) Exchange::level_status[static_cast<std::size_t>(i)] = 1;
  game->open("Levels");
  EXPECT_EQ(text("group_range"), "101 - 150");
  EXPECT_EQ(text("group_price"), "1200");
}

TEST_F(LevelsLookTest, SolvedAndPartlyPlayedTilesAreMarked) {
  Exchange::level_status[0] = state::kSolved;
  Exchange::level_text[1] = "P!_!!A!_!!_!_!!_!_!!-!-";  // two of four boxes typed
  open();
  EXPECT_TRUE(tile_part(1, "tile_star")->self_visible());
  EXPECT_TRUE(tile_part(2, "tile_progress")->self_visible());
  EXPECT_EQ(tile_part(2, "level_num")->text->text, "2");
  EXPECT_EQ(tile_part(2, "tile_progress")->child("tile_progress_text")->text->text, "2/4");
  EXPECT_FALSE(tile_part(3, "tile_star")->self_visible());
  EXPECT_FALSE(tile_part(3, "tile_progress")->self_visible());
}

TEST_F(LevelsLookTest, AnUnlockThePlayerCannotPaySaysSoAndOffersTheVideo) {
  Exchange::counter_levels = 49;
  open();
  auto& d = game->d();
  ASSERT_TRUE(d.tap("level_3"));  // level 51
  d.frames(1);
  EXPECT_TRUE(game->obj("unlock_short")->self_visible());
  EXPECT_EQ(text("unlock_short"), "You have 50 \xC2\xB7 you need 1000");
  EXPECT_EQ(text("unlock_verb"), "Unlock \xC2\xB7");
  // The price the player cannot pay is dimmed, yet reads on its grey face.
  const engine::Color face = game->obj("unlock_face")->image->color;
  for (const char* part : {"unlock_verb", "text"}) {
    engine::Object* o = game->obj("button_unlock")->child(part);
    ASSERT_TRUE(o && o->text) << part;
    EXPECT_GE(look_test::text_contrast(o->text->color, face), 3.0) << part;
  }
  // The video is the main menu's: the menu opens with its offer shown.
  ASSERT_TRUE(d.tap("unlock_earn"));
  ASSERT_TRUE(game->run_until([&] { return game->scene_name() == "MainMenu"; }));
  d.frames(2);
  EXPECT_TRUE(d.expect_visible("video_dialog"));
}

// The whole dialog in each language, words of the shop included: one sentence a native
// speaker would sign, the form of address of the rest of the table, French spacing.
TEST_F(LevelsLookTest, TheUnlockDialogSpeaksEachLanguage) {
  struct Case {
    const char* code;
    const char* question;
    const char* too_poor;
    const char* verb;
  };
  const Case cases[] = {
      {"it", "Vuoi sbloccare\ni livelli\n51 - 100?", "Hai 50 · servono 1000", "Sblocca ·"},
      {"en", "Do you want to\nunlock levels\n51 - 100?", "You have 50 · you need 1000", "Unlock ·"},
      {"es", "¿Quieres\ndesbloquear los niveles\n51 - 100?", "Tienes 50 · necesitas 1000",
       "Desbloquear ·"},
      {"fr", "Voulez-vous débloquer\nles niveaux\n51 - 100\u202F?",
       "Vous avez 50 · il en faut 1000", "Débloquer ·"},
      {"de", "Möchten Sie\ndie Levels\n51 - 100 freischalten?", "Sie haben 50 · Sie brauchen 1000",
       "Freischalten ·"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    state::reset_exchange();
    Exchange::lang = c.code;
    Exchange::language = state::language_for(c.code);
    Exchange::counter_levels = 49;
    open();
    auto& d = game->d();
    ASSERT_TRUE(d.tap("level_3"));  // level 51
    d.frames(1);
    EXPECT_EQ(text("message_text"), c.question);
    EXPECT_EQ(text("unlock_short"), c.too_poor);
    EXPECT_EQ(text("unlock_verb"), c.verb);
    game.reset();
  }
}

TEST_F(LevelsLookTest, AnUnlockThePlayerCanPayHasNoOffer) {
  Exchange::coins = 1000;
  Exchange::counter_levels = 49;
  open();
  auto& d = game->d();
  ASSERT_TRUE(d.tap("level_3"));
  d.frames(1);
  EXPECT_FALSE(game->obj("unlock_short")->self_visible());
  EXPECT_FALSE(game->obj("unlock_earn")->self_visible());
}

}  // namespace
