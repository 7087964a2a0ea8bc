// Every object the two controllers look up is in the shipped layouts, with its children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels_fixture.h"

namespace {

struct Named {
  std::string name;
  std::vector<std::string> children;
};

// The result is void because ASSERT_TRUE returns from the function it stands in. A missing object
// therefore ends the check of that scene, while a missing child is reported and the loop goes on.
void expect_names(const std::string& scene, const std::vector<Named>& names) {
  state::reset_exchange();
  // Both addresses are set before the game is built on the scripted transport, so opening a scene
  // needs no server.
  state::Config::current().image_url = state::Config::current().data_url = "http://scripted";
  levels_test::Game game(true);
  // Zero frames: Awake and Start have run, but no frame has been played when the names are looked
  // up.
  game.open(scene, 0);
  for (const auto& n : names) {
    engine::Object* o = game.obj(n.name);
    ASSERT_TRUE(o) << scene << ": " << n.name;
    for (const auto& c : n.children)
      EXPECT_TRUE(o->child(c)) << scene << ": " << n.name << "/" << c;
  }
}

TEST(SceneLayouts, LevelsHoldsTheButtonsTheDialogAndTheSound) {
  std::vector<Named> names = {
      {"levels_counter", {}},
      {"title", {}},
      {"left_button", {}},
      {"right_button", {}},
      {"back_levels", {}},
      {"message", {}},
      {"message_text", {}},
      {"message_loading", {}},
      {"button_unlock", {"text", "coin"}},
      {"button_no", {"text"}},
      {"proceed_button", {"text"}},
      {"click_effect", {}},
  };
  // Buttons count from 1, and all 24 must exist even though the last page hides 17 to 24.
  for (int n = 1; n <= 24; ++n)
    names.push_back({"level_" + std::to_string(n), {"level_num", "team_logo", "lock"}});
  expect_names("Levels", names);
}

TEST(SceneLayouts, LevelCompletedHoldsTheLoadingViewThePanelAndTheSwatchTemplate) {
  // Child names follow each layout's own spelling: "Text" with a capital here, "text" in the
  // Levels dialog. The swatch template must be found although it stays hidden.
  expect_names("LevelCompleted", {
                                     {"loading_container", {}},
                                     {"loading_text", {}},
                                     {"loading_progress", {}},
                                     {"level_complete", {}},
                                     {"logo_completed", {}},
                                     {"team_name", {}},
                                     {"nation", {"Text", "Image"}},
                                     {"colors", {"Text"}},
                                     {"color_image", {}},
                                     {"back_levels", {}},
                                     {"click_effect", {}},
                                 });
}

}  // namespace
