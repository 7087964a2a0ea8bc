// The modal stack of a scene: where input goes right now. At the bottom is the screen's own
// layer, which its controller replaces in place as the screen's stage changes (playing,
// loading, saving); over it a dialog, panel or ad pushes itself with what it offers and its
// cancel, declared once when it opens. Input and the keyboard focus go to the top open layer
// only, and the back key presses that layer's cancel. A scene change under way takes
// everything.
//
// Rules (tests/engine/modal_stack_test.cpp):
// - A layer with a root is open while its root is visible (a dialog closes by hiding
//   itself); pushing it again brings it back on top. A layer without a root stays open
//   until it is popped.
// - Full-screen layers (an ad) stay above every other layer: a dialog that opens while an
//   ad is up goes under it. Beside any other top layer, what is offered always (an ad banner
//   along the edge) stays reachable.
// - The back key (Input, before the screen's frame) presses the top's first cancel that is
//   shown. A layer without a cancel ignores the back key, unless it leaves it to the screen
//   (the main menu asks before it closes the game).
//
// Lifetime: one per Scene, dies with it. The roots must live as long as the scene (layout
// objects, never destroyed on their own). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Object;

struct Modal {
  // What reports and tests call it ("playing", "dialog", "ad").
  std::string name{};
  // Its subtree; null: the whole scene.
  Object* root = nullptr;
  // The objects (by name, with their subtrees) it offers inside its root; none given: all.
  std::optional<std::set<std::string>> buttons{};
  // What the back key presses: the first of these that is shown.
  std::vector<std::string> cancel{};
  // Without a cancel, the back key is the screen's own (else it is ignored).
  bool back_to_screen = false;
  // Over every other layer, with nothing reachable beside it.
  bool full_screen = false;
};

class ModalStack {
 public:
  ModalStack();

  // The scene's root, where a layer without one finds its cancel.
  void set_scene_root(Object* root) { scene_root_ = root; }

  // The screen's own layer. Until a controller sets one it offers everything and leaves the
  // back key to the screen.
  void set_base(Modal m) { base_ = std::move(m); }
  const Modal& base() const { return base_; }

  // On top (an ordinary layer under any full-screen one); a layer of the same name is
  // replaced.
  void push(Modal m);
  void pop(const std::string& name);
  bool pushed(const std::string& name) const;

  // The layer input goes to: the topmost open one, else the base.
  const Modal& top() const;
  // True while a layer over the screen's own is open.
  bool covered() const { return &top() != &base_; }
  // For reports: the top's name, or "scene change".
  std::string describe() const;

  // What the back key presses now, or null (no cancel shown, or the key is the screen's).
  Object* back_target() const;
  // True when the back key is the screen's own now.
  bool back_to_screen() const;

  // Reachable beside every layer but a full-screen one (an ad banner along the edge).
  void offer_always(std::string name) { always_.insert(std::move(name)); }
  bool offers(const Object& target) const;

  // Keys the screen uses for its own purpose (level selection turns pages with left and
  // right): the keyboard focus leaves them to it while its ring is hidden and where there
  // is nothing further that way.
  void claim_key(std::string key) { claimed_.insert(std::move(key)); }
  void release_key(const std::string& key) { claimed_.erase(key); }
  bool claims(const std::string& key) const { return claimed_.count(key) > 0; }

  void set_scene_change(bool on) { leaving_ = on; }
  bool scene_change() const { return leaving_; }

  // The controller's way to bring its base layer up to date with where its scene is; Input
  // runs it before each press it applies, so a press never meets a layer that is out of
  // date.
  void set_refresh(std::function<void()> fn) { refresh_ = std::move(fn); }
  void refresh() const {
    if (refresh_) refresh_();
  }

 private:
  bool open(const Modal& m) const;

  Object* scene_root_ = nullptr;
  Modal base_;
  std::vector<Modal> layers_;  // bottom first
  std::set<std::string> always_;
  std::set<std::string> claimed_;
  bool leaving_ = false;
  std::function<void()> refresh_;
};

}  // namespace engine
