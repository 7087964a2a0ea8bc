#include "frontend/menu_shared.h"

#include <exception>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/input_mode.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace frontend {

using state::Exchange;

bool IsAppInstalled(engine::Platform& platform, const std::string& bundleID) {
  try {
    engine::log(" ********LaunchOtherApp ");
    return state::Config::current().apps_installed || platform.is_app_installed(bundleID);
  } catch (const std::exception& e) {
    engine::log(std::string("exception") + e.what());
    return false;
  }
}

bool open_social_link(engine::Platform& platform, const std::string& clicked) {
  const state::Config& cfg = state::Config::current();
  if (clicked == "facebook_button") {
    platform.open_url(IsAppInstalled(platform, kFacebookPackage) ? cfg.facebook_app_link
                                                                 : cfg.facebook_page);
  } else if (clicked == "instagram_button") {
    platform.open_url(cfg.instagram_page);
  } else if (clicked == "twitter_button") {
    platform.open_url(cfg.twitter_page);
  } else {
    return false;
  }
  return true;
}

void set_label(engine::Behaviour& screen, const char* name, const std::string& text) {
  engine::Object* o = screen.find(name);
  if (!o) return;
  engine::Object* t = o->child("text");
  if (engine::Text* label = t ? t->label() : o->label()) label->text = text;
}

void show(engine::Object* object, bool visible) {
  if (object) object->set_scale(visible ? 1.0f : 0.0f);
}

void open_video_offer(engine::Behaviour& screen) {
  engine::Object* dialog = screen.find("video_dialog");
  show(dialog, true);
  screen.scene().input_modes().push_modal(dialog, "no_video");
}

void attach_video_offer(engine::Behaviour& screen, std::function<void()> click) {
  if (engine::Object* m = screen.find("no_video_message"); m && m->label())
    m->label()->text = Exchange::text(8);
  if (engine::Object* m = screen.find("video_message"); m && m->label())
    m->label()->text = Exchange::text(28);

  engine::Object* dialog = screen.find("video_dialog");
  if (engine::Object* see = screen.find("see_video"); see && see->button) {
    see->button->AddListener([click, dialog] {
      click();
      show(dialog, false);
      state::AdsScript::loadRewardedVideo = true;
    });
  }
  if (engine::Object* no = screen.find("no_video"); no && no->button) {
    no->button->AddListener([click, dialog] {
      click();
      show(dialog, false);
    });
  }
}

bool back_key_held(const engine::Input& input) {
  return input.key_held("escape");
}

namespace {

bool shown(const engine::Object* o) {
  return o && o->visible();
}

}  // namespace

void refresh_menu_mode(engine::Behaviour& screen) {
  using engine::InputMode;
  engine::InputModes& modes = screen.scene().input_modes();
  if (shown(screen.find("proceed_button")) || shown(screen.find("loading"))) {
    modes.offer(InputMode::Saving, {"proceed_button"});
    modes.set(InputMode::Saving);
  } else if (shown(screen.find("video_dialog"))) {
    modes.offer(InputMode::Dialog, {"see_video", "no_video"});
    modes.set(InputMode::Dialog);
  } else if (shown(screen.find("quit_dialog"))) {
    modes.offer(InputMode::Dialog, {"quit_yes", "quit_no"});
    modes.set(InputMode::Dialog);
  } else if (shown(screen.find("update_container"))) {
    modes.offer(InputMode::Dialog,
                {"download_en", "not_download_en", "download_it", "not_download_it"});
    modes.set(InputMode::Dialog);
  } else {
    modes.set(InputMode::Playing);
  }
}

void quit_on_back_key(engine::Behaviour& screen, bool& closing, const std::function<void()>& ask) {
  // While an ad or the achievement list covers the screen, the back key is theirs.
  for (const char* overlay : {"ads_interstitial", "ads_video", "achievement_list"}) {
    if (engine::Object* o = screen.find(overlay); o && o->visible()) return;
  }
  const engine::InputMode m = screen.scene().input_modes().mode();
  if (m == engine::InputMode::Dialog && back_key_held(*screen.ctx().input)) {
    // The back key answers the open dialog with the cancel it declared when it opened (an
    // update that must be taken has none, and stays).
    screen.ctx().input->swallow("escape");
    if (engine::Object* cancel = screen.scene().input_modes().back_target())
      screen.ctx().input->press_object(*cancel);
    return;
  }
  if (m != engine::InputMode::Playing) return;
  if (back_key_held(*screen.ctx().input) && !closing) {
    if (ask) {
      // Held on, the key must not answer the question it has just asked.
      screen.ctx().input->swallow("escape");
      ask();
      return;
    }
    closing = true;
    screen.ctx().platform->quit();
  }
}

void take_button_click(const std::function<bool(const std::string&)>& act,
                       const std::function<void()>& click) {
  if (!Exchange::button_clicked.empty() && act(Exchange::button_clicked)) {
    click();
    Exchange::button_clicked.clear();
  }
}

}  // namespace frontend
