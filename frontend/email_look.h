// The look of the e-mail box of the start-up scene: while the address field has the
// keyboard it shows what was typed followed by a blinking caret, and the box's message is
// drawn in the error colour while it reports an invalid address or code.
//
// It only changes colours, its own "Caret" text and the scale of the field's "Text" (hidden
// while the caret line stands in for it); what was typed stays the field's. Lifetime: one
// per opening of the scene; every object is optional.
#pragma once

#include "engine/behaviour.h"

namespace frontend {

class EmailLook : public engine::Behaviour {
 public:
  void Update() override;

 private:
  float time_ = 0;
};

}  // namespace frontend
