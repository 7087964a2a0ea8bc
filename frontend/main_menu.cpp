/*
 * Drives the hub screen from a per-frame poll. Start writes the labels and attaches the dialog
 * handlers; each Update then refreshes the modal layer, handles the back key, passes a pending
 * click to act and empties the JsonHandler mailbox. The version check runs beside this as a
 * routine that waits frame by frame for its reply and may open the update dialog. Dialogs are
 * shown by scale and pushed onto the scene's modal stack, which decides what input reaches the
 * menu behind them.
 */
#include "frontend/main_menu.h"

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "frontend/menu_shared.h"
#include "frontend/version_check.h"
#include "state/config.h"
#include "state/games_service_interface.h"
#include "state/language.h"
#include "state/mailboxes.h"

namespace frontend {

using state::Exchange;

void MainMenu::Awake() {
  // Start reads the button labels through this pointer, so it has to be set first.
  language = Exchange::language;
}

void MainMenu::Start() {
  scene().modals().set_refresh([this] { refresh_menu_mode(*this); });
  // The routine runs on its own and Start does not wait for the reply. The flag stays set until a
  // usable verdict arrives, so a failed check is repeated at the next opening.
  if (Exchange::check_version) start_routine(ZentaraRequest(version_check_form(), 0));

  if (engine::Object* o = find("click_effect"); o && o->audio) click_effect = &*o->audio;

  set_label(*this, "levels_button", (*language)[0]);
  set_label(*this, "achievements_button", (*language)[1]);
  set_label(*this, "settings_button", (*language)[2]);
  show_coins();
  attach_video_offer(*this, [this] { play_click(); });
  attach_quit_question();
}

// Adds listeners without removing earlier ones, so it belongs in Start, once per opening. Run at
// every question, it would make a single press act several times.
void MainMenu::attach_quit_question() {
  set_label(*this, "quit_message", Exchange::text(state::kTextQuitQuestion));
  set_label(*this, "quit_yes", Exchange::text(state::kTextYes));
  set_label(*this, "quit_no", Exchange::text(state::kTextNo));
  if (engine::Object* yes = find("quit_yes"); yes && yes->button) {
    yes->button->AddListener([this] {
      play_click();
      show(find("quit_dialog"), false);
      // The same flag guards quit_on_back_key, so the platform is asked to quit once, whichever
      // path gets there first.
      if (!close_game) {
        close_game = true;
        ctx().platform->quit();
      }
    });
  }
  if (engine::Object* no = find("quit_no"); no && no->button) {
    no->button->AddListener([this] {
      play_click();
      show(find("quit_dialog"), false);
    });
  }
}

void MainMenu::ask_to_quit() {
  engine::Object* dialog = find("quit_dialog");
  if (!dialog) return;
  show(dialog, true);
  // With "quit_no" as the layer's cancel, the back key answers the question the same way as the No
  // button.
  scene().modals().push({.name = "quit question", .root = dialog, .cancel = {"quit_no"}});
  // The safe answer has the focus: a second press of Enter keeps the game open.
  ctx().input->keyboard_focus().focus_on(find("quit_no"));
}

void MainMenu::Update() {
  // The layer has to be current before the back key and the gamepad are read, since both depend on
  // what lies on top of the stack.
  refresh_menu_mode(*this);
  quit_on_back_key(*this, close_game, [this] { ask_to_quit(); });
  // A gamepad's Start: the menu's first button.
  if (ctx().input->key_down("start") && scene().modals().top().name == "screen" &&
      !scene().modals().scene_change()) {
    // The test on the top layer's name keeps Start away from the menu while a dialog or the
    // "saving" layer is up.
    if (engine::Object* first = find("levels_button")) ctx().input->press_object(*first);
  }
  take_button_click([this](const std::string& clicked) { return act(clicked); },
                    [this] { play_click(); });

  // Any non-zero value is consumed here, but only 1 also asks for an achievement check. Resetting
  // it to 0 keeps one result from being handled again in the next frame.
  if (state::JsonHandler::request != 0) {
    if (state::JsonHandler::request == 1) {
      show_coins();
      state::Achievements::checkAchievements = true;
    }
    state::JsonHandler::request = 0;
  }
  // Wherever the balance changed (a reward paid, a save failed after it), it shows as it is.
  show_coins();
  // The click or the mailbox may have changed what is on screen in this frame, so the layer is
  // matched to it again.
  refresh_menu_mode(*this);
}

// The result decides what take_button_click does: true plays the click sound and clears the name,
// false leaves both undone. Names not matched here are tried as social buttons last.
bool MainMenu::act(const std::string& clicked) {
  if (clicked == "levels_button") {
    Exchange::counter_levels = 1;
    state::FadeManager::LoadScene("Levels");
  } else if (clicked == "settings_button") {
    state::FadeManager::LoadScene("Settings");
  } else if (clicked == "achievements_button") {
    state::Achievements::checkAchievements = true;
    state::GamesService::ShowAchievementsUI();
  } else if (clicked == "videoads_button") {
    open_video_offer(*this);
  } else if (!open_social_link(*ctx().platform, clicked)) {
    return false;
  }
  return true;
}

void MainMenu::play_click() {
  if (click_effect && Exchange::audioOn) ctx().audio->play(*click_effect);
}

void MainMenu::show_coins() {
  set_label(*this, "user_coins", std::to_string(Exchange::coins));
}

bool MainMenu::IsAppInstalled(const std::string& bundleID) {
  return frontend::IsAppInstalled(*ctx().platform, bundleID);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to the caller's temporaries would dangle after the first wait.
engine::Routine MainMenu::ZentaraRequest(engine::FormFields form, int request) {
  auto req = ctx().http->post_form(state::Config::current().account_url + "/tessaro/index.php",
                                   std::move(form));
  while (!req->done()) co_await engine::next_frame();
  if (!req->error().empty()) {
    // Leaving here keeps Exchange::check_version set, as an unusable reply does further down.
    engine::log(req->error());
    co_return;
  }
  engine::log(req->body());
  if (request != 0) co_return;

  const VersionVerdict verdict = read_version_reply(req->body(), engine::Platform::app_version());
  if (verdict.kind == VersionVerdict::Kind::Unusable) co_return;
  if (verdict.kind == VersionVerdict::Kind::Update) ShowUpdateDialog(verdict.mandatory);
  // Reached for both an up-to-date app and a known update, so neither is asked about again in this
  // run.
  Exchange::check_version = false;
}

void MainMenu::ShowUpdateDialog(bool mandatory) {
  // Copied into the download handler, which runs long after this function has returned.
  const std::string link = state::Config::current().store_url;
  show(find("update_container"), true);

  // The device's language picks the body; its texts come from that language's table, so
  // that a device in any of the five languages reads the dialog in its own.
  const std::string device = engine::Platform::system_language();
  // There are two dialog bodies but more languages: a "de" device gets the "_en" objects filled
  // from the German table. A device language without a table gets the English texts.
  const bool italian = device == "it";
  show(find("update_it"), italian);
  show(find("update_en"), !italian);
  const state::TextTable* table = state::language_for(device);
  if (!table) table = &Exchange::language_en;
  const std::string suffix = italian ? "_it" : "_en";
  const auto put = [&](const std::string& name, int slot) {
    set_label(*this, name.c_str(), (*table)[static_cast<std::size_t>(slot)]);
  };
  put("update_title" + suffix, state::kTextUpdateTitle);
  put("update_text" + suffix, state::kTextUpdateBody);
  put("download" + suffix, state::kTextUpdateButton);
  put("not_download" + suffix, state::kTextUpdateNotNow);
  put("update_required" + suffix, state::kTextUpdateRequired);
  engine::Object* download = find(italian ? "download_it" : "download_en");
  engine::Object* not_now = find(italian ? "not_download_it" : "not_download_en");

  if (download && download->button) {
    // Drops earlier handlers, so that showing the dialog again does not open the store page twice
    // for one press.
    download->button->RemoveAllListeners();
    download->button->AddListener([this, link] {
      play_click();
      ctx().platform->open_url(link);
    });
  }
  // A required update says so where the not-now button would be, and the back key does
  // not dismiss it.
  show(find(italian ? "update_required_it" : "update_required_en"), mandatory);
  if (engine::Object* dialog = find("update_container")) {
    engine::Modal notice{.name = "update notice", .root = dialog};
    if (!mandatory) notice.cancel = {italian ? "not_download_it" : "not_download_en"};
    scene().modals().push(std::move(notice));
  }
  // Tested only after the layer has been pushed: a scene without this button still gets the notice
  // as a modal.
  if (!not_now) return;
  if (mandatory) {
    show(not_now, false);
  } else if (not_now->button) {
    not_now->button->RemoveAllListeners();
    not_now->button->AddListener([this] {
      play_click();
      show(find("update_container"), false);
    });
  }
}

}  // namespace frontend
