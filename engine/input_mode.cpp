/*
 * Settles what a press may reach from the strongest state to the weakest: a scene change refuses
 * everything, a visible cover admits only its own subtree, a visible modal layer shuts out what
 * lies beside it except the always-offered names, and only then does the base mode's list count.
 * Covers and layers are tested for visibility at each query, so showing or hiding an object
 * changes the answers at once.
 */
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

namespace {

bool inside(const Object& o, const Object* root) {
  for (const Object* p = &o; p; p = p->parent())
    if (p == root) return true;
  return false;
}

}  // namespace

void InputModes::push_modal(Object* root, std::string cancel) {
  if (!root) return;
  // Removing first keeps a root in the stack at most once: pushing A, B, A leaves B, A, with A's
  // newest cancel name.
  pop_modal(root);
  modals_.push_back({root, std::move(cancel)});
}

void InputModes::pop_modal(const Object* root) {
  std::erase_if(modals_, [root](const Modal& m) { return m.root == root; });
}

Object* InputModes::top_modal() const {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
    if (it->root->visible()) return it->root;
  return nullptr;
}

Object* InputModes::back_target() const {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
    if (!it->root->visible()) continue;
    if (it->cancel.empty()) return nullptr;
    Object* c = it->root->find(it->cancel);
    return c && c->visible() ? c : nullptr;
  }
  return nullptr;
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
  // The enum value is the index, so a new mode also needs a longer offered_ array.
  offered_[static_cast<int>(m)] = std::move(names);
}

bool InputModes::offers(const Object& target) const {
  if (leaving_) return false;
  if (Object* c = cover()) {
    for (const Object* o = &target; o; o = o->parent())
      if (o == c) return true;
    return false;
  }
  if (const Object* top = top_modal(); top && !inside(target, top)) {
    // Beside a dialog only what is always there (an ad banner along the edge) is reached.
    for (const Object* o = &target; o; o = o->parent())
      if (always_.count(o->name)) return true;
    return false;
  }
  // A target inside the top layer comes here too, so the base mode's list still applies to it. No
  // list admits everything; an empty set leaves only the always-offered names.
  const auto& names = offered_[static_cast<int>(base_)];
  for (const Object* o = &target; o; o = o->parent()) {
    if (always_.count(o->name)) return true;
    if (!names || names->count(o->name)) return true;
  }
  return false;
}

}  // namespace engine
