// The shipped layouts of "MainMenu" and "Settings" hold every object their controllers look
// up, with the children they expect, the right way of taking clicks, and the dialogs hidden.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/scene_registry.h"
#include "engine/layout.h"
#include "engine/paths.h"
#include "engine/registry.h"

namespace {

// Loads a scene's shipped layout from its JSON file, without running the scene, and compares it
// with a table of expected objects. Each test passes its scene's own rows through with_shared,
// which appends the rows common to both screens, and check_scene then looks up every row by name
// in the object tree. A row states how the object takes clicks, whether it has a text child and
// whether its own scale hides it. The scene-wide overlay and click sound are checked last, after
// all rows.
enum class Takes { Nothing, Mailbox, Handler };

struct Expected {
  const char* name;
  Takes takes;
  bool text_child;  // a child "text" with a Text
  bool hidden;      // scale 0 in the layout
};

// The ASSERT macros return from this function at the first missing object, so later rows and the
// overlay checks are then skipped, while the other scene's test still runs. A differing flag or an
// absent behaviour is only an EXPECT, and the loop goes on.
void check_scene(const std::string& scene, const std::vector<std::string>& behaviours,
                 const std::vector<Expected>& objects) {
  SCOPED_TRACE(scene);
  engine::Registry registry;
  app::register_game(registry);
  engine::SceneData data = engine::load_layout(
      engine::Paths::content_dir() / "scenes" / (scene + ".json"), scene, registry);
  // Only presence counts: the order of the behaviours is free, and extra ones in the layout pass.
  for (const std::string& b : behaviours)
    EXPECT_NE(std::find(data.behaviours.begin(), data.behaviours.end(), b), data.behaviours.end())
        << "behaviour " << b;

  for (const Expected& e : objects) {
    SCOPED_TRACE(e.name);
    engine::Object* o = data.root->find(e.name);
    ASSERT_TRUE(o);
    if (e.text_child) {
      engine::Object* t = o->child("text");
      ASSERT_TRUE(t);
      EXPECT_TRUE(t->text.has_value());
    }
    // Compares the object's own state, not that of its parents: "video_dialog" is expected hidden
    // while "see_video" is expected not to be.
    EXPECT_EQ(!o->self_visible(), e.hidden);
    // Mailbox and Handler differ by the button component: a Mailbox object must be clickable
    // without one, a Handler object must have one. Nothing makes no claim, so a clickable object
    // passes there too.
    switch (e.takes) {
      case Takes::Mailbox:
        EXPECT_TRUE(o->clickable());
        EXPECT_FALSE(o->button.has_value());
        break;
      case Takes::Handler:
        EXPECT_TRUE(o->button.has_value());
        break;
      case Takes::Nothing:
        break;
    }
  }
  // Every scene's overlay, opaque black so the scene opens from black.
  engine::Object* overlay = data.root->find("scene_transition");
  ASSERT_TRUE(overlay);
  // Must stay an ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(overlay->sprite_renderer.has_value());
  EXPECT_EQ(overlay->sprite_renderer->color.a, 255);
  ASSERT_TRUE(data.root->find("click_effect"));
  EXPECT_TRUE(data.root->find("click_effect")->audio.has_value());
}

// Shared by both screens.
const std::vector<Expected> kVideoAndSocial = {
    {"user_coins", Takes::Nothing, true, false},
    {"videoads_button", Takes::Mailbox, false, false},
    {"video_dialog", Takes::Nothing, false, true},
    {"video_message", Takes::Nothing, false, false},
    {"no_video_message", Takes::Nothing, false, false},
    {"see_video", Takes::Handler, false, false},
    {"no_video", Takes::Handler, false, false},
    {"facebook_button", Takes::Mailbox, false, false},
    {"instagram_button", Takes::Mailbox, false, false},
    {"twitter_button", Takes::Mailbox, false, false},
    // The data sync's panel for the save after a rewarded video.
    {"buttons_container", Takes::Nothing, false, false},
    {"loading", Takes::Nothing, false, true},
    {"proceed_button", Takes::Handler, true, true},
};

// Takes its rows by value, so the shared table stays unchanged for the other test; own rows come
// first and are checked first.
std::vector<Expected> with_shared(std::vector<Expected> own) {
  own.insert(own.end(), kVideoAndSocial.begin(), kVideoAndSocial.end());
  return own;
}

TEST(Layouts, MainMenu) {
  check_scene("MainMenu", {"FadeManager", "MainMenu", "JsonHandler", "AdsScript", "Achievements"},
              with_shared({
                  {"levels_button", Takes::Mailbox, true, false},
                  {"achievements_button", Takes::Mailbox, true, false},
                  {"settings_button", Takes::Mailbox, true, false},
                  {"update_container", Takes::Nothing, false, true},
                  {"update_it", Takes::Nothing, false, false},
                  {"update_en", Takes::Nothing, false, false},
                  {"download_it", Takes::Handler, false, false},
                  {"download_en", Takes::Handler, false, false},
                  {"not_download_it", Takes::Handler, false, false},
                  {"not_download_en", Takes::Handler, false, false},
                  {"update_required_it", Takes::Nothing, false, true},
                  {"update_required_en", Takes::Nothing, false, true},
              }));
}

TEST(Layouts, Settings) {
  check_scene("Settings", {"FadeManager", "Settings", "JsonHandler", "AdsScript"},
              with_shared({
                  {"sound_button", Takes::Mailbox, true, false},
                  {"language_button", Takes::Mailbox, true, false},
                  {"rate_button", Takes::Mailbox, true, false},
                  {"more_app_button", Takes::Mailbox, true, false},
                  {"back_button", Takes::Mailbox, false, false},
              }));
}

}  // namespace
