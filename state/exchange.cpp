/*
 * Puts the process-wide game state back to its start values: fields and mailboxes directly, other
 * layers' objects through registered hooks. The two level builders also initialise the fields
 * themselves, so start and reset can't drift apart there.
 */
#include "state/exchange.h"

#include <algorithm>

#include "state/mailboxes.h"

namespace state {
namespace {

std::vector<void (*)()>& reset_hooks() {
  // Built on the first call, so a hook can be registered even during static initialisation.
  static std::vector<void (*)()> hooks;
  return hooks;
}

}  // namespace

std::array<int, kLevels> initial_level_status() {
  std::array<int, kLevels> s{};
  for (int i = 0; i < kLevels; ++i) s[static_cast<std::size_t>(i)] = i < 50 ? kOpen : kLocked;
  return s;
}

std::array<std::array<int, 3>, kLevels> initial_level_helps() {
  std::array<std::array<int, 3>, kLevels> h{};
  for (auto& row : h) row = {0, 3, 0};
  return h;
}

// The literals for Exchange repeat its in-class defaults by hand: a changed default or a new field
// must be matched here, or state leaks from one test into the next.
void reset_exchange() {
  using E = Exchange;
  E::privacy_policy = false;
  E::npa = "2";
  E::audioOn = true;
  E::newInterstitial = std::chrono::local_days{std::chrono::year{1995} / 10 / 19};
  E::check_version = true;
  E::button_clicked.clear();
  E::lang.clear();
  E::language = &E::language_en;
  E::level_status = initial_level_status();
  E::level_helps = initial_level_helps();
  E::level_text = {};
  E::current_level = -1;
  E::final_level.reset();
  E::counter_levels = 1;
  E::token.clear();
  E::id = 0;
  E::email.clear();
  E::coins = 50;
  E::total_coins = 50;
  E::videoads_counter = 0;
  E::remove_ads = 0;
  E::achievements_id.clear();

  JsonHandler::saving = false;
  JsonHandler::req_ = 0;
  JsonHandler::req_id = 0;
  JsonHandler::reqid = 0;
  JsonHandler::request = 0;
  JsonHandler::stop = false;
  JsonHandler::merged = false;
  JsonHandler::unsettled = false;
  AdsScript::banner_mode = -1;
  AdsScript::loadInterstitial = false;
  AdsScript::loadRewardedVideo = false;
  AdsScript::scene = 0;
  AdsScript::full_screen_ad = false;
  Achievements::checkAchievements = false;
  LoadingData::changeLanguage = false;
  LoadingData::authentication = false;
  LoadingData::requireEmail = false;
  // Hooks run last, so they see the fields already at their defaults.
  for (auto* hook : reset_hooks()) hook();
}

void on_reset_exchange(void (*hook)()) {
  auto& hooks = reset_hooks();
  // A hook registered twice still runs once per reset.
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

}  // namespace state
