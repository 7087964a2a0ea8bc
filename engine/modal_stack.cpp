/*
 * Decides which layer of a scene gets input. Layers sit in a vector, bottom first, and top()
 * searches it from the end for an open one, falling back to base_. The back key and offers() both
 * ask top() afresh, so hiding a layer's root hands input to the layer below without a pop.
 */
#include "engine/modal_stack.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {
namespace {

bool inside(const Object& o, const Object* root) {
  for (const Object* p = &o; p; p = p->parent())
    if (p == root) return true;
  return false;
}

bool named_on_way_up(const Object& o, const std::set<std::string>& names) {
  for (const Object* p = &o; p; p = p->parent())
    if (names.count(p->name)) return true;
  return false;
}

}  // namespace

ModalStack::ModalStack() {
  base_.name = "screen";
  base_.back_to_screen = true;
}

void ModalStack::push(Modal m) {
  // Removing the old entry first lets a repeated push move the layer up instead of leaving it in
  // place.
  pop(m.name);
  if (m.full_screen) {
    layers_.push_back(std::move(m));
    return;
  }
  // Under the first full-screen layer: an ad stays over a dialog that opens behind it.
  const auto at =
      std::find_if(layers_.begin(), layers_.end(), [](const Modal& l) { return l.full_screen; });
  // With layers dialog, ad (full-screen), pushing panel gives dialog, panel, ad; with no
  // full-screen layer it lands at the end.
  layers_.insert(at, std::move(m));
}

void ModalStack::pop(const std::string& name) {
  std::erase_if(layers_, [&name](const Modal& l) { return l.name == name; });
}

bool ModalStack::pushed(const std::string& name) const {
  return std::any_of(layers_.begin(), layers_.end(),
                     [&name](const Modal& l) { return l.name == name; });
}

bool ModalStack::open(const Modal& m) const {
  return !m.root || m.root->visible();
}

const Modal& ModalStack::top() const {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    if (open(*it)) return *it;
  return base_;
}

std::string ModalStack::describe() const {
  return leaving_ ? "scene change" : top().name;
}

Object* ModalStack::back_target() const {
  const Modal& t = top();
  Object* where = t.root ? t.root : scene_root_;
  if (!where) return nullptr;
  for (const auto& name : t.cancel) {
    // Only the first object of that name is tried; if it is hidden, the search goes on to the next
    // name.
    Object* c = where->name == name ? where : where->find(name);
    if (c && c->visible()) return c;
  }
  return nullptr;
}

bool ModalStack::back_to_screen() const {
  const Modal& t = top();
  // A layer that names a cancel keeps the key even while that cancel is hidden.
  return t.cancel.empty() && t.back_to_screen;
}

bool ModalStack::offers(const Object& target) const {
  if (leaving_) return false;
  const Modal& t = top();
  // Tested before the root check, because such objects usually lie outside the top layer's
  // subtree.
  if (!t.full_screen && named_on_way_up(target, always_)) return true;
  if (t.root && !inside(target, t.root)) return false;
  return !t.buttons || named_on_way_up(target, *t.buttons);
}

}  // namespace engine
