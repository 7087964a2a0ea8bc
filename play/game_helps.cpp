// The three helps behind their coin dialog, the better-crest download, and the video offer.
#include "engine/log.h"
#include "engine/scene.h"
#include "play/game.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace play {

using state::Exchange;

namespace {
// The coin counter has this colour while no dialog is open; opening one turns it white, and each
// way out has to set it back.
constexpr engine::Color kCoinsIdle{40, 74, 66, 255};
constexpr engine::Color kWhite{255, 255, 255, 255};
constexpr engine::Color kDimmed{255, 255, 255, 150};
}  // namespace

void Game::attach_help_handlers() {
  on_click("help1", [this] { help_pressed(1); });
  on_click("help2", [this] { help_pressed(2); });
  on_click("help3", [this] { help_pressed(3); });
  on_click("no_help", [this] { cancel_help(); });
}

// request_help stays set from here until the dialog is confirmed or cancelled, so further presses
// in between open nothing.
void Game::help_pressed(int nhelp) {
  click();
  const auto& helps = Exchange::level_helps[static_cast<std::size_t>(level())];
  if (request_help) return;
  // A used-up help says why it does nothing.
  if (nhelp == 1 && helps[0] != 0) return tell_help_used(state::kTextNationShown);
  // The crest step counts down from 3 as downloads are used; at 1 no better crest is left.
  if (nhelp == 2 && helps[1] <= 1) return tell_help_used(state::kTextCrestAtBest);
  request_help = true;
  ShowDialog(nhelp);
}

void Game::tell_help_used(int slot) {
  set_text("help_used_message", Exchange::text(slot));
  show("help_used_message");
  // Each tap takes a new number, and a timer hides the message only if its number is still the
  // latest. With taps at 0 s and 1 s, the first timer wakes at 2.5 s with 1 against 2 and does
  // nothing; the second hides the message at 3.5 s.
  start_routine(hide_help_used(++help_used_shown_));
}

engine::Routine Game::hide_help_used(int shown) {
  co_await engine::seconds(kHelpUsedSeconds);
  // A later tap showed the message again and hides it itself.
  if (shown == help_used_shown_) hide("help_used_message");
}

void Game::ShowDialog(int nhelp) {
  auto state = std::make_shared<DialogState>();
  set_text("no_message", Exchange::text(8));
  hide("dialog_progress");
  show("apply_help");
  show("no_help");
  set_color("total_coins", kWhite);

  const auto& helps = Exchange::level_helps[static_cast<std::size_t>(level())];
  int price = 0;
  if (nhelp == 1) {
    price = kNationPrice;
    set_text("dialog_message", Exchange::text(7));
  } else if (nhelp == 2) {
    // Step 3 costs 50 and step 2 costs 100.
    price = helps[1] == 3 ? kCrestPrices[0] : helps[1] == 2 ? kCrestPrices[1] : 0;
    set_text("dialog_message", Exchange::text(9));
  } else {
    // With two letters already bought, the third costs (2 + 1) * 50 = 150.
    price = (helps[2] + 1) * kLetterPrice;
    set_text("dialog_message", Exchange::text(10));
  }
  engine::Object* apply = find("apply_help");
  set_text("coins", std::to_string(price));
  state->nhelp = nhelp;
  state->price = price;

  if (apply) {
    if (!apply->button) apply->button.emplace();
    // The same button serves every help, so the listener of an earlier opening must go, or one
    // press would confirm that help as well.
    apply->button->RemoveAllListeners();
    const engine::Color c = Exchange::coins < price ? kDimmed : kWhite;
    if (apply->image) apply->image->color = c;
    for (const char* part : {"coins", "coin_image"})
      if (engine::Object* o = apply->child(part)) {
        if (o->text) o->text->color.a = c.a;
        if (o->image) o->image->color = c;
      }
    // With too few coins the button gets no listener, so pressing the dimmed button does nothing.
    if (Exchange::coins >= price)
      apply->button->AddListener([this, state] { confirm_help(state); });
  }
  open_dialog(help_dialog_);
}

// Each opening of the dialog has its own state, and `clicked` lets it charge only once. The nation
// and letter helps are paid before their save, with the price kept in _ncoins for a refund; the
// crest is paid only when its image arrives.
void Game::confirm_help(const std::shared_ptr<DialogState>& state) {
  click();
  if (!state->clicked) {
    state->clicked = true;
    auto& helps = Exchange::level_helps[static_cast<std::size_t>(level())];
    const int price = state->price;
    switch (state->nhelp) {
      case 1:
        engine::log("case 1: 1");
        helps[0] = 1;
        hide("dialog");
        Exchange::coins -= price;
        _ncoins = price;
        savingAction = kNationSave;
        request_id = state::JsonHandler::saveData(9);
        break;
      case 2: {
        engine::log("case 2: 2");
        // The step is taken now but the coins are not. While `unsettled` is set, OnDestroy gives
        // the step back if the scene ends before the download does.
        --helps[1];
        state::JsonHandler::unsettled = true;
        hide("dialog");
        set_text("loading_text", Exchange::text(11));
        set_text("loading_progress", "0%");
        show("loading");
        hide("level");
        hide("background2");
        hide("back_levels");
        // helps[1] is already lowered here, so the first download, from step 3, asks for folder 2.
        start_routine(LoadImageFromUrl(helps[1], level(), nullptr, price));
        if (helps[1] == 1)
          if (auto* img = find("help2") ? find("help2")->child("Image") : nullptr)
            if (img->image) img->image->color = {255, 255, 255, 80};
        break;
      }
      default:
        engine::log("case 3: 3");
        hide("dialog");
        // A board with nothing left to add (never met in play) costs nothing.
        if (help_candidates().empty()) break;
        // Count and coins must change before InsertLetter, which may start the save or the
        // completion itself; the completion takes the current balance as the one before its
        // reward.
        ++helps[2];
        Exchange::coins -= price;
        _ncoins = price;
        InsertLetter("", true);
        break;
    }
    request_help = false;
  }
  set_color("total_coins", kCoinsIdle);
}

void Game::cancel_help() {
  click();
  hide("dialog");
  set_color("total_coins", kCoinsIdle);
  request_help = false;
}

// Payment happens here, so the step is no longer open. The image waits in tmp_texture until the
// save is answered: success puts it on the logo, failure drops it and returns both coins and step.
void Game::better_crest_arrived(std::shared_ptr<engine::Sprite> image, int ncoins) {
  Exchange::coins -= ncoins;
  state::JsonHandler::unsettled = false;
  tmp_texture = std::move(image);
  _ncoins = ncoins;
  savingAction = kCrestSave;
  request_id = state::JsonHandler::saveData(1);
}

void Game::better_crest_failed() {
  // Nothing was paid: the step comes back and the level is playable again.
  auto& step = Exchange::level_helps[static_cast<std::size_t>(level())][1];
  ++step;
  state::JsonHandler::unsettled = false;
  // Coming back from 1 to 2 makes the help usable again, so its dimmed picture is restored.
  if (step > 1)
    if (auto* img = find("help2") ? find("help2")->child("Image") : nullptr)
      if (img->image) img->image->color = kWhite;
  restore_level_view();
}

void Game::attach_video_handlers() {
  on_click("video", [this] {
    click();
    open_dialog(video_dialog_);
    set_color("total_coins", kWhite);
  });
  on_click("see_video", [this] {
    click();
    hide("video_dialog");
    state::AdsScript::loadRewardedVideo = true;
    // A marker without a reaction; it never takes the place of a pending help's save.
    if (savingAction == kNoSave || savingAction == kBoxSave) {
      // Replacing a pending box save loses nothing, because react does nothing for either value.
      savingAction = kVideoSave;
      request_id = -1;
    }
    set_color("total_coins", kCoinsIdle);
  });
  on_click("no_video", [this] {
    click();
    hide("video_dialog");
    set_color("total_coins", kCoinsIdle);
  });
}

}  // namespace play
