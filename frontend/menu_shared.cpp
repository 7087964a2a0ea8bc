/*
 * Gives the menu screens their common behaviour, working on scene objects looked up by name and
 * skipping those that are absent. A screen attaches the video offer's handlers once when it
 * starts. In each frame it then calls refresh_menu_mode, which picks the base layer of the modal
 * stack, before quit_on_back_key and take_button_click act on input. Results leave through shared
 * state: the click name in Exchange and the rewarded video request in AdsScript.
 */
#include "frontend/menu_shared.h"

#include <exception>
#include <set>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/modal_stack.h"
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
    // The configuration is asked first; when it says yes, the platform is not queried at all.
    return state::Config::current().apps_installed || platform.is_app_installed(bundleID);
  } catch (const std::exception& e) {
    engine::log(std::string("exception") + e.what());
    return false;
  }
}

bool open_social_link(engine::Platform& platform, const std::string& clicked) {
  const state::Config& cfg = state::Config::current();
  if (clicked == "facebook_button") {
    // The app link is used only when the query says yes. A failed query counts as no and leads to
    // the web page.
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
  // A button usually carries its caption in a "text" child; a plain text object has the label
  // itself. With neither, nothing is written.
  engine::Object* t = o->child("text");
  if (engine::Text* label = t ? t->label() : o->label()) label->text = text;
}

void show(engine::Object* object, bool visible) {
  if (object) object->set_scale(visible ? 1.0f : 0.0f);
}

void open_video_offer(engine::Behaviour& screen) {
  engine::Object* dialog = screen.find("video_dialog");
  if (!dialog) return;
  show(dialog, true);
  // The cancel relies on the "no_video" handler from attach_video_offer, which is what hides the
  // dialog.
  screen.scene().modals().push({.name = "video offer", .root = dialog, .cancel = {"no_video"}});
}

// Call once per opening, since the listeners add up. Both handlers keep a copy of `click` and the
// raw dialog pointer, so the dialog must live as long as its buttons.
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
      // Only raises a request flag; the video is not started from this handler.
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
  // While the data sync's panel is up only its "Continue" acts, and the back key nothing;
  // else the whole screen, and the back key is the screen's own.
  static const engine::Modal saving{.name = "saving",
                                    .buttons = std::set<std::string>{"proceed_button"}};
  static const engine::Modal menu{.name = "screen", .back_to_screen = true};
  engine::ModalStack& modals = screen.scene().modals();
  // Either object being visible counts as the panel being up, so the menu stays blocked both while
  // it loads and while it waits for "Continue".
  const bool panel = shown(screen.find("proceed_button")) || shown(screen.find("loading"));
  const engine::Modal& base = panel ? saving : menu;
  // Compared by name, so the base is replaced only when the mode changes, although this runs
  // several times a frame. The two names must therefore stay different.
  if (modals.base().name != base.name) modals.set_base(base);
}

void quit_on_back_key(engine::Behaviour& screen, bool& closing, const std::function<void()>& ask) {
  // A dialog's, an ad's or the achievement list's cancel has been pressed by the modal
  // stack already; the screen's own back key is there only when nothing is over it.
  if (!screen.scene().modals().back_to_screen()) return;
  // The key is read as held, so it is true for many frames in a row; `closing` lets only the first
  // of them ask for the quit. On the `ask` path it is left unset, and the caller's own yes handler
  // has to set it.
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
  // `act` receives the shared string itself, so it must not clear it while still reading the name.
  // A name it does not know stays in place, without a sound.
  if (!Exchange::button_clicked.empty() && act(Exchange::button_clicked)) {
    click();
    Exchange::button_clicked.clear();
  }
}

}  // namespace frontend
