// The controller of the level selection scene "Levels": pages of 24 level buttons (number,
// lock, or the crest of a solved level), page arrows (also the mouse wheel and the left/right
// keys), the way into a level or its team screen, and the unlock dialog that buys the next
// locked group of 50 levels, saves it at once and takes it back when the save fails. The
// device's back key (Escape) answers an open dialog like its visible button, else it goes
// back to the main menu like "back_levels".
//
// Lifetime: one Levels per opening of the scene; its fields start afresh each time, the
// page (Exchange::counter_levels) outlives it. Input arrives through the button_clicked
// mailbox; the save runs in the scene's data sync object, whose result this polls once a
// frame. Objects are found by name; a missing one is skipped. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/modal_stack.h"
#include "engine/object.h"

namespace play {

class Levels : public engine::Behaviour {
 public:
  static constexpr int kUnlockSave = 3;  // the data sync's action code for an unlock

  int ncoins = 0;
  int start_level = 0;
  int action = 0;
  engine::AudioSource* click_effect = nullptr;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SetLevel();
  void swipeLeft();
  void swipeRight();
  void LockedMessage(int level);

 private:
  void handle_mailbox();
  void handle_keys();
  void poll_unlock_save();
  void unlock();
  void proceed();
  void close_offer();
  void click();
  // The page is the screen's own layer of the modal stack; the offer, its save and the
  // refund after a failed save push themselves over it.
  void declare_modals();

  // Levels this unlock turned from locked to open, so a failed save relocks exactly them.
  std::vector<int> unlocked_;
  bool offer_ = false;           // LockedMessage put an offer on screen
  bool refund_pending_ = false;  // a save failed: the coins wait for "proceed_button"
  engine::Modal offer_dialog_, unlock_save_, refund_;
};

}  // namespace play
