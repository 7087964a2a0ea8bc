// Achievements: the achievement checker of a scene (main menu, level selection, level
// scene). When another screen raises state::Achievements::checkAchievements, the checker
// runs one check in its next frame: every achievement the player's counters have reached
// is reported to the games service as complete, coins first, then videos, then levels, each
// group from the highest slot down. Nothing remembers what was reported; the service
// takes repeated reports of a complete achievement in its stride.
//
// It also delivers the games service's callbacks on the main thread and draws the
// service's achievement list while it is open (AchievementList).
//
// Lifetime: one per scene; a report still unanswered when the scene closes is not logged by
// it. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "services/achievement_list.h"
#include "state/mailboxes.h"

namespace services {

class Achievements final : public engine::Behaviour, public state::Achievements {
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckAchievements();
  // Reports progress 100 for `id` and logs the outcome when the service answers.
  void UnlockAchievement(const std::string& id);

  // Opens the games service's achievement list (the main menu's hook).
  static void ShowAchievementsUI();

 private:
  void report(int slot);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<AchievementList> list_;
  bool list_open_ = false;
};

}  // namespace services
