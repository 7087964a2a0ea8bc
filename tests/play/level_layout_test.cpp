// The shipped "Level" layout holds every object the level controller and the data sync look
// up, with the children and components they expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/scene_registry.h"
#include "engine/font_chain.h"
#include "engine/layout.h"
#include "engine/paths.h"
#include "engine/registry.h"

namespace {

class LevelLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    app::register_game(registry);
    data = engine::load_layout(engine::Paths::content_dir() / "scenes" / "Level.json", "Level",
                               registry);
  }
  engine::Object* find(const std::string& name) { return data.root->find(name); }

  engine::Registry registry;
  engine::SceneData data;
};

TEST_F(LevelLayout, NamesTheControllersLookUp) {
  for (const char* b : {"FadeManager", "Game", "JsonHandler"})
    EXPECT_NE(std::find(data.behaviours.begin(), data.behaviours.end(), b), data.behaviours.end())
        << b;

  struct Expected {
    std::string name;
    std::vector<std::string> children;
    bool button = false;  // takes click handlers
    bool hidden = false;  // scale 0 when the scene opens
  };
  std::vector<Expected> objects = {
      {"background2", {}},
      {"canvas_container", {"level", "loading"}},
      {"loading", {"loading_text", "loading_progress"}, false, true},
      {"proceed_button", {"text"}, true, true},
      {"message_completed", {}},
      {"coins_container", {"total_coins"}},
      {"help1", {"Image"}, true},
      {"help2", {"Image"}, true},
      {"help3", {}, true},
      {"dialog", {}, false, true},
      {"dialog_message", {}},
      {"dialog_progress", {}, false, true},
      {"apply_help", {"coins", "coin_image"}, true},
      {"no_help", {"no_message"}, true},
      {"video", {}, true},
      {"video_dialog", {}, false, true},
      {"video_message", {}},
      {"see_video", {}, true},
      {"no_video", {"no_video_message"}, true},
      {"audio", {"Image"}, true},
      {"logo", {}},
      {"title", {}},
      {"del", {"Text"}, true},
      {"background_", {"level_complete"}, false, true},
      {"logo_completed", {}},
      {"level_completed", {}},
      {"money_completed", {}},
      {"video_extra", {}, true},
      {"close_level", {}, true},
  };
  for (char c = 'a'; c <= 'z'; ++c) objects.push_back({std::string(1, c), {"Text"}, true});
  for (int s = 1; s <= 30; ++s) objects.push_back({"sol" + std::to_string(s), {"Text"}, true});

  for (const Expected& e : objects) {
    SCOPED_TRACE(e.name);
    engine::Object* o = find(e.name);
    ASSERT_TRUE(o);
    for (const auto& c : e.children) EXPECT_TRUE(o->child(c)) << "child " << c;
    EXPECT_EQ(o->button.has_value(), e.button);
    EXPECT_EQ(!o->self_visible(), e.hidden);
  }
  for (const char* sound :
       {"Main Camera", "click_effect", "wrong_answer_effect", "correct_answer_effect"}) {
    ASSERT_TRUE(find(sound)) << sound;
    EXPECT_TRUE(find(sound)->audio.has_value()) << sound;
  }
  // The back button goes through the mailbox, not through handlers.
  engine::Object* back = find("back_levels");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->clickable());
  EXPECT_FALSE(back->button.has_value());
  EXPECT_FLOAT_EQ(back->scale.x, 0.2f);
  ASSERT_TRUE(find("scene_transition"));
  EXPECT_TRUE(find("scene_transition")->sprite_renderer.has_value());
}

// Key labels are the same in every language: the letters, and the usual backspace symbol
// (not the English "DEL"), which the game's fonts draw.
TEST_F(LevelLayout, KeyLabelsSpeakNoLanguage) {
  for (char c = 'a'; c <= 'z'; ++c)
    EXPECT_EQ(find(std::string(1, c))->child("Text")->text->text,
              std::string(1, static_cast<char>(c - 'a' + 'A')));
  EXPECT_EQ(find("del")->child("Text")->text->text, "\u232B");  // ⌫
  EXPECT_TRUE(engine::FontChain().covers(U'\u232B'));
}

TEST_F(LevelLayout, BoxesShareOneParentAsWideAsARow) {
  engine::Object* parent = find("sol1")->parent();
  EXPECT_FLOAT_EQ(parent->size.x, 1405);
  for (int s = 1; s <= 30; ++s) EXPECT_EQ(find("sol" + std::to_string(s))->parent(), parent) << s;
  // Nothing the player must see or tap hides behind the crest, the boxes or the keyboard.
  const engine::Rect logo = find("logo")->world_rect();
  const engine::Rect boxes = parent->world_rect();
  EXPECT_GT(logo.bottom, boxes.top);
  EXPECT_GT(boxes.bottom, find("q")->world_rect().top);
}

}  // namespace
