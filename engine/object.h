// The scene graph. An Object has a name, a parent, ordered children, a local transform
// (position of its centre relative to the parent's centre, y up; scale; rectangle size and
// edge offsets) and optional components. An object is visible when every scale on its way
// to the root is non-zero; hidden objects are neither drawn nor clickable.
//
// Lifetime: objects are owned by their parent (roots by their Scene) and die with it.
// Raw pointers handed out by find()/child() stay valid until the scene is replaced or the
// object is destroyed explicitly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sprite.h"
#include "engine/types.h"

namespace engine {

class Object;

enum class Align { Center, Left, Right };

struct Text {
  std::string text;  // UTF-8; "\n" breaks a line
  Color color{0, 0, 0, 255};
  float font_size = 60;  // in the object's own units
  Align align = Align::Center;
  bool bold = false;
  // Texts of one group are drawn at one size: the smallest at which each fits its box.
  std::string group;
};

// Drawing only: the object's visible children are drawn side by side as one group centred
// in it, each text as wide as its line, `gap` apart; a group wider than the object less
// `padding` at each end is drawn smaller as a whole. Units are the object's own. A child
// without text as wide as the object (a face over the whole button) keeps its place.
struct Row {
  float gap = 0;
  float padding = 0;
};

struct Image {
  std::shared_ptr<Sprite> sprite;  // null: a plain rectangle in `color`
  Color color{255, 255, 255, 255};
  bool raycast = true;  // blocks clicks on what lies below
  float corner = 0;     // rounded-corner radius in canvas units (drawing only)
  float border = 0;     // > 0: only a band this wide along the inside of the edge (no sprite)
};

struct Button {
  using Handler = std::function<void()>;
  bool interactable = true;
  void AddListener(Handler h) { handlers.push_back(std::move(h)); }
  void RemoveAllListeners() { handlers.clear(); }
  std::vector<Handler> handlers;
};

struct Slider {
  float value = 0, min = 0, max = 1;
};

// A text box; its children "Placeholder" and "Text" show the hint and the typed text.
struct InputField {
  std::string text;
  int character_limit = 0;  // 0 = none
  bool focused = false;
};

struct AudioSource {
  std::string clip;  // resource path of the sound
  bool mute = false;
  bool loop = false;
  bool play_on_awake = false;
  float volume = 1.0f;
  int play_count = 0;  // how often Play() was called (tests read it)
};

// A sprite drawn outside the UI's click handling (it never blocks clicks).
struct SpriteRenderer {
  std::shared_ptr<Sprite> sprite;
  Color color{255, 255, 255, 255};
};

// A component type of the game's own (OnClick, ...), created from layouts by name.
class Component {
 public:
  virtual ~Component() = default;
  virtual std::unique_ptr<Component> clone() const = 0;
  virtual std::string_view type() const = 0;
  // True when clicking the object should reach on_click().
  virtual bool clickable() const { return false; }
  virtual void on_click(Object& /*self*/) {}
};

class Object {
 public:
  explicit Object(std::string name = {});
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  Vec3 position{};
  Vec3 scale{1, 1, 1};
  Vec2 size{100, 100};
  Vec2 offset_min{};  // moves the left/bottom edges of the rectangle
  Vec2 offset_max{};  // moves the right/top edges

  std::optional<engine::Text> text;
  std::optional<engine::Image> image;
  std::optional<engine::Button> button;
  std::optional<engine::Slider> slider;
  std::optional<engine::InputField> input_field;
  std::optional<engine::AudioSource> audio;
  std::optional<engine::SpriteRenderer> sprite_renderer;
  std::optional<engine::Row> row;
  std::vector<std::unique_ptr<Component>> components;

  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }

  // A direct child by name, or null.
  Object* child(std::string_view name) const;
  // This object or a descendant by name, first in depth-first order, or null.
  Object* find(std::string_view name);
  // The own Text or, failing that, the Text of a child "text" or "Text".
  engine::Text* label();

  Object& add_child(std::unique_ptr<Object> child);
  std::unique_ptr<Object> remove_child(Object* child);
  // Deep copy of this object and its subtree (handlers included), not attached anywhere.
  std::unique_ptr<Object> clone() const;

  template <class C>
  C* component() const {
    for (const auto& c : components)
      if (auto* p = dynamic_cast<C*>(c.get())) return p;
    return nullptr;
  }

  void set_scale(float s) { scale = {s, s, s}; }
  bool self_visible() const { return scale.x != 0 && scale.y != 0 && scale.z != 0; }
  // Every scale from here to the root is non-zero.
  bool visible() const;
  // True when a click on this object has something to run.
  bool clickable() const;

  // The rectangle in canvas units and the combined scale (position and scale of every
  // ancestor applied).
  Rect world_rect() const;
  Vec2 world_scale() const;

 private:
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
};

// Calls `fn` for `root` and every descendant in drawing order (parents before children,
// earlier siblings before later ones). Later calls are drawn on top.
void for_each_in_draw_order(Object& root, const std::function<void(Object&)>& fn);

}  // namespace engine
