#include "engine/input_mode.h"

#include "engine/object.h"

namespace engine {

const char* mode_name(InputMode m) {
  switch (m) {
    case InputMode::Playing:
      return "playing";
    case InputMode::Dialog:
      return "dialog";
    case InputMode::Saving:
      return "saving";
    case InputMode::Panel:
      return "panel";
    case InputMode::Ad:
      return "ad";
    case InputMode::Loading:
      return "loading";
    case InputMode::SceneChange:
      return "scene change";
  }
  return "?";
}

Object* InputModes::cover() const {
  return cover_ && cover_->visible() ? cover_ : nullptr;
}

InputMode InputModes::mode() const {
  if (leaving_) return InputMode::SceneChange;
  if (cover()) return InputMode::Ad;
  return base_;
}

void InputModes::offer(InputMode m, std::set<std::string> names) {
  offered_[static_cast<int>(m)] = std::move(names);
}

bool InputModes::offers(const Object& target) const {
  if (leaving_) return false;
  if (Object* c = cover()) {
    for (const Object* o = &target; o; o = o->parent())
      if (o == c) return true;
    return false;
  }
  const auto& names = offered_[static_cast<int>(base_)];
  for (const Object* o = &target; o; o = o->parent()) {
    if (always_.count(o->name)) return true;
    if (!names || names->count(o->name)) return true;
  }
  return false;
}

}  // namespace engine
