// The controller of the two demo scenes (tests/fixtures/scenes): a press on "go_button"
// (through the button_clicked mailbox) fades over to the other demo scene, and the
// counter label shows how many times the scene has been opened in this run.
#pragma once

#include "engine/behaviour.h"

namespace app {

class Demo final : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;
  static inline int opened = 0;
};

}  // namespace app
