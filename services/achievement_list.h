// The games-service stand-in's own achievement list screen: an overlay over the whole
// scene with the 17 achievements, each with its name and whether it is unlocked, and a
// close button. It shows while the service has its list open (ShowAchievementsUI) and
// closes the list when the player presses "achievement_list_close".
//
// Objects (made in code, drawn over the scene): "achievement_list" with
// "achievement_list_count" and the rows "achievement_row_0" to "achievement_row_16", each
// with children "title" and "state".
//
// Lifetime: owned by the scene's achievement checker; its objects belong to the scene.
// sync() once per frame. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {
class Resources;
}

namespace services {

class GamesService;

class AchievementList {
 public:
  AchievementList(engine::Object& root, engine::Resources* resources);
  AchievementList(const AchievementList&) = delete;
  AchievementList& operator=(const AchievementList&) = delete;

  void sync(GamesService& service);

  // The name shown for an achievement slot (0 to 16), in the player's language.
  static std::string title(int slot);

 private:
  engine::Object* list_ = nullptr;
  engine::Object* count_ = nullptr;
  engine::Object* title_ = nullptr;
  engine::Object* close_text_ = nullptr;
  engine::Object* rows_[17] = {};
  GamesService* service_ = nullptr;
  // A reached achievement shows the gold star, one still to reach a grey lock.
  std::shared_ptr<engine::Sprite> star_, lock_;
};

}  // namespace services
