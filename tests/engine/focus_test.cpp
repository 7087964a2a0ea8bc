// Keyboard focus over a scene's clickable objects: hidden until the first key, reading
// order for Tab, the nearest object for the arrows, Enter and Space as clicks, nothing
// covered or not offered ever focused, a pointer hides the ring.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/focus.h"
#include "engine/input.h"
#include "engine/modal_stack.h"
#include "engine/scene.h"
#include "harness.h"

namespace {

// A title button, a keyboard of two rows of three keys (the second row a little lower on
// its right, as a hand-made layout is), "go_button" below, and a dialog that is closed.
const char* kExtra = R"(,
  {"name": "title", "position": [0, 900], "size": [800, 200], "image": {}, "components": ["OnClick"]},
  {"name": "k1", "position": [-300, 500], "size": [200, 200], "image": {}, "components": ["OnClick"]},
  {"name": "k2", "position": [0, 500], "size": [200, 200], "image": {}, "components": ["OnClick"]},
  {"name": "k3", "position": [300, 500], "size": [200, 200], "image": {}, "components": ["OnClick"]},
  {"name": "k4", "position": [-300, 250], "size": [200, 200], "image": {}, "components": ["OnClick"]},
  {"name": "k5", "position": [0, 250], "size": [200, 200], "image": {}, "components": ["OnClick"]},
  {"name": "k6", "position": [300, 230], "size": [200, 200], "image": {}, "components": ["OnClick"]},
  {"name": "gone", "position": [0, -900], "scale": 0, "size": [200, 200], "image": {}, "components": ["OnClick"]},
  {"name": "box", "position": [0, -600], "size": [600, 150], "image": {}, "input_field": {},
   "children": [{"name": "Text", "size": [600, 150], "text": {"text": ""}},
                {"name": "Placeholder", "size": [600, 150], "text": {"text": "E-mail"}}]},
  {"name": "dialog", "scale": 0, "size": [1440, 2560], "image": {"color": "#000000C8"},
   "children": [
     {"name": "yes", "position": [0, 100], "size": [500, 160], "image": {}, "components": ["OnClick"]},
     {"name": "no", "position": [0, -150], "size": [500, 160], "image": {}, "components": ["OnClick"]}]})";

class FocusTest : public ::testing::Test {
 protected:
  test::Game game;
  void SetUp() override {
    game.write("A", test::scene_json(R"("FadeManager")", kExtra));
    game.start("A");
    game.driver().advance(1.1);  // the opening fade is over
    state::Exchange::button_clicked = "";
  }
  engine::Scene& scene() { return *game.app->scene(); }
  engine::Focus& focus() { return game.app->input().keyboard_focus(); }
  std::string focused() {
    engine::Object* o = focus().current(scene().root(), &scene().modals());
    return o ? o->name : "(none)";
  }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (engine::Object* o : engine::focus_candidates(scene().root(), &scene().modals()))
      names.push_back(o->name);
    return names;
  }
};

TEST_F(FocusTest, TheRingAppearsWithTheFirstKeyWhichNeitherMovesNorPresses) {
  auto d = game.driver();
  EXPECT_FALSE(focus().shown());
  EXPECT_FALSE(d.expect_focus("title"));
  for (const char* k : {"enter", "down"}) {
    SCOPED_TRACE(k);
    focus().hide();
    d.key(k);
    EXPECT_TRUE(d.expect_focus("title"));
    EXPECT_EQ(state::Exchange::button_clicked, "");
  }
}

TEST_F(FocusTest, TabFollowsReadingOrderAndWraps) {
  // Hidden ("gone") and sizeless objects are not in it; the slightly lower k6 reads in its row.
  const std::vector<std::string> want{"title", "k1", "k2",        "k3", "k4",
                                      "k5",    "k6", "go_button", "box"};
  EXPECT_EQ(order(), want);
  auto d = game.driver();
  d.key("tab");  // shows the ring
  for (std::size_t i = 1; i <= want.size(); ++i) {
    d.key("tab");
    EXPECT_TRUE(d.expect_focus(want[i % want.size()])) << i;
  }
  d.key("backtab");
  EXPECT_TRUE(d.expect_focus("box"));
  d.key("backtab");
  EXPECT_TRUE(d.expect_focus("go_button"));
}

TEST_F(FocusTest, ArrowsGoToTheNearestObjectThatWay) {
  struct Case {
    const char* from;
    const char* key;
    const char* to;
  };
  const Case cases[] = {
      {"title", "down", "k2"},  // straight below wins over the nearer corners
      {"k2", "down", "k5"},        {"k5", "up", "k2"},
      {"k3", "down", "k6"},        {"k4", "right", "k5"},
      {"k5", "right", "k6"},       {"k6", "left", "k5"},
      {"k3", "right", "k4"},  // a row's end goes on in reading order
      {"k4", "left", "k3"},        {"k1", "up", "title"},
      {"title", "up", "title"},  // nothing above
      {"k5", "down", "go_button"}, {"go_button", "down", "box"},
  };
  auto d = game.driver();
  d.key("tab");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.key);
    focus().focus_on(scene().find(c.from));
    d.key(c.key);
    EXPECT_TRUE(d.expect_focus(c.to));
  }
}

TEST_F(FocusTest, EnterAndSpacePressThroughTheClickPath) {
  auto d = game.driver();
  d.key("tab");
  for (const char* k : {"enter", "space"}) {
    SCOPED_TRACE(k);
    state::Exchange::button_clicked = "";
    engine::LogSinks::clear();
    focus().focus_on(scene().find("k3"));
    d.key(k);
    EXPECT_EQ(state::Exchange::button_clicked, "k3");
    EXPECT_TRUE(d.expect_log("k3"));              // OnClick's own line: the handler a tap runs
    EXPECT_FALSE(game.app->input().key_down(k));  // the screen does not see it as well
  }
}

TEST_F(FocusTest, SpaceAndEnterInATextBoxAreTyping) {
  auto d = game.driver();
  ASSERT_TRUE(d.tap("box"));
  game.app->input().queue_key("space");
  game.app->input().queue_text(" ");
  d.frames(1);
  EXPECT_EQ(state::Exchange::button_clicked, "");  // k1 was not pressed
  EXPECT_TRUE(game.app->input().key_down("space"));
  EXPECT_EQ(scene().find("box")->input_field->text, " ");
}

// One focus: the ring starts on the box being typed in, typing follows the ring onto a
// box, and a box the ring has left no longer takes the keys.
TEST_F(FocusTest, TheRingAndTheTextBoxShareOneFocus) {
  auto d = game.driver();
  auto& in = game.app->input();
  ASSERT_TRUE(d.tap("box"));
  d.key("tab");
  EXPECT_TRUE(d.expect_focus("box"));
  EXPECT_EQ(in.focused(), scene().find("box"));
  d.key("tab");  // on to the next, wrapping to the top
  EXPECT_TRUE(d.expect_focus("title"));
  EXPECT_EQ(in.focused(), nullptr);
  d.key("space");
  EXPECT_EQ(state::Exchange::button_clicked, "title");
  d.key("backtab");
  EXPECT_TRUE(d.expect_focus("box"));
  EXPECT_EQ(in.focused(), scene().find("box"));
  in.queue_text("a");
  d.frames(1);
  EXPECT_EQ(scene().find("box")->input_field->text, "a");
}

TEST_F(FocusTest, APointerPressOrMoveHidesTheRing) {
  auto d = game.driver();
  d.key("tab");
  ASSERT_TRUE(focus().shown());
  ASSERT_NE(focus().ring(scene().root(), &scene().modals()), nullptr);
  ASSERT_TRUE(d.tap("k1"));
  EXPECT_FALSE(focus().shown());
  EXPECT_EQ(focus().ring(scene().root(), &scene().modals()), nullptr);
  d.key("tab");
  EXPECT_TRUE(focus().shown());
  game.app->input().queue_pointer_moved();
  d.frames(1);
  EXPECT_FALSE(focus().shown());
}

TEST_F(FocusTest, TheRingFollowsTheFocusedObjectsEdgeInALightAndADarkBand) {
  auto d = game.driver();
  d.key("tab");
  engine::Object* ring = focus().ring(scene().root(), &scene().modals());
  ASSERT_NE(ring, nullptr);
  engine::Rect t = scene().find("title")->world_rect();
  const engine::Rect outer = t;
  // Around its edge, never over its middle (where a label is), and not far out.
  t.left += 20;
  t.right -= 20;
  t.bottom += 20;
  t.top -= 20;
  bool light = false, dark = false;
  ASSERT_FALSE(ring->children().empty());
  for (const auto& band : ring->children()) {
    // A band covers only its width along the inside of its rectangle, round the corners.
    const engine::Rect r = band->world_rect();
    const float w = band->image->border;
    ASSERT_GT(w, 0);
    EXPECT_GT(band->image->corner, 0);
    EXPECT_LE(r.left + w, t.left);
    EXPECT_GE(r.right - w, t.right);
    EXPECT_LE(r.bottom + w, t.bottom);
    EXPECT_GE(r.top - w, t.top);
    EXPECT_GE(r.left, outer.left - 20);
    EXPECT_LE(r.right, outer.right + 20);
    EXPECT_GE(r.bottom, outer.bottom - 20);
    EXPECT_LE(r.top, outer.top + 20);
    EXPECT_FALSE(band->image->raycast);
    const auto& c = band->image->color;
    light = light || (c.r + c.g + c.b > 600);
    dark = dark || (c.r + c.g + c.b < 150);
  }
  EXPECT_TRUE(light);
  EXPECT_TRUE(dark);
}

TEST_F(FocusTest, AnOpenDialogHasTheFocusAndGivesItBackWhenClosed) {
  auto d = game.driver();
  d.key("tab");
  focus().focus_on(scene().find("k6"));
  d.key("tab");
  ASSERT_TRUE(d.expect_focus("go_button"));
  scene().find("dialog")->set_scale(1);
  d.frames(1);
  // The backdrop covers the screen: only the dialog's own buttons can be reached.
  EXPECT_EQ(order(), (std::vector<std::string>{"yes", "no"}));
  EXPECT_TRUE(d.expect_focus("yes"));
  d.key("down");
  EXPECT_TRUE(d.expect_focus("no"));
  d.key("tab");
  EXPECT_TRUE(d.expect_focus("yes"));
  scene().find("dialog")->set_scale(0);
  d.frames(1);
  EXPECT_TRUE(d.expect_focus("go_button"));
}

TEST_F(FocusTest, OnlyWhatTheInputModeOffersTakesTheFocus) {
  engine::ModalStack& modes = scene().modals();
  modes.set_base({.name = "dialog", .buttons = std::set<std::string>{"k2", "go_button"}});
  EXPECT_EQ(order(), (std::vector<std::string>{"k2", "go_button"}));
  modes.set_scene_change(true);
  EXPECT_TRUE(order().empty());
  auto d = game.driver();
  d.key("tab");
  EXPECT_FALSE(focus().shown());
}

TEST_F(FocusTest, AClaimedArrowStaysTheScreensWhileHiddenAndAtTheEdge) {
  engine::ModalStack& modes = scene().modals();
  modes.claim_key("right");
  auto& in = game.app->input();
  auto d = game.driver();
  in.queue_key("right");
  d.frames(1);
  EXPECT_TRUE(in.key_down("right"));  // the ring stays hidden, the screen turns its page
  EXPECT_FALSE(focus().shown());
  d.key("tab");
  focus().focus_on(scene().find("k2"));
  in.queue_key("right");
  d.frames(1);
  EXPECT_FALSE(in.key_down("right"));
  EXPECT_TRUE(d.expect_focus("k3"));
  in.queue_key("right");
  d.frames(1);
  EXPECT_TRUE(in.key_down("right"));  // nothing further right: the screen's again
  EXPECT_TRUE(d.expect_focus("k3"));
}

TEST_F(FocusTest, ASceneChangeForgetsTheFocus) {
  auto d = game.driver();
  d.key("tab");
  ASSERT_TRUE(focus().shown());
  game.app->input().scene_changed();
  EXPECT_FALSE(focus().shown());
}

}  // namespace

namespace {

// A dialog that pushed itself takes the input and the focus; the back key's target is the
// cancel it declared; hiding it gives both back to the layer below.
TEST_F(FocusTest, AModalLayerTakesInputFocusAndTheBackKey) {
  engine::ModalStack& modes = scene().modals();
  engine::Object* dialog = scene().find("dialog");
  EXPECT_EQ(modes.back_target(), nullptr);
  modes.push({.name = "dialog", .root = dialog, .cancel = {"no"}});
  EXPECT_FALSE(modes.covered());  // pushed, but not shown yet: not open
  dialog->set_scale(1);
  EXPECT_EQ(modes.top().root, dialog);
  EXPECT_EQ(modes.back_target(), scene().find("no"));
  EXPECT_FALSE(modes.offers(*scene().find("k1")));
  EXPECT_TRUE(modes.offers(*scene().find("yes")));
  EXPECT_EQ(order(), (std::vector<std::string>{"yes", "no"}));

  // A layer over it without a cancel: the back key has nothing to press.
  engine::Object* k2 = scene().find("k2");
  modes.push({.name = "k2", .root = k2});
  EXPECT_EQ(modes.top().root, k2);
  EXPECT_EQ(modes.back_target(), nullptr);
  EXPECT_FALSE(modes.offers(*scene().find("yes")));
  modes.pop("k2");
  EXPECT_EQ(modes.back_target(), scene().find("no"));

  dialog->set_scale(0);  // closed by hiding itself
  EXPECT_FALSE(modes.covered());
  EXPECT_EQ(modes.back_target(), nullptr);
  EXPECT_TRUE(modes.offers(*scene().find("k1")));
}

}  // namespace
