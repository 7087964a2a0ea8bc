// The start-up scene ("LoadingData"), the app's first scene: loads the settings file, has
// the games service configured, asks for the ads consent at the first start, lets the
// player choose the UI language, signs the player in with the games service and hands over
// to the account flow (state::AccountFlow), which ends in the main menu. The settings
// screen opens it again to change the language (LoadingData::changeLanguage).
//
// Input: the five flags "it", "en", "es", "fr", "de" report through Exchange::button_clicked;
// the consent buttons and the e-mail box's submit button get handlers attached in Start.
// The language choice and the consent push themselves onto the scene's modal stack in Start
// (the consent over the choice), with their buttons and no cancel.
// The sign-in result arrives through the mailboxes LoadingData::authentication and
// LoadingData::requireEmail and is acted on in Update.
//
// Lifetime: one controller per opening of the scene. Main thread only.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace engine {
struct AudioSource;
}

namespace frontend {

class LoadingData final : public engine::Behaviour, public state::LoadingData {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;

  // Starts the games-service sign-in with the loading panel shown. Runs once per opening:
  // a second sign-in would start a second account flow beside the first.
  void Login();
  // The answer to the ads question: "0" allowed, "1" not allowed.
  void Consent(const std::string& npa);

  engine::AudioSource* click_effect = nullptr;

 private:
  void play_click();
  // The consent dialog's texts, from the given language's table.
  void show_consent_texts(const state::TextTable& table);
  // Shows the marker behind the flag of the language offered first.
  void mark_language(const std::string& code);
  void show(const char* name, bool visible);
  bool login_started_ = false;
};

}  // namespace frontend
