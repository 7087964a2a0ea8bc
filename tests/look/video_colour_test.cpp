// Every button that plays a rewarded video has one colour, in every shipped layout, so the
// player can tell a video offer from a purchase at a glance.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/scene_registry.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/registry.h"

namespace {

TEST(VideoButtons, HaveOneColourInEveryLayout) {
  const std::set<std::string> video_buttons = {"see_video", "videoads_button", "video_extra",
                                               "dialog_earn", "unlock_earn"};
  engine::Registry registry;
  app::register_game(registry);
  std::optional<engine::Color> colour;
  int found = 0;
  for (const char* scene :
       {"LoadingData", "MainMenu", "Settings", "Levels", "Level", "LevelCompleted"}) {
    engine::SceneData data = engine::load_layout(
        engine::Paths::content_dir() / "scenes" / (std::string(scene) + ".json"), scene, registry);
    ASSERT_TRUE(data.root) << scene;
    engine::for_each_in_draw_order(*data.root, [&](engine::Object& o) {
      if (!video_buttons.contains(o.name)) return;
      ++found;
      ASSERT_TRUE(o.image) << scene << ": " << o.name;
      if (!colour) colour = o.image->color;
      EXPECT_EQ(o.image->color, *colour) << scene << ": " << o.name;
    });
  }
  // see_video three times, videoads_button twice, video_extra, dialog_earn, unlock_earn.
  EXPECT_EQ(found, 8);
}

}  // namespace
