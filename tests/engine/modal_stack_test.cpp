// The modal stack's own rules, on a small tree: which layer is on top after pushes, pops and
// hides, what the top offers (and so what the focus goes through, in reading order), and
// what the back key does (presses the top's cancel, is ignored by a top without one, or is
// left to the screen).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/focus.h"
#include "engine/input.h"
#include "engine/modal_stack.h"
#include "engine/object.h"

namespace {

using engine::Modal;
using engine::ModalStack;
using engine::Object;

// Two page buttons and a banner along the bottom edge; two dialogs (closed) and an ad
// (closed) with their buttons.
struct World {
  std::unique_ptr<Object> root = std::make_unique<Object>("root");
  ModalStack stack;
  std::vector<std::string> pressed;

  World() {
    root->size = {1440, 2560};
    stack.set_scene_root(root.get());
    stack.offer_always("banner");
    button(*root, "page_a", {-300, 900});
    button(*root, "page_b", {300, 900});
    button(*root, "banner", {0, -1200}, {1440, 100});
    Object& d1 = box(*root, "d1", {0, 200}, {900, 700});
    button(d1, "d1_yes", {0, 150});
    button(d1, "d1_no", {0, -150});
    Object& d2 = box(*root, "d2", {0, -600}, {900, 400});
    button(d2, "d2_ok", {0, 0});
    Object& ad = box(*root, "ad", {0, 0}, {1440, 2560});
    button(ad, "ad_close", {500, 1100});
  }
  Object& box(Object& parent, const char* name, engine::Vec2 at, engine::Vec2 size) {
    auto o = std::make_unique<Object>(name);
    o->position = {at.x, at.y, 0};
    o->size = size;
    o->set_scale(0);  // closed until a case opens it
    return parent.add_child(std::move(o));
  }
  void button(Object& parent, const char* name, engine::Vec2 at, engine::Vec2 size = {300, 150}) {
    auto o = std::make_unique<Object>(name);
    o->position = {at.x, at.y, 0};
    o->size = size;
    o->button.emplace();
    o->button->AddListener([this, n = std::string(name)] { pressed.push_back(n); });
    parent.add_child(std::move(o));
  }
  Object* get(const char* name) { return root->find(name); }
  void open(const char* name) { get(name)->set_scale(1); }
  Modal dialog(const char* name, std::vector<std::string> cancel = {}) {
    return {.name = name, .root = get(name), .cancel = std::move(cancel)};
  }
  // "d1" (cancel "d1_no") and "d2" over it (no cancel), both open.
  void two_dialogs() {
    stack.push(dialog("d1", {"d1_no"}));
    stack.push(dialog("d2"));
    open("d1");
    open("d2");
  }
  Modal ad() {
    return {.name = "ad", .root = get("ad"), .cancel = {"ad_close"}, .full_screen = true};
  }
  std::vector<std::string> focus_order() {
    std::vector<std::string> names;
    for (Object* o : engine::focus_candidates(*root, &stack)) names.push_back(o->name);
    return names;
  }
};

struct Case {
  const char* what;
  std::function<void(World&)> setup;
  const char* top;
  std::vector<std::string> focus;  // what the top offers, in reading order
  const char* back_presses;        // "" when the back key presses nothing
  bool back_to_screen;             // the key is still down for the screen
};

TEST(ModalStackTest, TopOffersAndBackKeyFollowTheStack) {
  const std::vector<Case> cases = {
      {"nothing pushed: the screen's own layer, back key the screen's",
       [](World&) {},
       "screen",
       {"page_a", "page_b", "banner"},
       "",
       true},
      {"a base layer offers its buttons, back presses its cancel",
       [](World& w) {
         w.stack.set_base(
             {.name = "page", .buttons = std::set<std::string>{"page_b"}, .cancel = {"page_b"}});
       },
       "page",
       {"page_b", "banner"},
       "page_b",
       false},
      {"a base layer that offers nothing and has no cancel ignores the back key",
       [](World& w) { w.stack.set_base({.name = "saving", .buttons = std::set<std::string>{}}); },
       "saving",
       {"banner"},
       "",
       false},
      {"a dialog pushed and shown takes input, focus and the back key",
       [](World& w) {
         w.stack.push(w.dialog("d1", {"d1_no"}));
         w.open("d1");
       },
       "d1",
       {"d1_yes", "d1_no", "banner"},
       "d1_no",
       false},
      {"a dialog pushed but not shown is not open",
       [](World& w) { w.stack.push(w.dialog("d1", {"d1_no"})); },
       "screen",
       {"page_a", "page_b", "banner"},
       "",
       true},
      {"the last pushed is on top; without a cancel it ignores the back key",
       [](World& w) { w.two_dialogs(); },
       "d2",
       {"d2_ok", "banner"},
       "",
       false},
      {"popping the top gives everything back to the one below",
       [](World& w) {
         w.two_dialogs();
         w.stack.pop("d2");
       },
       "d1",
       {"d1_yes", "d1_no", "banner"},
       "d1_no",
       false},
      {"a top that hides itself closes",
       [](World& w) {
         w.two_dialogs();
         w.get("d2")->set_scale(0);
       },
       "d1",
       {"d1_yes", "d1_no", "banner"},
       "d1_no",
       false},
      {"pushing a layer again brings it back on top",
       [](World& w) {
         w.stack.push(w.dialog("d1", {"d1_no"}));
         w.stack.push(w.dialog("d2"));
         w.stack.push(w.dialog("d1", {"d1_yes"}));
         w.open("d1");
         w.open("d2");
       },
       "d1",
       {"d1_yes", "d1_no", "banner"},
       "d1_yes",
       false},
      {"an ad stays over a dialog that opens after it, with nothing beside it",
       [](World& w) {
         w.stack.push(w.ad());
         w.open("ad");
         w.stack.push(w.dialog("d1", {"d1_no"}));
         w.open("d1");
       },
       "ad",
       {"ad_close"},
       "ad_close",
       false},
      {"the cancel not shown: the back key does nothing",
       [](World& w) {
         w.stack.push(w.dialog("d1", {"d1_no"}));
         w.open("d1");
         w.get("d1_no")->set_scale(0);
       },
       "d1",
       {"d1_yes", "banner"},
       "",
       false},
      {"the first cancel shown is pressed",
       [](World& w) {
         w.stack.push(w.dialog("d1", {"d1_no", "d1_yes"}));
         w.open("d1");
         w.get("d1_no")->set_scale(0);
       },
       "d1",
       {"d1_yes", "banner"},
       "d1_yes",
       false},
      {"a scene change under way takes everything",
       [](World& w) {
         w.stack.push(w.dialog("d1", {"d1_no"}));
         w.open("d1");
         w.stack.set_scene_change(true);
       },
       "d1",
       {},
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    c.setup(w);
    EXPECT_EQ(w.stack.top().name, c.top);
    EXPECT_EQ(w.focus_order(), c.focus);

    engine::Input input;
    input.queue_key("escape");
    input.apply(*w.root, &w.stack);
    EXPECT_EQ(w.pressed, std::string(c.back_presses).empty()
                             ? std::vector<std::string>{}
                             : std::vector<std::string>{c.back_presses});
    EXPECT_EQ(input.key_down("escape"), c.back_to_screen);
  }
}

// Tab goes round the top layer's buttons only, and the focus comes back to where it was
// once the layer closes.
TEST(ModalStackTest, TheFocusStaysInsideTheTopAndComesBack) {
  World w;
  engine::Focus focus;
  bool used = false;
  auto key = [&](const char* k) { focus.key(k, *w.root, &w.stack, false, &used); };
  auto focused = [&] {
    Object* o = focus.current(*w.root, &w.stack);
    return o ? o->name : std::string("(none)");
  };
  key("tab");  // shows the ring on the first
  key("tab");
  EXPECT_EQ(focused(), "page_b");

  w.stack.push(w.dialog("d1", {"d1_no"}));
  w.open("d1");
  EXPECT_EQ(focused(), "d1_yes");
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    key("tab");
    seen.push_back(focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"d1_no", "banner", "d1_yes", "d1_no"}));

  w.get("d1")->set_scale(0);
  EXPECT_EQ(focused(), "page_b");
}

}  // namespace

namespace {

// The back key in the frame of a click waits for the next frame, as a second click would:
// the cancel meets what the click changed, and the screen never sees the key.
TEST(ModalStackTest, TheBackKeyAfterAClickInOneFrameActsInTheNext) {
  World w;
  w.stack.push(w.dialog("d1", {"d1_no"}));
  w.open("d1");
  engine::Input input;
  input.queue_click(w.get("d1_yes")->world_rect().centre());
  input.queue_key("escape");
  input.apply(*w.root, &w.stack);
  EXPECT_EQ(w.pressed, (std::vector<std::string>{"d1_yes"}));
  EXPECT_FALSE(input.key_down("escape"));
  EXPECT_FALSE(input.key_held("escape"));
  input.apply(*w.root, &w.stack);
  EXPECT_EQ(w.pressed, (std::vector<std::string>{"d1_yes", "d1_no"}));
}

}  // namespace
