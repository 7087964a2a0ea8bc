// The main menu ("MainMenu"): the hub after start-up. Shows the coin balance, leads to level
// selection, settings and the games service's achievement list, offers a rewarded video,
// opens the maker's social pages and quits on the device's back key. Each opening asks the
// account server for the current app version until one check has succeeded in this run,
// and shows the update dialog (leading to the store page) when the server knows a newer one.
//
// Lifetime: one controller per opening of the scene; its version request ends with the
// scene. Input comes through Exchange::button_clicked, except the buttons of the two dialogs,
// whose handlers are attached here. Main thread only.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/http.h"
#include "engine/routine.h"
#include "state/exchange.h"

namespace engine {
struct AudioSource;
}

namespace frontend {

class MainMenu final : public engine::Behaviour {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;

  // Posts `form` to the account server's version endpoint and, for `request` 0 (the only
  // kind the menu sends), acts on the reply.
  engine::Routine ZentaraRequest(engine::FormFields form, int request);
  // Shows the update dialog in the device's language; `mandatory` removes the not-now button.
  void ShowUpdateDialog(bool mandatory);
  // The back key's question before the game closes: "quit_dialog", with "quit_no" focused.
  void ask_to_quit();
  bool IsAppInstalled(const std::string& bundleID);

  // The UI text table in use when the scene was created.
  const state::TextTable* language = nullptr;
  engine::AudioSource* click_effect = nullptr;
  bool close_game = false;

 private:
  void play_click();
  void attach_quit_question();
  // The action of a menu button; false for a name the menu does not know.
  bool act(const std::string& clicked);
  void show_coins();
};

}  // namespace frontend
