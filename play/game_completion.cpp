// The completion sequence: reward, save, and the panel fading in over the level.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "play/game.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace play {

using state::Exchange;

engine::Routine Game::LevelCompleted() {
  if (Exchange::audioOn) {
    if (engine::Object* camera = find("Main Camera"); camera && camera->audio)
      camera->audio->mute = true;
    play(correct_effect);
  }
  completing_ = true;
  refresh_mode();
  state::AdsScript::banner_mode = 2;
  state::AdsScript::loadInterstitial = true;
  const auto i = static_cast<std::size_t>(level());
  Exchange::level_status[i] = state::kSolved;
  coins_before_reward_ = Exchange::coins;
  Exchange::coins += kReward;
  Exchange::total_coins += kReward;
  Exchange::level_text[i] = "";
  savingAction = kSolvedSave;
  request_id = state::JsonHandler::saveData(2);
  state::Achievements::checkAchievements = true;
  set_sprite("logo_completed", Exchange::final_level);
  set_text("level_completed",
           Exchange::text(5) + " " + std::to_string(level() + 1) + "\n" + Exchange::text(6));
  set_text("money_completed", "+" + std::to_string(kReward));
  set_text("video_extra_label", Exchange::text(state::kTextWatchAVideo));
  on_click("video_extra", [this] { extra_video_pressed(); });
  on_click("close_level", [this] { close_pressed(); });

  // The top bar keeps the balance without the reward: the panel counts the reward in.
  show_coins();

  std::uint8_t alpha = 0;
  show("background_");
  engine::Object* overlay = find("background_");
  // The panel's texts and pictures fade in with the overlay instead of popping up over the
  // level; each keeps its own alpha as the final one.
  std::vector<std::pair<std::uint8_t*, std::uint8_t>> parts;
  if (overlay)
    for (const auto& child : overlay->children())
      engine::for_each_in_draw_order(*child, [&](engine::Object& o) {
        if (o.text) parts.emplace_back(&o.text->color.a, o.text->color.a);
        if (o.image) parts.emplace_back(&o.image->color.a, o.image->color.a);
      });
  for (;;) {
    for (auto& [a, full] : parts) *a = static_cast<std::uint8_t>(full * alpha / 255);
    if (alpha == 255) {
      if (overlay && overlay->image) overlay->image->color = {255, 255, 255, 255};
      hide("level");
      hide("background2");
      co_return;
    }
    if (overlay && overlay->image) overlay->image->color = {255, 255, 255, alpha};
    alpha = static_cast<std::uint8_t>(alpha + 15);
    co_await engine::next_frame();
  }
}

void Game::extra_video_pressed() {
  click();
  savingAction = kExtraVideo;
  request_id = kExtraVideo;
  extra_video_req_id_ = state::JsonHandler::req_id;
  state::AdsScript::scene = 4;
  state::AdsScript::loadRewardedVideo = true;
}

void Game::close_pressed() {
  click();
  close = true;
  state::AdsScript::banner_mode = 2;
  engine::log("savingAction: " + std::to_string(savingAction));
  // A video that paid nothing starts no save: nothing is pending then. Nor is anything
  // pending for the in-level video's marker, which has no reaction.
  if (savingAction == kVideoSave ||
      (savingAction == kExtraVideo && state::JsonHandler::req_id == extra_video_req_id_)) {
    savingAction = kNoSave;
    request_id = -1;
  }
  if (savingAction == kNoSave) {
    state::AdsScript::scene = 0;
    state::FadeManager::LoadScene("Levels");
    return;
  }
  set_text("loading_text", Exchange::text(13));
  hide("level");
  show("loading");
  hide("background2");
  hide("level_complete");
}

}  // namespace play
