/*
 * Steps a headless game frame by frame and checks how the black overlay opens a scene, covers it
 * again before a change and holds back the switch. The fixture writes scenes A and B; a test
 * starts A, advances the driver or the app, then reads the overlay and the static fade state.
 * Tests that change scene first run 1.1 s, so the 1 s opening fade is over.
 */
#include <gtest/gtest.h>

#include "frontend/fade_manager.h"
#include "harness.h"

namespace {

using frontend::FadeManager;

TEST(FadeAlpha, IsTruncatedAndClamped) {
  // Alpha is t times 255, cut down: 0.5 gives 127.5 and so 127, while 1.02 would pass 255 and is
  // clamped.
  struct Case {
    float t;
    int alpha;
  };
  for (Case c : {Case{0.5f, 127}, Case{1.02f, 255}, Case{-0.01f, 0}, Case{1.0f, 255}, Case{0.0f, 0},
                 Case{0.999f, 254}}) {
    EXPECT_EQ(FadeManager::alpha_for(c.t), c.alpha) << c.t;
  }
}

class FadeTest : public ::testing::Test {
 protected:
  test::Game game;
  // Looked up on each call, because a scene switch replaces the overlay.
  engine::Object* overlay() { return game.app->scene()->find("scene_transition"); }
  std::uint8_t alpha() { return overlay()->sprite_renderer->color.a; }
  void SetUp() override {
    game.write("A", test::scene_json(R"("FadeManager", "Demo")"));
    game.write("B", test::scene_json(R"("FadeManager")"));
  }
};

TEST_F(FadeTest, ASceneOpensFromBlackAndHidesItsOverlayAfterOneSecond) {
  game.start("A");
  EXPECT_EQ(overlay()->scale.x, 3000);
  EXPECT_TRUE(state::FadeManager::isInTransition);
  EXPECT_FALSE(state::FadeManager::isShowing);
  auto d = game.driver();
  d.frames(30);  // half of the 1 s fade
  EXPECT_NEAR(alpha(), 127, 1);
  // Frame 59 of 60 is still fading; two more allow one frame for rounding.
  d.frames(29);
  EXPECT_EQ(overlay()->scale.x, 3000);
  EXPECT_GT(alpha(), 0);
  d.frames(2);
  EXPECT_EQ(overlay()->scale.x, 0);
  EXPECT_EQ(alpha(), 0);
  EXPECT_FALSE(state::FadeManager::isInTransition);
}

TEST_F(FadeTest, AVeryLongFrameEndsTheFadeClamped) {
  game.start("A");
  game.app->frame(2.0f);
  EXPECT_FALSE(state::FadeManager::isInTransition);
  EXPECT_EQ(alpha(), 0);
  EXPECT_LT(state::FadeManager::transition, 0.0f);  // keeps its value past the end
}

TEST_F(FadeTest, AFastLoadWaitsForOpaqueBlack) {
  game.start("A");
  auto d = game.driver();
  d.advance(1.1);
  state::FadeManager::LoadScene("B");
  EXPECT_EQ(overlay()->scale.x, 1000);
  // The load is ready at once; the switch waits for the 0.5 s fade.
  long frames = 0;
  // The limit of 100 frames makes a switch that never comes fail instead of hang.
  while (game.app->scene()->name() == "A" && frames < 100) {
    game.app->frame();
    ++frames;
  }
  // The switch comes on the frame the fade to black ends: 0.5 s at 1/60.
  EXPECT_EQ(game.app->scene()->name(), "B");
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  EXPECT_EQ(overlay()->scale.x, 3000);  // the new scene's own overlay
}

TEST_F(FadeTest, ASlowLoadHoldsTheSwitchUntilNinetyPercent) {
  game.start("A");
  auto d = game.driver();
  d.advance(1.1);
  game.app->scenes().set_min_load_time(2.0);
  state::FadeManager::LoadScene("B");
  // The fade has ended in opaque black, but 1.5 s of the 2 s minimum load is too early to switch;
  // 2.1 s is enough.
  d.advance(1.5);
  EXPECT_EQ(game.app->scene()->name(), "A");
  EXPECT_FALSE(state::FadeManager::isInTransition);
  EXPECT_EQ(alpha(), 255);
  d.advance(0.6);
  EXPECT_EQ(game.app->scene()->name(), "B");
}

TEST_F(FadeTest, ASecondChangeWhileOneIsUnderWayIsIgnoredAndLogged) {
  game.start("A");
  auto d = game.driver();
  d.advance(1.1);
  state::FadeManager::LoadScene("B");
  state::FadeManager::LoadScene("A");
  EXPECT_TRUE(d.expect_log("LoadScene A ignored: a scene change is under way"));
  d.advance(1.0);
  EXPECT_EQ(game.app->scene()->name(), "B");
  // The new scene takes changes again.
  state::FadeManager::LoadScene("A");
  // B's own opening fade is still running here, and the change is accepted all the same.
  d.advance(1.0);
  EXPECT_EQ(game.app->scene()->name(), "A");
}

}  // namespace
