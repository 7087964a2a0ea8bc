#include "engine/input.h"

#include <cstdint>

#include "common/utf8.h"
#include "engine/modal_stack.h"
#include "engine/object.h"

namespace engine {
namespace {

bool blocks(const Object& o) {
  return (o.image && o.image->raycast) || o.clickable();
}

void hit_walk(Object& o, Vec2 p, Object*& top) {
  if (!o.self_visible()) return;  // a hidden subtree is neither drawn nor clickable
  if (blocks(o)) {
    Rect r = o.world_rect();
    if (!r.empty() && r.contains(p)) top = &o;
  }
  for (std::size_t i = 0; i < o.children().size(); ++i) hit_walk(*o.children()[i], p, top);
}

}  // namespace

Object* hit_test(Object& root, Vec2 p, Object** blocker) {
  Object* top = nullptr;
  hit_walk(root, p, top);
  if (blocker) *blocker = top;
  for (Object* o = top; o; o = o->parent())
    if (o->clickable()) return o;
  return nullptr;
}

void Input::click(Object& target) {
  last_clicked_ = &target;
  if (target.input_field) focused_ = &target;
  if (target.button && target.button->interactable) {
    // Handlers may replace the listener list while they run.
    auto handlers = target.button->handlers;
    for (auto& h : handlers) h();
  }
  for (std::size_t i = 0; i < target.components.size(); ++i)
    if (target.components[i]->clickable()) target.components[i]->on_click(target);
}

void Input::restore_look() {
  // Exactly the scale it had, unless the game changed it meanwhile (hid it, say).
  if (pressed_ && pressed_->scale == pressed_scale_) pressed_->scale = rest_scale_;
}

void Input::press(Object& root, Vec2 p, const ModalStack* modes) {
  restore_look();
  pressed_ = nullptr;
  Object* blocker = nullptr;
  Object* target = hit_test(root, p, &blocker);
  if (!target || target != focused_) focused_ = nullptr;
  if (!target || (modes && !modes->offers(*target))) return;
  pressed_ = target;
  rest_scale_ = target->scale;
  target->scale.x *= 0.95f;
  target->scale.y *= 0.95f;
  pressed_scale_ = target->scale;
}

bool Input::release(Object& root, Vec2 p, const ModalStack* modes) {
  if (!pressed_) return false;
  Object* target = pressed_;
  restore_look();
  pressed_ = nullptr;
  if (hit_test(root, p) != target) return false;  // slid off: nothing happens
  if (modes && !modes->offers(*target)) return false;
  click(*target);
  return true;
}

void Input::apply(Object& root, const ModalStack* modes) {
  down_.clear();
  last_clicked_ = nullptr;
  const bool leaving = modes && modes->scene_change();
  const std::vector<std::string> pressed_keys = leaving ? std::vector<std::string>{} : keys_queued_;
  for (const auto& k : keys_queued_) {
    if (leaving) continue;  // the first press decided: a scene change is under way
    down_.insert(k);
    held_.insert(k);
  }
  for (const auto& k : keys_released_) held_.erase(k);
  keys_queued_.clear();
  keys_released_.clear();
  wheel_ = wheel_queued_;
  wheel_queued_ = 0;

  if (leaving) {
    restore_look();
    pressed_ = nullptr;
    pointer_.clear();
    text_queued_.clear();
    pointer_moved_ = false;
    return;
  }
  // A pointer in use hides the focus ring; it comes back with the next focus key.
  if (pointer_moved_ || !pointer_.empty()) focus_.hide();
  pointer_moved_ = false;
  while (!pointer_.empty()) {
    const PointerEvent e = pointer_.front();
    pointer_.pop_front();
    if (modes) modes->refresh();
    if (e.press)
      press(root, e.point, modes);
    else if (release(root, e.point, modes))
      break;  // one click a frame: the next press meets what this one changed
  }
  apply_focus_keys(root, modes, pressed_keys);
  if (modes) apply_back_key(root, *modes);

  if (focused_ && focused_->input_field && focused_->visible()) {
    InputField& f = *focused_->input_field;
    bool changed = false;
    // Whole characters while the limit allows; bytes that are not UTF-8 arrive as U+FFFD.
    for (std::size_t i = 0; i < text_queued_.size();) {
      if (f.character_limit > 0 &&
          common::utf8::code_points(f.text) >= static_cast<std::size_t>(f.character_limit))
        break;
      const common::utf8::Step step = common::utf8::next(text_queued_, i);
      common::utf8::append(f.text, step.cp);
      i += step.length;
      changed = true;
    }
    if (down_.count("backspace") && !f.text.empty()) {
      common::utf8::pop_back(f.text);
      changed = true;
    }
    if (changed) {
      if (Object* t = focused_->child("Text"); t && t->text) t->text->text = f.text;
      if (Object* ph = focused_->child("Placeholder")) ph->set_scale(f.text.empty() ? 1.0f : 0.0f);
    }
  }
  text_queued_.clear();
}

void Input::apply_focus_keys(Object& root, const ModalStack* modes,
                             const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    if (!Focus::is_focus_key(k)) continue;
    const bool claimed = modes && modes->claims(k);
    if (claimed && !focus_.shown()) continue;
    if (modes) modes->refresh();
    const bool field = focused_ && focused_->input_field && focused_->visible();
    // The ring starts on the text box being typed in.
    if (field && !focus_.shown()) focus_.focus_on(focused_);
    // Enter and Space belong to the text box while the ring is on it (or hidden).
    const bool typing = field && (!focus_.shown() || focus_.current(root, modes) == focused_);
    if (typing && (k == "enter" || k == "space")) continue;
    bool used = false;
    Object* target = focus_.key(k, root, modes, claimed, &used);
    if (used) down_.erase(k);
    // One focus: typing goes where the ring is, and leaves a box the ring has left.
    if (Object* now = focus_.shown() ? focus_.current(root, modes) : nullptr) {
      if (now->input_field)
        focused_ = now;
      else if (field)
        focused_ = nullptr;
    }
    // Through the click path, and like a click at most one a frame.
    if (target && !last_clicked_) click(*target);
  }
}

void Input::apply_back_key(Object& root, const ModalStack& modes) {
  if (!down_.count("escape")) return;
  modes.refresh();
  if (modes.back_to_screen()) return;
  Object* cancel = modes.back_target();
  // Only as a tap could press it: offered, and nothing over it.
  if (cancel && (!modes.offers(*cancel) || hit_test(root, cancel->world_rect().centre()) != cancel))
    cancel = nullptr;
  if (cancel && last_clicked_) {
    // Like a click, one a frame: the cancel meets what this frame's click changed, and
    // the screen does not see the key meanwhile.
    swallow("escape");
    keys_queued_.push_back("escape");
    return;
  }
  swallow("escape");
  if (cancel) click(*cancel);
}

void Input::focus(Object* o) {
  if (o && o->input_field) focused_ = o;
}

void Input::scene_changed() {
  focus_.forget();
  focused_ = nullptr;
  last_clicked_ = nullptr;
  pressed_ = nullptr;  // it belonged to the old scene
  pointer_.clear();
}

}  // namespace engine
