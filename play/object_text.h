// Setting the text an object shows, for the play screens.
#pragma once

#include <string>

#include "engine/object.h"

namespace play {

// The object's label text; absent objects and objects without a label are skipped.
inline void set_text(engine::Object* o, const std::string& s) {
  if (!o) return;
  if (engine::Text* t = o->label()) t->text = s;
}

}  // namespace play
