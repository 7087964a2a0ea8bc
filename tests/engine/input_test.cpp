#include <gtest/gtest.h>

#include "engine/input.h"
#include "harness.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  test::Game game;
  void SetUp() override {
    game.write("A", test::scene_json(R"("FadeManager")", R"(,
      {"name": "under", "position": [0, 400], "size": [400, 200], "image": {}, "components": ["OnClick"]},
      {"name": "cover", "position": [0, 400], "size": [600, 300], "image": {"color": "#00000080"}},
      {"name": "hidden", "position": [0, 800], "scale": 0, "size": [400, 200], "components": ["OnClick"]},
      {"name": "zero", "position": [0, -800], "size": [0, 0], "image": {}, "components": ["OnClick"]})"));
    game.start("A");
    game.driver().advance(1.1);  // the opening fade is over
  }
};

TEST_F(InputTest, OnClickStoresTheNameAndLogsIt) {
  auto d = game.driver();
  ASSERT_TRUE(d.tap("go_button"));
  EXPECT_EQ(state::Exchange::button_clicked, "go_button");
  EXPECT_TRUE(d.expect_log("go_button"));
}

TEST_F(InputTest, TwoPressesInOneFrameLeaveTheSecondName) {
  auto& in = game.app->input();
  in.queue_click(game.app->scene()->find("go_button")->world_rect().centre());
  state::Exchange::button_clicked = "";
  // A click on the label reaches its button: the label takes no clicks itself.
  in.queue_click({150, -300});
  in.queue_click(game.app->scene()->find("go_button")->world_rect().centre());
  game.app->frame();
  EXPECT_EQ(state::Exchange::button_clicked, "go_button");
}

TEST_F(InputTest, HiddenCoveredAndSizelessObjectsTakeNoTap) {
  auto d = game.driver();
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"hidden", "hidden is hidden"}, Case{"under", "under is covered by cover"},
                        Case{"zero", "zero has no size"}, Case{"nothing", "no object named nothing"}}) {
    auto r = d.tap(c.name);
    EXPECT_FALSE(r) << c.name;
    EXPECT_EQ(r.message, c.why);
  }
  EXPECT_EQ(state::Exchange::button_clicked, "");
}

TEST_F(InputTest, ButtonHandlersMayReplaceThemselves) {
  engine::Object* b = game.app->scene()->find("go_button");
  int first = 0, second = 0;
  b->button = engine::Button{};
  b->button->AddListener([&] {
    ++first;
    b->button->RemoveAllListeners();
    b->button->AddListener([&] { ++second; });
  });
  auto d = game.driver();
  ASSERT_TRUE(d.tap("go_button"));
  ASSERT_TRUE(d.tap("go_button"));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(InputTest, KeysAreDownForOneFrame) {
  auto& in = game.app->input();
  in.queue_key("a");
  game.app->frame();
  EXPECT_TRUE(in.key_down("a"));
  EXPECT_TRUE(in.key_held("a"));
  game.app->frame();
  EXPECT_FALSE(in.key_down("a"));
  in.queue_key_up("a");
  game.app->frame();
  EXPECT_FALSE(in.key_held("a"));
}

}  // namespace
