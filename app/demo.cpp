/*
 * Start bumps a static count that both demo scenes share; Update polls the click mailbox and swaps
 * scenes.
 */
#include "app/demo.h"

#include "engine/object.h"
#include "engine/scene.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace app {

void Demo::Start() {
  ++opened;
  if (engine::Object* c = find("counter"); c && c->label())
    c->label()->text = scene().name() + " opened " + std::to_string(opened) + "x";
}

void Demo::Update() {
  if (state::Exchange::button_clicked == "go_button") {
    // Emptied so the next Update does not load again.
    state::Exchange::button_clicked.clear();
    state::FadeManager::LoadScene(scene().name() == "DemoA" ? "DemoB" : "DemoA");
  }
}

}  // namespace app
