// Player input for one frame. Platform events (from SDL or from a test) are queued at any
// time and applied at step 1 of the next frame: pointer presses are hit-tested against the
// current scene (topmost visible object that takes clicks wins), key presses are recorded for
// the frame, text goes to the focused input field.
//
// A button acts on release: the press picks the object (and gives it a pressed look, 0.95 of
// its own scale, put back exactly on release), the release runs its click when it lands on
// the same object. The top of the scene's modal stack is asked on press and on release; an
// object it does not offer takes neither. At most one click is delivered per frame, so each
// press meets the state that the one before it left; later events wait for the next frame.
// While a scene change is under way every press and key is dropped.
//
// The back key ("escape") presses the cancel of the top of the modal stack, through the
// click path, and does not reach the screen; a top without a cancel swallows it, unless it
// leaves it to the screen (modal_stack.h).
//
// Key presses that move or use the keyboard focus (focus.h) are taken by it and do not
// reach the screen, unless the screen claims them; a focus press is delivered as a click.
//
// Key names: "a".."z", "0".."9", "backspace", "escape", "enter", "left", "right", "up",
// "down", "space", "tab", "backtab" (Shift+Tab), "start" (a gamepad's Start).
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/focus.h"
#include "engine/types.h"

namespace engine {

class Object;
class ModalStack;

// The object a click at `p` lands on: the topmost visible object under the point that
// blocks clicks, walked up to the nearest ancestor that takes clicks. Null when nothing
// takes it (or a non-clickable blocker covers the point).
Object* hit_test(Object& root, Vec2 p, Object** blocker = nullptr);

class Input {
 public:
  // A whole tap: a press and a release at the same point.
  void queue_click(Vec2 canvas_point) {
    queue_press(canvas_point);
    queue_release(canvas_point);
  }
  void queue_press(Vec2 canvas_point) { pointer_.push_back({true, canvas_point}); }
  void queue_release(Vec2 canvas_point) { pointer_.push_back({false, canvas_point}); }
  void queue_key(const std::string& key) { keys_queued_.push_back(key); }
  void queue_key_up(const std::string& key) { keys_released_.push_back(key); }
  void queue_text(const std::string& utf8) { text_queued_ += utf8; }
  void queue_wheel(int dy) { wheel_queued_ += dy; }
  // The pointer moved: the focus ring hides (nothing else happens on a move).
  void queue_pointer_moved() { pointer_moved_ = true; }

  // Step 1 of a frame. `modes` (the scene's) decides what presses and keys may reach.
  void apply(Object& root, const ModalStack* modes = nullptr);

  // Pressed during this frame (a key held down reports once, on the frame it went down).
  bool key_down(const std::string& key) const { return down_.count(key) > 0; }
  bool key_held(const std::string& key) const { return held_.count(key) > 0; }
  // The key counts as up until it is pressed again: a back press that closed an overlay
  // must not act once more on the screen behind it.
  void swallow(const std::string& key) {
    down_.erase(key);
    held_.erase(key);
  }
  int wheel() const { return wheel_; }
  Object* focused() const { return focused_; }
  void clear_focus() { focused_ = nullptr; }
  // Gives typed text to this input field, as a click on it would (nothing for other objects).
  void focus(Object* o);
  // Runs the object's click as a tap would (a screen's own key for it, a gamepad's Start);
  // the caller has checked that the object can be reached.
  void press_object(Object& target) { click(target); }
  // The object that took the last click of this frame (tests read it).
  Object* last_clicked() const { return last_clicked_; }
  // The object under a press not yet released, or null.
  Object* pressed() const { return pressed_; }
  // Pointer events still waiting for a frame.
  bool pointer_pending() const { return !pointer_.empty(); }

  // The keyboard and gamepad focus of the current scene.
  Focus& keyboard_focus() { return focus_; }

  // Forget every pointer into a scene that is being replaced.
  void scene_changed();

 private:
  struct PointerEvent {
    bool press;
    Vec2 point;
  };
  void click(Object& target);
  void press(Object& root, Vec2 p, const ModalStack* modes);
  // Runs the click when the release lands on the pressed object; true when it did.
  bool release(Object& root, Vec2 p, const ModalStack* modes);
  void restore_look();
  void apply_focus_keys(Object& root, const ModalStack* modes,
                        const std::vector<std::string>& keys);
  void apply_back_key(Object& root, const ModalStack& modes);

  std::deque<PointerEvent> pointer_;
  Object* pressed_ = nullptr;
  Vec3 rest_scale_{}, pressed_scale_{};
  std::vector<std::string> keys_queued_, keys_released_;
  std::string text_queued_;
  int wheel_queued_ = 0;
  bool pointer_moved_ = false;
  Focus focus_;

  std::set<std::string> down_, held_;
  int wheel_ = 0;
  Object* focused_ = nullptr;
  Object* last_clicked_ = nullptr;
};

}  // namespace engine
