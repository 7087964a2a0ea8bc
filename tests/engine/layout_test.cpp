/*
 * Parses small JSON layouts from strings and checks the object tree, the error messages and the
 * copying of subtrees. Each test builds its own registry, which decides the behaviour and
 * component names the parser accepts. No app or scene file is needed, since the parser takes the
 * text, a file name for its messages and a scene name.
 */
#include <gtest/gtest.h>

#include "engine/layout.h"
#include "harness.h"

namespace {

// An empty behaviour, so a layout can name one that does nothing.
struct Nothing : engine::Behaviour {};

engine::Registry registry() {
  engine::Registry r;
  app::register_game(r);
  r.add_behaviour<Nothing>("Nothing");
  return r;
}

TEST(Layout, BuildsTheTreeWithComponents) {
  auto reg = registry();
  auto data = engine::parse_layout(R"({"behaviours": ["Nothing"], "objects": [
      {"name": "panel", "position": [10, 20], "scale": 0, "size": [300, 200],
       "image": {"color": "#102030FF"},
       "children": [{"name": "Text", "text": {"text": "Hi\nthere", "align": "left", "size": 40}},
                    {"name": "ok", "button": {}, "components": ["OnClick"]}]}]})",
                                   "x.json", "X", reg);
  ASSERT_EQ(data.behaviours, std::vector<std::string>{"Nothing"});
  engine::Object* panel = data.root->find("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->position.x, 10);
  EXPECT_FALSE(panel->self_visible());
  // The colour digits are read in the order red, green, blue, alpha.
  EXPECT_EQ(panel->image->color, (engine::Color{0x10, 0x20, 0x30, 0xFF}));
  ASSERT_NE(panel->label(), nullptr);
  EXPECT_EQ(panel->label()->text, "Hi\nthere");
  // Being clickable does not depend on being visible: ok has a handler component, but its parent's
  // scale of 0 hides it.
  EXPECT_TRUE(panel->child("ok")->clickable());
  EXPECT_FALSE(panel->child("ok")->visible());
}

TEST(Layout, BadInputFailsNamingFileAndObject) {
  auto reg = registry();
  struct Case {
    const char* json;
    const char* message;
  };
  // The object is named by its path from the top, with ? where the name itself is missing, as in
  // p/?.
  const Case cases[] = {
      {R"({"behaviours": ["Ghost"]})", "bad.json: unknown behaviour 'Ghost'"},
      {R"({"objects": [{"name": "a", "components": ["Magic"]}]})",
       "bad.json: object 'a': unknown component type 'Magic'"},
      {R"({"objects": [{"name": "a", "size": [1, 2], "size": [3, 4]}]})",
       "bad.json: object 'a': duplicate field 'size'"},
      {R"({"objects": [{"name": "p", "children": [{"position": [0, 0]}]}]})",
       "bad.json: object 'p/?': missing required field 'name'"},
      {R"({"objects": [{"name": "a", "colour": "#FFFFFFFF"}]})", "bad.json: object 'a': unknown field 'colour'"},
      {R"({"objects": [{"name": "a", "image": {"color": "#GG0000"}}]})", "bad.json: object 'a': bad colour #GG0000"},
      {R"({"objects": [{"name": "a", "size": "big"}]})", "bad.json: object 'a': size must be [x, y]"},
      {R"({"objects": [)", "bad.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    try {
      engine::parse_layout(c.json, "bad.json", "Bad", reg);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const engine::LayoutError& e) {
      // Searching backwards from position 0 can match only at the start, so this compares a prefix
      // and leaves any further parser detail free.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(Layout, CloneCopiesTheSubtreeAndHandlers) {
  auto reg = registry();
  auto data = engine::parse_layout(
      R"({"objects": [{"name": "swatch", "image": {}, "children": [{"name": "Text", "text": {"text": "x"}}]}]})",
      "c.json", "C", reg);
  engine::Object* s = data.root->find("swatch");
  int clicks = 0;
  s->button = engine::Button{};
  // Added before cloning, so the copy gets it too; running the copy's handler raises this same
  // counter to 1.
  s->button->AddListener([&] { ++clicks; });
  auto copy = s->clone();
  copy->child("Text")->text->text = "y";
  copy->button->handlers.front()();
  EXPECT_EQ(clicks, 1);
  // The copy's label was changed to y, so x here shows that the children are copied, not shared.
  EXPECT_EQ(s->child("Text")->text->text, "x");
}

}  // namespace
