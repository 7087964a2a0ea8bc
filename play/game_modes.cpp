// Where input goes in the level scene: the stage of the level is the screen's own layer of
// the modal stack, the help dialog and the video offer push themselves over it. Each
// declares once what it offers and what the back key presses.
#include <set>
#include <string>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/modal_stack.h"
#include "engine/scene.h"
#include "play/game.h"
#include "state/exchange.h"

namespace play {

namespace {

bool shown(const engine::Object* o) {
  return o && o->visible();
}

}  // namespace

const char* level_mode_name(LevelMode m) {
  switch (m) {
    case LevelMode::Loading:
      return "loading";
    case LevelMode::Playing:
      return "playing";
    case LevelMode::Saving:
      return "saving";
    case LevelMode::Panel:
      return "panel";
  }
  return "?";
}

void Game::declare_modals() {
  std::set<std::string> playing{"back_levels", "audio", "help1", "help2", "help3", "video", "del"};
  for (const auto& letter : alphabet) playing.insert(letter);
  for (int s = 1; s <= kBoxSlots; ++s) playing.insert("sol" + std::to_string(s));
  auto stage = [](LevelMode m, std::set<std::string> buttons, std::vector<std::string> cancel) {
    return engine::Modal{
        .name = level_mode_name(m), .buttons = std::move(buttons), .cancel = std::move(cancel)};
  };
  // Until the level has been shown once, only leaving (and the sound) can act; after a
  // failed crest load that stays so. The back key takes the way back that is shown.
  stages_[static_cast<int>(LevelMode::Loading)] = stage(
      LevelMode::Loading, {"back_levels", "proceed_button"}, {"proceed_button", "back_levels"});
  stages_[static_cast<int>(LevelMode::Playing)] =
      stage(LevelMode::Playing, std::move(playing), {"back_levels"});
  stages_[static_cast<int>(LevelMode::Saving)] =
      stage(LevelMode::Saving, {"proceed_button"}, {"proceed_button"});
  stages_[static_cast<int>(LevelMode::Panel)] =
      stage(LevelMode::Panel, {"video_extra", "close_level", "audio"}, {"close_level"});

  help_dialog_ = {.name = "help dialog", .root = find("dialog"), .cancel = {"no_help"}};
  video_dialog_ = {.name = "video dialog", .root = find("video_dialog"), .cancel = {"no_video"}};
}

LevelMode Game::mode() const {
  const bool panel_up = shown(find("loading"));
  if (completing_) return panel_up ? LevelMode::Saving : LevelMode::Panel;
  if (loading_level || !keyboard_ready_) return LevelMode::Loading;
  if (panel_up || savingAction == kBackSave || savingAction == kCrestSave ||
      savingAction == kLetterSave || savingAction == kNationSave)
    return LevelMode::Saving;
  return LevelMode::Playing;
}

void Game::refresh_mode() {
  engine::ModalStack& modals = scene().modals();
  const engine::Modal& stage = stages_[static_cast<int>(mode())];
  if (modals.base().name != stage.name) modals.set_base(stage);
}

void Game::open_dialog(const engine::Modal& dialog) {
  if (!dialog.root) return;  // a layout without it: nothing to open
  dialog.root->set_scale(1.0f);
  scene().modals().push(dialog);
}

bool Game::playing_on_top() const {
  const engine::ModalStack& modals = scene().modals();
  return mode() == LevelMode::Playing && !modals.covered() && !modals.scene_change();
}

void Game::handle_physical_keys() {
  // The back key is the modal stack's (engine::Input presses the top's cancel).
  if (!playing_on_top()) return;
  engine::Input& in = *ctx().input;
  // Only what the player could tap now acts: offered, nothing covering it.
  auto press = [&](const std::string& name) {
    engine::Object* key = find(name);
    if (!key || !scene().modals().offers(*key) ||
        engine::hit_test(scene().root(), key->world_rect().centre()) != key)
      return;
    in.press_object(*key);
  };
  for (const auto& letter : alphabet)
    if (in.key_down(letter)) press(letter);
  if (in.key_down("backspace")) press("del");
}

}  // namespace play
