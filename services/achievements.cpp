/*
 * Turns the player's counters into reports to the games service. Update first lets the service
 * deliver its callbacks, then runs a requested check, then syncs the achievement list.
 * CheckAchievements compares coins, watched videos and solved levels with fixed thresholds and
 * passes the slots reached to report, which looks up the identifier and hands it to
 * UnlockAchievement.
 */
#include "services/achievements.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "services/games_service.h"
#include "services/overlay_parts.h"
#include "state/exchange.h"

namespace services {

using state::Exchange;

void Achievements::ShowAchievementsUI() {
  GamesService::EnsureActive().ShowAchievementsUI();
}

void Achievements::Start() {
  list_ = std::make_unique<AchievementList>(scene().root(), ctx().resources);
  list_->sync(GamesService::EnsureActive());
}

void Achievements::Update() {
  GamesService& service = GamesService::EnsureActive();
  service.DeliverCallbacks();
  if (checkAchievements) {
    // Cleared before the check, so a request raised while it runs is kept for the next frame.
    checkAchievements = false;
    CheckAchievements();
  }
  list_->sync(service);
  // Open, the list is a modal layer: the back key closes it as its close button does.
  engine::Object* list = find("achievement_list");
  const bool open = list && list->visible();
  // The layer is pushed on the step from closed to open; without list_open_ it would be pushed
  // again in each frame the list stays open.
  if (open && !list_open_)
    scene().modals().push(
        {.name = "achievement list", .root = list, .cancel = {"achievement_list_close"}});
  list_open_ = open;
}

void Achievements::OnDestroy() {
  *alive_ = false;
}

void Achievements::CheckAchievements() {
  const int coins = Exchange::total_coins;
  // The tests are separate, so a higher total also reports the lower slots: 1200 coins report 13
  // and 12.
  if (coins >= 7500) report(16);
  if (coins >= 5000) report(15);
  if (coins >= 2500) report(14);
  if (coins >= 1000) report(13);
  if (coins >= 500) report(12);

  const int videos = Exchange::videoads_counter;
  if (videos >= 50) report(11);
  if (videos >= 25) report(10);
  if (videos >= 10) report(9);
  if (videos >= 1) report(8);

  const auto solved =
      std::count(Exchange::level_status.begin(), Exchange::level_status.end(), state::kSolved);
  // Slot 7 needs 400 solved levels and slot 0 needs 50; with 120 solved, slots 1 and 0 are
  // reported.
  for (int slot = 7; slot >= 0; --slot)
    if (solved >= 50 * (slot + 1)) report(slot);
}

void Achievements::report(int slot) {
  // The identifiers arrive with the start-up scene; a check before that has nothing to report.
  if (static_cast<std::size_t>(slot) >= Exchange::achievements_id.size()) {
    engine::log("achievement slot " + std::to_string(slot) + " has no identifier");
    return;
  }
  UnlockAchievement(Exchange::achievements_id[static_cast<std::size_t>(slot)]);
}

void Achievements::UnlockAchievement(const std::string& id) {
  // The answer may come after this checker is gone, so the callback holds a weak pointer and its
  // own copy of id, not this.
  std::weak_ptr<bool> alive = alive_;
  GamesService::EnsureActive().ReportProgress(id, 100.0, [alive, id](bool success) {
    if (auto a = alive.lock(); !a || !*a) return;
    if (success)
      engine::log("achievement " + id + " unlocked successfully");
    else
      engine::log("error unlocking achievement " + id);
  });
}

}  // namespace services
