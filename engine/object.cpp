/*
 * Implements the object tree: ownership, lookup by name, copying, and the geometry and visibility
 * that follow from the ancestors. Parents own children through unique_ptr and children point back
 * with a raw parent_, which add_child() and remove_child() keep in step. Visibility, scale and
 * rectangle are worked out on each call by walking up parent_, so a changed transform takes effect
 * at once with nothing to invalidate.
 */
#include "engine/object.h"

#include <algorithm>

namespace engine {

Object::Object(std::string n) : name(std::move(n)) {}

Object* Object::child(std::string_view n) const {
  for (const auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

Object* Object::find(std::string_view n) {
  if (name == n) return this;
  for (const auto& c : children_)
    if (Object* hit = c->find(n)) return hit;
  return nullptr;
}

engine::Text* Object::label() {
  if (text) return &*text;
  for (std::string_view n : {"text", "Text"})
    if (Object* c = child(n); c && c->text) return &*c->text;
  return nullptr;
}

Object& Object::add_child(std::unique_ptr<Object> c) {
  // c must not be null. The returned reference survives later additions, as the vector moves only
  // the pointers.
  c->parent_ = this;
  children_.push_back(std::move(c));
  return *children_.back();
}

std::unique_ptr<Object> Object::remove_child(Object* c) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [c](const std::unique_ptr<Object>& p) { return p.get() == c; });
  if (it == children_.end()) return nullptr;
  // Ownership is taken out before the erase, which would otherwise destroy the child.
  std::unique_ptr<Object> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

std::unique_ptr<Object> Object::clone() const {
  auto o = std::make_unique<Object>(name);
  o->position = position;
  o->scale = scale;
  o->size = size;
  o->offset_min = offset_min;
  o->offset_max = offset_max;
  o->text = text;
  o->image = image;
  o->button = button;
  o->slider = slider;
  o->input_field = input_field;
  o->audio = audio;
  // The copy has not played anything yet, so its count starts afresh.
  if (o->audio) o->audio->play_count = 0;
  o->sprite_renderer = sprite_renderer;
  for (const auto& c : components) o->components.push_back(c->clone());
  for (const auto& c : children_) o->add_child(c->clone());
  return o;
}

bool Object::visible() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->self_visible()) return false;
  return true;
}

// Looks at this object alone: visibility is not considered, and an interactable button without
// handlers does not count.
bool Object::clickable() const {
  if (button && button->interactable && !button->handlers.empty()) return true;
  if (input_field) return true;
  for (const auto& c : components)
    if (c->clickable()) return true;
  return false;
}

Vec2 Object::world_scale() const {
  Vec2 s{scale.x, scale.y};
  for (const Object* o = parent_; o; o = o->parent_) {
    s.x *= o->scale.x;
    s.y *= o->scale.y;
  }
  return s;
}

Rect Object::world_rect() const {
  // Centre in world units: each ancestor scales and offsets its children.
  Vec2 centre{position.x, position.y};
  // From the nearest ancestor outwards. A child at x 10 under a parent at x 100 with scale 2 has
  // its centre at 100 + 10 * 2 = 120; with width 100 and own scale 1 it spans 20 to 220.
  for (const Object* o = parent_; o; o = o->parent_) {
    centre.x = o->position.x + centre.x * o->scale.x;
    centre.y = o->position.y + centre.y * o->scale.y;
  }
  Vec2 s = world_scale();
  Rect r;
  r.left = centre.x + (-size.x / 2 + offset_min.x) * s.x;
  r.right = centre.x + (size.x / 2 + offset_max.x) * s.x;
  r.bottom = centre.y + (-size.y / 2 + offset_min.y) * s.y;
  r.top = centre.y + (size.y / 2 + offset_max.y) * s.y;
  // A negative scale mirrors the edges; swapping keeps left <= right and bottom <= top.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.bottom > r.top) std::swap(r.bottom, r.top);
  return r;
}

void for_each_in_draw_order(Object& root, const std::function<void(Object&)>& fn) {
  fn(root);
  // Index loop: fn may append children (clones) while we walk.
  for (std::size_t i = 0; i < root.children().size(); ++i)
    for_each_in_draw_order(*root.children()[i], fn);
}

}  // namespace engine
