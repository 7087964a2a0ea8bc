// The one input mode of a scene: what the player can reach right now. A scene is in exactly
// one mode at a time; its controller sets the base mode (playing, a dialog, saving, the
// completion panel, loading) and what each mode offers, a modal layer (a dialog that has
// pushed itself) narrows that to its own buttons, a full-screen cover (an ad) takes over
// while it is up, and a scene change under way takes everything. Input asks offers()
// before a press reaches an object, and controllers ask mode() before acting on a key, so a
// button that the mode does not offer cannot act.
//
// Lifetime: one per Scene, dies with it. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Object;

enum class InputMode { Playing, Dialog, Saving, Panel, Ad, Loading, SceneChange };

const char* mode_name(InputMode m);

class InputModes {
 public:
  // SceneChange while a change is under way, else Ad while a cover is up, else the base.
  InputMode mode() const;
  InputMode base() const { return base_; }
  void set(InputMode m) { base_ = m; }

  // The objects (by name, with their subtrees) a press may reach in mode `m`. A mode that
  // was never given a list offers everything visible.
  void offer(InputMode m, std::set<std::string> names);
  // Reachable in every base mode, never under a cover or during a scene change (an ad
  // banner along the edge).
  void offer_always(std::string name) { always_.insert(std::move(name)); }

  // Modal layers over the base mode: a dialog pushes its object (with its subtree) and names
  // its cancel button once. While the top one is visible only its subtree is offered, and
  // the back key presses its cancel (back_target). A layer that is hidden counts as closed
  // (a dialog closes by hiding itself); pushing it again brings it back on top. The objects
  // must live as long as the scene (layout objects, never destroyed on their own).
  void push_modal(Object* root, std::string cancel = {});
  void pop_modal(const Object* root);
  // The visible layer on top, or null.
  Object* top_modal() const;
  // What the back key presses on the top layer: its cancel button when it is visible, else
  // null (a layer without a cancel keeps the back key from the screen behind it).
  Object* back_target() const;

  // A full-screen object that takes all input while it is visible; only its subtree is
  // offered. Null: none.
  void set_cover(Object* cover) { cover_ = cover; }
  Object* cover() const;

  // Keys the screen uses for its own purpose (level selection turns pages with left and
  // right): the keyboard focus leaves them to it while its ring is hidden and where there
  // is nothing further that way.
  void claim_key(std::string key) { claimed_.insert(std::move(key)); }
  void release_key(const std::string& key) { claimed_.erase(key); }
  bool claims(const std::string& key) const { return claimed_.count(key) > 0; }

  void set_scene_change(bool on) { leaving_ = on; }
  bool scene_change() const { return leaving_; }

  bool offers(const Object& target) const;

  // The controller's way to work the base mode out afresh from where its scene is; Input
  // runs it before each press it applies, so a press never meets a mode that is out of date.
  void set_refresh(std::function<void()> fn) { refresh_ = std::move(fn); }
  void refresh() const {
    if (refresh_) refresh_();
  }

 private:
  InputMode base_ = InputMode::Playing;
  std::optional<std::set<std::string>> offered_[7];
  std::set<std::string> always_;
  std::set<std::string> claimed_;
  struct Modal {
    Object* root;
    std::string cancel;
  };
  std::vector<Modal> modals_;
  Object* cover_ = nullptr;
  bool leaving_ = false;
  std::function<void()> refresh_;
};

}  // namespace engine
