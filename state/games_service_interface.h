// The games service's own achievement list, as the screens see it. The service client
// lives in the services layer; the main menu opens its list through this call instead of
// including services/.
//
// Lifetime: the services layer (or the app) sets `show_achievements` once, before the first
// scene opens, and never changes it. Until then the call only logs. Main thread only.
#pragma once

#include "engine/log.h"

namespace state {

struct GamesService {
  using Hook = void (*)();
  static inline Hook show_achievements = nullptr;

  static void ShowAchievementsUI() {
    if (show_achievements)
      show_achievements();
    else
      engine::log("achievement list: no games service wired");
  }
};

}  // namespace state
