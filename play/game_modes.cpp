// The level scene's one input mode: which of its buttons and keys can act right now.
#include <set>
#include <string>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/input_mode.h"
#include "engine/scene.h"
#include "play/game.h"
#include "state/exchange.h"

namespace play {

using engine::InputMode;

namespace {

bool shown(const engine::Object* o) {
  return o && o->visible();
}

}  // namespace

InputMode Game::level_mode() const {
  const bool panel_up = shown(find("loading"));
  if (completing_) return panel_up ? InputMode::Saving : InputMode::Panel;
  // Until the level has been shown once, only leaving (and the sound) can act; after a
  // failed crest load that stays so.
  if (loading_level || !keyboard_ready_) return InputMode::Loading;
  if (panel_up || savingAction == kBackSave || savingAction == kCrestSave ||
      savingAction == kLetterSave || savingAction == kNationSave)
    return InputMode::Saving;
  if (request_help || shown(find("video_dialog"))) return InputMode::Dialog;
  return InputMode::Playing;
}

void Game::refresh_mode() {
  engine::InputModes& modes = scene().input_modes();
  if (!modes_offered_) {
    modes_offered_ = true;
    std::set<std::string> playing{"back_levels", "audio", "help1", "help2",
                                  "help3",       "video", "del"};
    for (const auto& letter : alphabet) playing.insert(letter);
    for (int s = 1; s <= kBoxSlots; ++s) playing.insert("sol" + std::to_string(s));
    modes.offer(InputMode::Playing, std::move(playing));
    modes.offer(InputMode::Loading, {"back_levels", "proceed_button"});
    modes.offer(InputMode::Saving, {"proceed_button"});
    modes.offer(InputMode::Panel, {"video_extra", "close_level", "audio"});
  }
  const InputMode m = level_mode();
  if (m == InputMode::Dialog)
    modes.offer(InputMode::Dialog,
                request_help ? std::set<std::string>{"apply_help", "no_help", "dialog_earn"}
                             : std::set<std::string>{"see_video", "no_video"});
  modes.set(m);
}

InputMode Game::mode() const {
  return scene().input_modes().mode();
}

void Game::handle_physical_keys() {
  engine::Input& in = *ctx().input;
  // Only what the player could tap now acts: offered by the mode, nothing covering it.
  auto reachable = [this](engine::Object* o) {
    return o && scene().input_modes().offers(*o) &&
           engine::hit_test(scene().root(), o->world_rect().centre()) == o;
  };
  auto press = [&](const std::string& name) {
    engine::Object* key = find(name);
    if (!reachable(key)) return;
    if (key->button) {
      const auto handlers = key->button->handlers;
      for (const auto& h : handlers) h();
    }
    for (const auto& c : key->components)
      if (c->clickable()) c->on_click(*key);
  };
  const InputMode m = mode();
  // Escape is the device's back key: the way back that the mode offers.
  if (in.key_down("escape")) {
    switch (m) {
      case InputMode::Playing:
        press("back_levels");
        break;
      case InputMode::Loading:
        if (shown(find("proceed_button")))
          press("proceed_button");
        else
          press("back_levels");
        break;
      case InputMode::Dialog:
        press(request_help ? "no_help" : "no_video");
        break;
      case InputMode::Panel:
        press("close_level");
        break;
      case InputMode::Saving:
        press("proceed_button");
        break;
      default:  // an ad takes its own back key; a scene change takes nothing
        break;
    }
    refresh_mode();
  }
  if (m != InputMode::Playing || mode() != InputMode::Playing) return;
  for (const auto& letter : alphabet)
    if (in.key_down(letter)) press(letter);
  if (in.key_down("backspace")) press("del");
}

}  // namespace play
