// The settings screen ("Settings"): sound on/off (kept in the local settings file), back to
// the start-up scene to choose another language, rating the app and the maker's other apps
// in the store, the maker's social pages and a rewarded video offer. Shows the coin balance
// and quits on the device's back key.
//
// Lifetime: one controller per opening of the scene. Input comes through
// Exchange::button_clicked, except the video offer's buttons, whose handlers are attached
// here. Main thread only.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
struct AudioSource;
}

namespace frontend {

class Settings final : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  bool IsAppInstalled(const std::string& bundleID);

  engine::AudioSource* click_effect = nullptr;
  bool close_game = false;

 private:
  void play_click();
  // The action of a button; false for a name the screen does not know.
  bool act(const std::string& clicked);
  // Label and icon of "sound_button" for the current Exchange::audioOn.
  void show_sound_state();
  void show_coins();
};

}  // namespace frontend
