#include "play/levels.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/modal_stack.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "play/level_pages.h"
#include "play/object_text.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace play {
namespace {

using state::Exchange;

void set_scale(engine::Object* o, float s) {
  if (o) o->set_scale(s);
}

engine::Object* child(engine::Object* o, const char* name) {
  return o ? o->child(name) : nullptr;
}

// How a button looks in each state, besides the lock and the crest: a locked level is a
// faded card, a solved one a warm card behind its crest.
struct ButtonLook {
  engine::Color card, number;
};
constexpr ButtonLook kLockedLook{{255, 255, 255, 140}, {27, 94, 58, 170}};
constexpr ButtonLook kOpenLook{{255, 255, 255, 255}, {27, 94, 58, 255}};
constexpr ButtonLook kSolvedLook{{255, 243, 214, 255}, {27, 94, 58, 255}};

void set_look(engine::Object* button, engine::Object* num, const ButtonLook& look) {
  if (button->image) button->image->color = look.card;
  if (num && num->text) num->text->color = look.number;
}

// A page start the buttons can show: 1, 25, ..., 385 (a stray value goes to its page).
int normal_page(int p) {
  p = std::clamp(p, 1, state::kLevels);
  return 1 + (p - 1) / kButtonsPerPage * kButtonsPerPage;
}

}  // namespace

void Levels::Start() {
  declare_modals();
  // Left and right turn the page; with the focus ring shown they move it first.
  scene().modals().claim_key("left");
  scene().modals().claim_key("right");
  if (engine::Object* o = find("click_effect")) click_effect = o->audio ? &*o->audio : nullptr;
  set_text(find("levels_counter"), std::to_string(solved_count(Exchange::level_status)) + "/" +
                                       std::to_string(state::kLevels));
  state::Achievements::checkAchievements = true;
  set_text(find("title"), Exchange::text(0));
  SetLevel();
}

void Levels::SetLevel() {
  Exchange::counter_levels = normal_page(Exchange::counter_levels);
  const int first = Exchange::counter_levels;
  constexpr int kPages = (state::kLevels + kButtonsPerPage - 1) / kButtonsPerPage;
  set_text(find("page_number"),
           std::to_string((first - 1) / kButtonsPerPage + 1) + " / " + std::to_string(kPages));
  // The arrows fade out where there is no page to go to.
  if (engine::Object* o = find("left_button"); o && o->image)
    o->image->color.a = previous_page(first) == first ? 90 : 255;
  if (engine::Object* o = find("right_button"); o && o->image)
    o->image->color.a = next_page(first) == first ? 90 : 255;
  for (int n = 1; n <= kButtonsPerPage; ++n) {
    engine::Object* button = find("level_" + std::to_string(n));
    if (!button) continue;
    const int level = level_of_button(first, n);
    if (level > state::kLevels) {
      button->set_scale(0);
      continue;
    }
    const int i = level - 1;
    button->set_scale(0.63f);
    engine::Object* num = button->child("level_num");
    engine::Object* logo = button->child("team_logo");
    engine::Object* lock = button->child("lock");
    set_text(num, std::to_string(level));
    set_scale(logo, 0);
    const int status = Exchange::level_status[static_cast<std::size_t>(i)];
    if (status == state::kLocked || status == state::kOpen) {
      set_scale(lock, status == state::kLocked ? 0.3f : 0.0f);
      if (logo && logo->image) logo->image->sprite = nullptr;
      set_look(button, num, status == state::kLocked ? kLockedLook : kOpenLook);
    } else {
      set_look(button, num, kSolvedLook);
      set_scale(lock, 0);
      set_text(num, "");
      set_scale(logo, 0.85f);
      if (logo && logo->image)
        logo->image->sprite = ctx().resources->sprite("loghi/" + std::to_string(i));
    }
  }
}

void Levels::swipeLeft() {
  Exchange::counter_levels = previous_page(normal_page(Exchange::counter_levels));
  SetLevel();
}

void Levels::swipeRight() {
  Exchange::counter_levels = next_page(normal_page(Exchange::counter_levels));
  SetLevel();
}

void Levels::LockedMessage(int level) {
  engine::log("level locked: " + std::to_string(level));
  const auto group = offered_group(Exchange::level_status);
  if (!group) {
    // Only damaged stored data gets here (a locked level among 1 to 50 with every group
    // open): there is nothing to sell.
    engine::log("no locked group to unlock");
    return;
  }
  ncoins = group->price;
  start_level = group->first_index;

  engine::Object* unlock_button = find("button_unlock");
  engine::Object* no_button = find("button_no");
  for (engine::Object* b : {unlock_button, no_button})
    if (b) b->scale = {0.25f, 0.25f, 1.0f};

  const std::uint8_t alpha = Exchange::coins >= ncoins ? 255 : 130;
  if (unlock_button && unlock_button->image) unlock_button->image->color = {103, 113, 105, alpha};
  if (engine::Object* t = child(unlock_button, "text"); t && t->text)
    t->text->color = {255, 255, 255, alpha};
  if (engine::Object* c = child(unlock_button, "coin"); c && c->image)
    c->image->color = {255, 255, 255, alpha};

  set_text(child(unlock_button, "text"), std::to_string(ncoins));
  set_text(child(no_button, "text"), Exchange::text(8));
  // The language's own end follows the range: the German verb comes last, and French sets a
  // no-break space before the question mark.
  set_text(find("message_text"), Exchange::text(14) + std::string(group->range) +
                                     Exchange::text(state::kTextUnlockQuestionEnd));
  set_scale(find("message_loading"), 0);
  set_scale(find("proceed_button"), 0);
  set_scale(find("message"), 1);
  offer_ = true;
  scene().modals().push(offer_dialog_);
}

void Levels::Update() {
  // Another device's progress was merged in: the counter and the page show it.
  if (state::JsonHandler::merged) {
    state::JsonHandler::merged = false;
    set_text(find("levels_counter"), std::to_string(solved_count(Exchange::level_status)) + "/" +
                                         std::to_string(state::kLevels));
    SetLevel();
  }
  handle_mailbox();
  handle_keys();
  poll_unlock_save();
}

void Levels::declare_modals() {
  std::set<std::string> page{"back_levels", "left_button", "right_button"};
  for (int n = 1; n <= kButtonsPerPage; ++n) page.insert("level_" + std::to_string(n));
  scene().modals().set_base(
      {.name = "page", .buttons = std::move(page), .cancel = {"back_levels"}});
  engine::Object* message = find("message");
  offer_dialog_ = {.name = "offer",
                   .root = message,
                   .buttons = std::set<std::string>{"button_unlock", "button_no", "unlock_earn"},
                   .cancel = {"button_no"}};
  // While the unlock saves nothing acts, the back key neither; after a failed save only
  // "Continue", which gives the coins back.
  unlock_save_ = {.name = "saving", .root = message, .buttons = std::set<std::string>{}};
  refund_ = {.name = "refund",
             .root = message,
             .buttons = std::set<std::string>{"proceed_button"},
             .cancel = {"proceed_button"}};
}

void Levels::click() {
  if (Exchange::audioOn && click_effect) ctx().audio->play(*click_effect);
}

void Levels::handle_mailbox() {
  const std::string name = Exchange::button_clicked;
  if (name.empty()) return;
  // While an unlock is saving or waits for "proceed_button" the dialog covers the page; a
  // stray page press must not replace the offer whose coins are in flight.
  const bool coins_in_flight = action == 1 || refund_pending_;

  if (name.starts_with("level")) {
    click();
    Exchange::button_clicked = "";
    const auto n = button_number(name);
    if (!n || coins_in_flight) return;
    const int level = level_of_button(normal_page(Exchange::counter_levels), *n);
    if (level > state::kLevels) return;
    const int i = level - 1;
    engine::log(std::to_string(level));
    const int status = Exchange::level_status[static_cast<std::size_t>(i)];
    if (status != state::kLocked) {
      Exchange::current_level = i;
      state::FadeManager::LoadScene(status == state::kOpen ? "Level" : "LevelCompleted");
    } else {
      LockedMessage(level);
    }
  } else if (name == "back_levels") {
    click();
    Exchange::button_clicked = "";
    if (!coins_in_flight) state::FadeManager::LoadScene("MainMenu");
  } else if (name == "left_button" || name == "right_button") {
    click();
    if (!coins_in_flight) name == "left_button" ? swipeLeft() : swipeRight();
    Exchange::button_clicked = "";
  } else if (name == "button_unlock") {
    click();
    unlock();
    Exchange::button_clicked = "";
  } else if (name == "button_no") {
    click();
    if (offer_ && !coins_in_flight) close_offer();
    Exchange::button_clicked = "";
  } else if (name == "proceed_button") {
    click();
    proceed();
    Exchange::button_clicked = "";
  }
  // Any other name belongs to another object of the scene and stays in the mailbox.
}

void Levels::handle_keys() {
  // Over the page (the offer, an ad) and during a scene change the keys are not the page's;
  // the back key is the modal stack's (the page's cancel is "back_levels").
  const engine::ModalStack& modals = scene().modals();
  if (modals.covered() || modals.scene_change()) return;
  const engine::Input& in = *ctx().input;
  const int wheel = in.wheel();
  if (in.key_down("left") || wheel > 0) {
    click();
    swipeLeft();
  } else if (in.key_down("right") || wheel < 0) {
    click();
    swipeRight();
  }
}

void Levels::unlock() {
  if (!offer_ || action == 1 || refund_pending_) return;
  if (Exchange::coins < ncoins) return;  // dimmed: nothing happens, the offer stays
  unlocked_.clear();
  for (int i = start_level; i < start_level + kGroupSize && i < state::kLevels; ++i) {
    int& s = Exchange::level_status[static_cast<std::size_t>(i)];
    if (s == state::kLocked) {
      s = state::kOpen;
      unlocked_.push_back(i);
    }
  }
  Exchange::coins -= ncoins;
  action = 1;
  scene().modals().push(unlock_save_);
  state::JsonHandler::saveData(kUnlockSave);
}

void Levels::poll_unlock_save() {
  if (action != 1 || state::JsonHandler::request == 0) return;
  action = 0;
  scene().modals().pop(unlock_save_.name);
  if (state::JsonHandler::request == 1) {
    SetLevel();
    engine::log("levels unlocked");
    set_scale(find("message"), 0);
    offer_ = false;
  } else {
    // The page keeps its look; the data sync shows the failure and "proceed_button".
    for (int i : unlocked_) Exchange::level_status[static_cast<std::size_t>(i)] = state::kLocked;
    refund_pending_ = true;
    state::JsonHandler::unsettled = true;
    scene().modals().push(refund_);
  }
  unlocked_.clear();
  state::JsonHandler::request = 0;
}

void Levels::OnDestroy() {
  // The scene ends with the price of a failed unlock still owed: it comes back.
  if (refund_pending_) {
    Exchange::coins += ncoins;
    refund_pending_ = false;
    state::JsonHandler::unsettled = false;
  }
}

void Levels::close_offer() {
  set_scale(find("message"), 0);
  ncoins = 0;
  offer_ = false;
}

void Levels::proceed() {
  if (!refund_pending_) return;
  Exchange::coins += ncoins;
  set_scale(find("proceed_button"), 0);
  set_scale(find("message"), 0);
  ncoins = 0;
  offer_ = false;
  refund_pending_ = false;
  state::JsonHandler::unsettled = false;
  scene().modals().pop(refund_.name);
}

}  // namespace play
