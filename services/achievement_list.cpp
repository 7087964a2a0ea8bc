/*
 * Draws the list of 17 achievements and keeps it in step with the games service. The constructor
 * builds the panel, rows and close button once and leaves them hidden. Each sync then shows or
 * hides the list as the service reports and, while it is open, refills the texts, colours and
 * icons. One slot number, 0 to 16, ties together a title, a row and an achievement id.
 */
#include "services/achievement_list.h"

#include "engine/resources.h"
#include "services/games_service.h"
#include "services/overlay_parts.h"
#include "state/config.h"
#include "state/exchange.h"

namespace services {
namespace {

using overlay::box;
using overlay::text;

constexpr engine::Color kInk{38, 50, 56, 255};
constexpr engine::Color kGrey{84, 110, 122, 255};
constexpr engine::Color kLockedIcon{255, 255, 255, 150};
constexpr engine::Color kLockedInk{96, 110, 118, 255};
constexpr engine::Color kGreen{46, 125, 50, 255};

// Slots run through these three tables in order: 0 to 7 levels, 8 to 11 videos, 12 to 16 coins.
// The bounds in title and the 17 in both loops rest on their lengths, 8 + 4 + 5, and the
// configured ids must follow the same order.
constexpr int kLevelSteps[8] = {50, 100, 150, 200, 250, 300, 350, 400};
constexpr int kVideoSteps[4] = {1, 10, 25, 50};
constexpr int kCoinSteps[5] = {500, 1000, 2500, 5000, 7500};

// A text of the player's language with its "{n}" replaced by the number.
std::string with_number(int slot, int n) {
  std::string s = state::Exchange::text(slot);
  if (const std::size_t at = s.find("{n}"); at != std::string::npos)
    s.replace(at, 3, std::to_string(n));
  return s;
}

}  // namespace

// Slot 9 reads kVideoSteps[1], so 10 videos; slot 12 reads 500 coins. A slot outside 0 to 16 gives
// an empty title.
std::string AchievementList::title(int slot) {
  if (slot >= 0 && slot < 8) return with_number(state::kTextReachLevel, kLevelSteps[slot]);
  if (slot >= 8 && slot < 12) {
    const int n = kVideoSteps[slot - 8];
    return n == 1 ? state::Exchange::text(state::kTextWatchOneVideo)
                  : with_number(state::kTextWatchVideos, n);
  }
  if (slot >= 12 && slot < 17) return with_number(state::kTextCollectCoins, kCoinSteps[slot - 12]);
  return {};
}

AchievementList::AchievementList(engine::Object& root, engine::Resources* resources) {
  list_ = &box(root, "achievement_list", {0, 0}, {1440, 2560}, {0, 0, 0, 200});
  auto& panel =
      box(*list_, "achievement_list_panel", {0, 0}, {1340, 2460}, {250, 250, 250, 255}, true, 50);
  title_ = &text(panel, "achievement_list_title", {0, 1120}, {1200, 130}, "", 92, kInk, true);
  count_ = &text(panel, "achievement_list_count", {0, 1025}, {1200, 80}, "", 50, kGrey);
  for (int k = 0; k < 17; ++k) {
    // Rows are 104 high and 112 apart, which leaves gaps of 8: row 0 sits at 905 and row 16 at 905
    // - 1792 = -887, clear of the close button at -1090.
    const float y = 905.0f - 112.0f * static_cast<float>(k);
    const engine::Color bg =
        k % 2 == 0 ? engine::Color{236, 239, 241, 255} : engine::Color{245, 247, 248, 255};
    auto& row =
        box(panel, "achievement_row_" + std::to_string(k), {0, y}, {1260, 104}, bg, false, 20);
    auto& icon = box(row, "icon", {-570, 0}, {76, 76}, kLockedIcon, false);
    if (resources) {
      star_ = resources->sprite("texture/star");
      lock_ = resources->sprite("texture/lock");
      icon.image->sprite = lock_;
    }
    // sync finds the row's children by name, so icon, title and state must match what it looks up.
    text(row, "title", {-60, 0}, {900, 104}, title(k), 50, kInk, true, engine::Align::Left);
    text(row, "state", {470, 0}, {260, 104}, "", 44, kGrey, false, engine::Align::Right);
    rows_[k] = &row;
  }
  auto& close = box(panel, "achievement_list_close", {0, -1090}, {560, 150}, kGreen, true, 75);
  close_text_ = &text(close, "text", {0, 0}, {560, 150}, "", 68, {255, 255, 255, 255}, true);
  // The handler captures this, so the list must stay at its address while the button can be
  // clicked. A click only tells the service; the panel is hidden by a later sync that finds the UI
  // closed.
  overlay::on_click(close, [this] {
    if (service_) service_->CloseAchievementsUI();
  });
  overlay::show(list_, false);
}

void AchievementList::sync(GamesService& service) {
  // Kept for the close button, so the service must live as long as clicks can arrive.
  service_ = &service;
  const bool open = service.achievements_ui_open();
  overlay::show(list_, open);
  if (!open) return;
  // The player's language may have changed since the scene made the list.
  overlay::set_text(title_, state::Exchange::text(state::kTextAchievementsTitle));
  overlay::set_text(close_text_, state::Exchange::text(state::kTextClose));
  const auto& ids = state::Config::current().achievements;
  int unlocked = 0;
  for (int k = 0; k < 17; ++k) {
    // When signed out the unlock test is skipped and every row shows as locked.
    const bool done =
        service.authenticated() && service.achievement_unlocked(ids[static_cast<std::size_t>(k)]);
    unlocked += done;
    engine::Object& row = *rows_[k];
    if (auto* icon = row.child("icon")) {
      icon->image->color = done ? engine::Color{255, 255, 255, 255} : kLockedIcon;
      if (star_ && lock_) icon->image->sprite = done ? star_ : lock_;
    }
    if (auto* name = row.child("title"); name && name->text) {
      name->text->text = title(k);
      name->text->color = done ? kInk : kLockedInk;
    }
    if (auto* state = row.child("state"); state && state->text) {
      state->text->text = state::Exchange::text(done ? state::kTextAchievementUnlocked
                                                     : state::kTextAchievementLocked);
      state->text->color = done ? kGreen : kGrey;
      state->text->bold = done;
    }
  }
  overlay::set_text(count_, service.authenticated()
                                ? with_number(state::kTextAchievementsCount, unlocked)
                                : state::Exchange::text(state::kTextNotSignedIn));
}

}  // namespace services
