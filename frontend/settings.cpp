/*
 * Runs the settings screen by the same per-frame poll as the main menu, built on the shared menu
 * functions. Start fills in the labels and attaches the video offer; Update handles the back key,
 * passes a pending click to act and then redraws the balance. Changes go into the shared Exchange
 * and mailbox fields, and the sound choice is also saved at once. The language is not changed
 * here: a flag is left for the start-up scene, which is then opened.
 */
#include "frontend/settings.h"

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "frontend/menu_shared.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "state/settings_file.h"

namespace frontend {

using state::Exchange;

void Settings::Start() {
  scene().modals().set_refresh([this] { refresh_menu_mode(*this); });
  if (engine::Object* o = find("click_effect"); o && o->audio) click_effect = &*o->audio;

  // The screen's heading is the menu's name for it (slot 2, "SETTINGS").
  if (engine::Object* t = find("title"); t && t->label()) t->label()->text = Exchange::text(2);
  show_sound_state();
  show_coins();
  set_label(*this, "language_button", Exchange::text(34));
  set_label(*this, "rate_button", Exchange::text(16));
  set_label(*this, "more_app_button", Exchange::text(18));
  attach_video_offer(*this, [this] { play_click(); });
}

void Settings::Update() {
  refresh_menu_mode(*this);
  // No question is passed, so the back key quits straight from this screen, with close_game
  // keeping it to one request.
  quit_on_back_key(*this, close_game);

  // The click is tested after the action: turning the sound off is silent, turning it on
  // clicks.
  take_button_click([this](const std::string& clicked) { return act(clicked); },
                    [this] { play_click(); });

  // Any non-zero result is consumed, so that it is not met again in the next frame.
  if (state::JsonHandler::request != 0) {
    if (state::JsonHandler::request == 1) show_coins();
    state::JsonHandler::request = 0;
  }
  // Wherever the balance changed (a reward paid, a save failed after it), it shows as it is.
  show_coins();
  refresh_menu_mode(*this);
}

bool Settings::act(const std::string& clicked) {
  const state::Config& cfg = state::Config::current();
  if (clicked == "back_button") {
    state::FadeManager::LoadScene("MainMenu");
  } else if (clicked == "sound_button") {
    // The flag flips before the label, the file and the click sound use it. From on to off: the
    // label takes slot 23, the icon becomes "texture/audio_off", the file stores off and the click
    // stays silent.
    Exchange::audioOn = !Exchange::audioOn;
    show_sound_state();
    state::SettingsFile::SaveData();
  } else if (clicked == "language_button") {
    // Has to be set before the scene opens: the start-up scene reads it in Start, and with a saved
    // language it would otherwise sign in at once and hide the flags.
    state::LoadingData::changeLanguage = true;
    state::FadeManager::LoadScene("LoadingData");
  } else if (clicked == "rate_button") {
    ctx().platform->open_url(cfg.store_url);
  } else if (clicked == "more_app_button") {
    ctx().platform->open_url(cfg.developer_url);
  } else if (clicked == "videoads_button") {
    open_video_offer(*this);
  } else if (!open_social_link(*ctx().platform, clicked)) {
    return false;
  }
  return true;
}

void Settings::show_sound_state() {
  set_label(*this, "sound_button", Exchange::text(Exchange::audioOn ? 15 : 23));
  engine::Object* button = find("sound_button");
  // The lookup is chained so that a missing button, icon child or image leaves the picture alone,
  // while the label above is still set.
  if (engine::Object* icon = button ? button->child("icon") : nullptr; icon && icon->image)
    icon->image->sprite =
        ctx().resources->sprite(Exchange::audioOn ? "texture/audio" : "texture/audio_off");
}

void Settings::show_coins() {
  set_label(*this, "user_coins", std::to_string(Exchange::coins));
}

void Settings::play_click() {
  if (click_effect && Exchange::audioOn) ctx().audio->play(*click_effect);
}

bool Settings::IsAppInstalled(const std::string& bundleID) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  return frontend::IsAppInstalled(*ctx().platform, bundleID);
}

}  // namespace frontend
