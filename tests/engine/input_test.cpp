#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/input.h"
#include "engine/modal_stack.h"
#include "engine/scene.h"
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
  for (const Case& c :
       {Case{"hidden", "hidden is hidden"}, Case{"under", "under is covered by cover"},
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

// A button acts on release inside it, as desktop and mobile toolkits do; while held it shows
// pressed at 0.95 of its own scale, and gets exactly its scale back.
TEST_F(InputTest, AButtonActsOnReleaseInsideWithAPressedLookWhileHeld) {
  auto& in = game.app->input();
  engine::Object* b = game.app->scene()->find("go_button");
  b->scale = {0.63f, 0.63f, 1};
  const engine::Vec3 rest = b->scale;
  const engine::Vec2 centre = b->world_rect().centre();
  struct Case {
    engine::Vec2 release_at;
    const char* clicked;
  };
  for (const Case& c : {Case{centre, "go_button"}, Case{{centre.x, centre.y + 900}, ""}}) {
    state::Exchange::button_clicked = "";
    in.queue_press(centre);
    game.app->frame();
    EXPECT_EQ(state::Exchange::button_clicked, "") << "acted on press";
    EXPECT_FLOAT_EQ(b->scale.x, 0.63f * 0.95f);
    EXPECT_FLOAT_EQ(b->scale.y, 0.63f * 0.95f);
    EXPECT_EQ(in.pressed(), b);
    game.app->frame();  // held over several frames
    in.queue_release(c.release_at);
    game.app->frame();
    EXPECT_EQ(state::Exchange::button_clicked, c.clicked);
    EXPECT_EQ(b->scale, rest);
    EXPECT_EQ(in.pressed(), nullptr);
  }
  // Hidden while held: it stays hidden and takes no click.
  in.queue_press(centre);
  game.app->frame();
  b->set_scale(0);
  state::Exchange::button_clicked = "";
  in.queue_release(centre);
  game.app->frame();
  EXPECT_EQ(b->scale, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(state::Exchange::button_clicked, "");
}

// Each press meets the state the one before it left: one click a frame.
TEST_F(InputTest, TwoTapsInOneFrameAreDeliveredOneAFrame) {
  auto& in = game.app->input();
  engine::Object* go = game.app->scene()->find("go_button");
  int clicks = 0;
  go->button = engine::Button{};
  go->button->AddListener([&] { ++clicks; });
  in.queue_click(go->world_rect().centre());
  in.queue_click(go->world_rect().centre());
  game.app->frame();
  EXPECT_EQ(clicks, 1);
  game.app->frame();
  EXPECT_EQ(clicks, 2);
}

// What the scene's mode does not offer takes no press; a scene change takes nothing at all.
TEST_F(InputTest, TheSceneModeDecidesWhatAPressOrAKeyReaches) {
  auto& in = game.app->input();
  auto d = game.driver();
  engine::ModalStack& modes = game.app->scene()->modals();
  modes.set_base({.name = "dialog", .buttons = std::set<std::string>{"under"}});
  ASSERT_TRUE(d.tap("go_button"));  // reachable, but not offered
  EXPECT_EQ(state::Exchange::button_clicked, "");
  modes.set_base({.name = "playing"});  // no list: everything visible
  ASSERT_TRUE(d.tap("go_button"));
  EXPECT_EQ(state::Exchange::button_clicked, "go_button");

  state::Exchange::button_clicked = "";
  modes.set_scene_change(true);
  EXPECT_EQ(modes.describe(), "scene change");
  ASSERT_TRUE(d.tap("go_button"));
  in.queue_key("escape");
  game.app->frame();
  EXPECT_EQ(state::Exchange::button_clicked, "");
  EXPECT_FALSE(in.key_down("escape"));
}

// Typing into a text box: whole characters up to the box's limit (a character past U+FFFF
// counts as one), bytes that are not UTF-8 as one U+FFFD, and backspace takes one character.
class TextBoxTest : public ::testing::Test {
 protected:
  test::Game game;
  void SetUp() override {
    game.write("B", test::scene_json(R"("FadeManager")", R"(,
      {"name": "box", "position": [0, -600], "size": [600, 150], "image": {},
       "input_field": {"limit": 5},
       "children": [{"name": "Text", "size": [600, 150], "text": {"text": ""}},
                    {"name": "Placeholder", "size": [600, 150], "text": {"text": "E-mail"}}]})"));
    game.start("B");
    game.driver().advance(1.1);
  }
  engine::Object& box() { return *game.app->scene()->find("box"); }
  std::string text() { return box().input_field->text; }
  bool placeholder_shown() { return box().child("Placeholder")->scale.x != 0.0f; }
};

TEST_F(TextBoxTest, TypingKeepsWholeCharactersAndBackspaceTakesOne) {
  auto d = game.driver();
  ASSERT_TRUE(d.tap("box"));
  game.app->input().queue_text("A\xC3\xA9\xF0\x9F\x98\x80\xE2\x82xyz");
  d.frames(1);
  EXPECT_EQ(text(), "A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx");  // the limit: 5 characters
  EXPECT_EQ(box().child("Text")->text->text, text());
  EXPECT_FALSE(placeholder_shown());
  for (const char* left : {"A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD", "A\xC3\xA9\xF0\x9F\x98\x80",
                           "A\xC3\xA9", "A", ""}) {
    d.key("backspace");
    EXPECT_EQ(text(), left);
  }
  EXPECT_TRUE(placeholder_shown());
}

}  // namespace
