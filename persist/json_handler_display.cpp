// What a scene shows for each save action code: while waiting, when the reply arrives, on
// success and on failure, and the "Continue" action of the failure panel.
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "persist/json_handler.h"
#include "state/exchange.h"

namespace persist {

using state::Exchange;

namespace {

// Accepts null so that the result of find can be passed straight in; an object the scene lacks is
// skipped.
void set_scale(engine::Object* o, float s) {
  if (o) o->set_scale(s);
}

// Skips objects without a label as well as absent ones.
void set_label(engine::Object* o, const std::string& text) {
  if (!o) return;
  if (auto* t = o->label()) t->text = text;
}

}  // namespace

// Brings back the level view and closes the panel. Hiding sets the scale to 0 and so loses the
// former size, which is why the sizes are written out here. "background2" is not scaled evenly and
// needs its own vector.
static void restore_level_view(engine::Behaviour& b) {
  set_scale(b.find("back_levels"), 0.2f);
  set_scale(b.find("level"), 1);
  set_scale(b.find("loading"), 0);
  if (auto* o = b.find("background2")) o->scale = {1, 0.6f, 1};
}

// The level view hidden behind the "loading" panel while a save is under way.
static void hide_level_view(engine::Behaviour& b) {
  set_scale(b.find("back_levels"), 0);
  set_scale(b.find("level"), 0);
  set_scale(b.find("background2"), 0);
}

// The text is set on each wait because a failure leaves the error message in the same label.
static void show_loading(engine::Behaviour& b) {
  set_label(b.find("loading_text"), Exchange::text(13));
  set_scale(b.find("loading"), 1);
}

static void restore_buttons(engine::Behaviour& b) {
  set_scale(b.find("loading"), 0);
  set_scale(b.find("buttons_container"), 1);
}

// Also hides "video_extra", which show_waiting does not touch for code 10.
static void restore_level_complete(engine::Behaviour& b) {
  set_scale(b.find("video_extra"), 0);
  set_scale(b.find("loading"), 0);
  set_scale(b.find("level_complete"), 1);
}

// Update calls this before it starts the save routine. What is hidden here has to be brought back
// by show_success or, after a failure, by continue_pressed, so a change to a code's case usually
// concerns all three.
void JsonHandler::show_waiting(int code) {
  // Level selection shows its own "0%" in "message_loading".
  if (code != 3) set_label(find("loading_progress"), "0%");
  switch (code) {
    // Code 1 replaces the "0%" set above with "70%" and does not raise the "loading" panel itself.
    case 1:
      set_scale(find("back_levels"), 0);
      set_label(find("loading_text"), Exchange::text(13));
      set_label(find("loading_progress"), "70%");
      break;
    case 3:
      // One label holds both the message and the progress, so show_arrival has to write the
      // message again along with "100%".
      if (auto* m = find("message_loading")) {
        m->set_scale(1);
        set_label(m, Exchange::text(12) + "\n0%");
      }
      set_scale(find("button_unlock"), 0);
      set_scale(find("button_no"), 0);
      break;
    case 4:
    case 7:
    case 8:
    case 9:
      hide_level_view(*this);
      show_loading(*this);
      break;
    case 6:
      set_scale(find("buttons_container"), 0);
      show_loading(*this);
      break;
    case 10:
      set_scale(find("level_complete"), 0);
      show_loading(*this);
      break;
    default:
      break;
  }
}

// Runs before the result is looked at, also after a transport error or for a held save: "100%"
// means that the wait is over, not that the save succeeded.
void JsonHandler::show_arrival(int code) {
  switch (code) {
    case 0:
      break;
    case 1:
      set_label(find("dialog_progress"), Exchange::text(12) + "\n100%");
      break;
    case 3:
      set_label(find("message_loading"), Exchange::text(12) + "\n100%");
      break;
    // Code 2 gets its "100%" here although show_waiting raises no panel for it.
    case 2:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      set_label(find("loading_progress"), "100%");
      break;
    default:
      break;
  }
}

// Codes 3 and 4 fall to the default, so what show_waiting put up for them stays on screen.
void JsonHandler::show_success(int code) {
  switch (code) {
    case 1:
    case 8:
    case 9:
      restore_level_view(*this);
      break;
    case 6:
      restore_buttons(*this);
      break;
    case 7:
      // Read from Exchange at this point because the reply may have merged in another device's
      // progress and changed the coins.
      set_label(find("total_coins"), std::to_string(Exchange::coins));
      state::Achievements::checkAchievements = true;
      restore_level_view(*this);
      break;
    case 10:
      restore_level_complete(*this);
      break;
    default:
      break;
  }
}

void JsonHandler::show_failure(int code) {
  switch (code) {
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      failure_panel(code);
      break;
    // Has its own message object and button size, and leaves the button's listeners as they are,
    // whereas failure_panel replaces them.
    case 3:
      set_label(find("message_loading"), Exchange::text(29));
      if (auto* p = find("proceed_button")) {
        set_label(p->child("text"), Exchange::text(30));
        p->set_scale(0.23f);
      }
      break;
    default:  // 0, 2 and unknown codes: only the progress text is cleared
      set_label(find("loading_progress"), "");
      break;
  }
}

// Must list the same codes for which show_failure displays the error. The answer goes to
// lost_attempt: a code missing here could have the player told twice, and one listed wrongly could
// leave the failure unmentioned.
bool JsonHandler::failure_shows_error(int code) {
  switch (code) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      return true;
    default:
      return false;
  }
}

bool JsonHandler::saving_error_notice() {
  // Every check comes before the first change, so a false return leaves the scene as it was.
  // Hidden means scale 0 here, so a non-zero x marks a panel or button in use.
  engine::Object* loading = find("loading");
  engine::Object* proceed = find("proceed_button");
  if (!loading || !proceed || !find("loading_text")) return false;
  // The panel is busy (a level loading, a save waiting, another failure shown).
  if (loading->scale.x != 0 || proceed->scale.x != 0) return false;
  loading->set_scale(1);
  set_label(find("loading_progress"), "");
  set_label(find("loading_text"), Exchange::text(29));
  set_label(proceed->child("text"), Exchange::text(30));
  proceed->set_scale(1);
  if (!proceed->button) proceed->button.emplace();
  // A listener left from an earlier failure would otherwise run as well; the one for code 4, for
  // instance, would load another scene.
  proceed->button->RemoveAllListeners();
  proceed->button->AddListener([this] {
    if (auto* c = find("click_effect"); c && c->audio && Exchange::audioOn)
      ctx().audio->play(*c->audio);
    set_scale(find("loading"), 0);
    set_scale(find("proceed_button"), 0);
  });
  return true;
}

// Only changes the texts and shows the button; it counts on show_waiting having raised "loading"
// for codes 4 and 6 to 10.
void JsonHandler::failure_panel(int code) {
  set_label(find("loading_progress"), "");
  set_label(find("loading_text"), Exchange::text(29));
  engine::Object* proceed = find("proceed_button");
  if (!proceed) return;
  set_label(proceed->child("text"), Exchange::text(30));
  proceed->set_scale(1);
  if (!proceed->button) proceed->button.emplace();
  proceed->button->RemoveAllListeners();
  // The code is captured by value, so the press undoes the display of the save that failed even if
  // req_ has changed since.
  proceed->button->AddListener([this, code] { continue_pressed(code); });
}

void JsonHandler::continue_pressed(int code) {
  if (auto* c = find("click_effect"); c && c->audio && Exchange::audioOn)
    ctx().audio->play(*c->audio);
  switch (code) {
    case 1:
    case 7:
    case 8:
    case 9:
      restore_level_view(*this);
      set_scale(find("proceed_button"), 0);
      break;
    // Leaves for another scene instead of restoring this one, so neither the panel nor the button
    // is hidden.
    case 4:
      state::AdsScript::scene = 0;
      state::FadeManager::LoadScene("Levels");
      break;
    case 6:
      restore_buttons(*this);
      set_scale(find("proceed_button"), 0);
      break;
    case 10:
      restore_level_complete(*this);
      set_scale(find("proceed_button"), 0);
      break;
    // Not reached from failure_panel, which show_failure calls only with the codes handled above.
    default:
      break;
  }
}

}  // namespace persist
