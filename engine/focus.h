// Keyboard and gamepad focus: which of the objects that take clicks right now a key press
// acts on, and the ring that shows it. The objects are those the top of the scene's modal
// stack offers,
// visible, and not covered by anything (a press at their centre would reach them), in
// reading order of the layout: top to bottom, then left to right within a row.
//
// Keys (a key the screen claims, ModalStack::claim_key, stays the screen's while the ring is
// hidden, and at the edge of the layout):
//   "tab" / "backtab"          the next / previous object in reading order (wrapping);
//   "up" "down" "left" "right" the nearest object that way (left and right fall back to
//                              the previous / next in reading order at a row's end);
//   "enter" / "space"          press the focused object, through the click path.
// The ring is hidden until the first of these keys (which only shows it); a pointer
// press or move hides it again. When the focused object leaves (a dialog opened over it,
// or it was hidden) the focus follows the first object in reading order until a key moves
// it, and goes back to the lost one when that is reachable again (the dialog closed).
//
// Lifetime: owned by Input; forgets everything on a scene change. Pointers to scene objects
// are only compared against the live tree before use, never followed on their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class ModalStack;

// The objects a key press may reach now, in reading order.
std::vector<Object*> focus_candidates(Object& root, const ModalStack* modes);

class Focus {
 public:
  Focus();
  ~Focus();
  Focus(const Focus&) = delete;
  Focus& operator=(const Focus&) = delete;

  // True for the key names that move or use the focus.
  static bool is_focus_key(const std::string& key);

  // Applies one focus key. Returns the object to press (for "enter"/"space" with the ring
  // shown), else null. `used` tells whether the key was taken. A `claimed` arrow (one the
  // screen uses too) is taken only when there is an object that way; at the edge it is
  // left to the screen.
  Object* key(const std::string& key, Object& root, const ModalStack* modes, bool claimed,
              bool* used);

  // The focus goes to this object (a dialog's default answer); the ring stays as it is.
  void focus_on(Object* o) {
    target_ = o;
    picked_ = false;
  }
  // The focused object if it can still be reached, else the next pick; null when none.
  Object* current(Object& root, const ModalStack* modes);
  bool shown() const { return shown_; }
  void hide() { shown_ = false; }
  void forget();

  // The ring to draw over the scene (positioned around the focused object), or null when
  // it is hidden or nothing has the focus.
  Object* ring(Object& root, const ModalStack* modes);

 private:
  Object* target_ = nullptr;
  Object* lost_ = nullptr;  // the object that had the focus before it went away
  bool shown_ = false;
  bool picked_ = false;  // target_ is the first object, picked for lack of a choice
  std::unique_ptr<Object> ring_;
};

}  // namespace engine
