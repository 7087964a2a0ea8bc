#include "engine/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input.h"
#include "engine/modal_stack.h"
#include "engine/object.h"

namespace engine {
namespace {

// The ring's bands, outward from just inside the object's edge, in canvas units: a thin dark
// line, the thick light ring, a dark outline. Light between dark reads on light and on dark
// buttons alike and on the dimmed dialog backdrops. It straddles the edge, so that on the
// level's keyboard it hardly covers the neighbouring keys, and it follows the object's
// rounded corners (objects without their own get the game's usual button rounding).
constexpr float kGap = -12, kInnerDark = 5, kLight = 14, kOuterDark = 6;
constexpr float kDefaultCorner = 30;
constexpr Color kLightColor{255, 244, 190, 255};
constexpr Color kDarkColor{22, 24, 36, 255};

void collect(Object& o, std::vector<Object*>& out) {
  if (!o.self_visible()) return;
  if (o.clickable() && !o.world_rect().empty()) out.push_back(&o);
  for (std::size_t i = 0; i < o.children().size(); ++i) collect(*o.children()[i], out);
}

// Rows: an object joins the row above it when its centre lies within that row's first
// object's height; each row then reads left to right.
std::vector<Object*> reading_order(std::vector<Object*> objects) {
  std::stable_sort(objects.begin(), objects.end(), [](Object* a, Object* b) {
    return a->world_rect().centre().y > b->world_rect().centre().y;
  });
  std::size_t row_start = 0;
  for (std::size_t i = 0; i <= objects.size(); ++i) {
    bool new_row = i == objects.size();
    if (!new_row && i > row_start) {
      const Rect first = objects[row_start]->world_rect();
      new_row = first.centre().y - objects[i]->world_rect().centre().y > first.height() / 2;
    }
    if (!new_row) continue;
    std::stable_sort(objects.begin() + static_cast<long>(row_start),
                     objects.begin() + static_cast<long>(i), [](Object* a, Object* b) {
                       return a->world_rect().centre().x < b->world_rect().centre().x;
                     });
    row_start = i;
  }
  return objects;
}

long index_of(const std::vector<Object*>& list, const Object* o) {
  const auto it = std::find(list.begin(), list.end(), o);
  return it == list.end() ? -1 : static_cast<long>(it - list.begin());
}

// The nearest object in the key's direction: distance along it, with sideways distance
// counting double so that the one straight ahead wins over a nearer one off to the side.
Object* nearest(const std::vector<Object*>& list, const Object* from, const std::string& key) {
  const Vec2 c = from->world_rect().centre();
  const float dx_sign = key == "left" ? -1.0f : key == "right" ? 1.0f : 0.0f;
  const float dy_sign = key == "up" ? 1.0f : key == "down" ? -1.0f : 0.0f;
  Object* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (Object* o : list) {
    if (o == from) continue;
    const Rect r = o->world_rect();
    const Vec2 d{r.centre().x - c.x, r.centre().y - c.y};
    const float ahead = d.x * dx_sign + d.y * dy_sign;
    const float side = dx_sign != 0 ? std::fabs(d.y) : std::fabs(d.x);
    // Straight ahead means beyond the half-size of the object, so a row's neighbours are
    // not "below" each other.
    const float min_ahead = dx_sign != 0 ? 1.0f : from->world_rect().height() / 2;
    if (ahead < min_ahead) continue;
    const float score = ahead + 2 * side;
    if (score < best_score) {
      best_score = score;
      best = o;
    }
  }
  return best;
}

// Band `bar` spans [in, out] outside the object's rectangle `r` with corners `corner`.
void place_band(Object& bar, const Rect& r, float corner, float in, float out) {
  bar.position = {(r.left + r.right) / 2, (r.bottom + r.top) / 2, 0};
  bar.size = {r.right - r.left + 2 * out, r.top - r.bottom + 2 * out};
  bar.image->border = out - in;
  bar.image->corner = std::max(corner + out, 0.0f);
}

}  // namespace

std::vector<Object*> focus_candidates(Object& root, const ModalStack* modes) {
  std::vector<Object*> all;
  collect(root, all);
  std::vector<Object*> reachable;
  for (Object* o : all) {
    if (!o->visible()) continue;
    if (modes && !modes->offers(*o)) continue;
    // Covered objects (under a dialog's backdrop) are out of reach, as for a tap.
    if (hit_test(root, o->world_rect().centre()) != o) continue;
    reachable.push_back(o);
  }
  return reading_order(std::move(reachable));
}

Focus::Focus() = default;
Focus::~Focus() = default;

bool Focus::is_focus_key(const std::string& key) {
  return key == "tab" || key == "backtab" || key == "up" || key == "down" || key == "left" ||
         key == "right" || key == "enter" || key == "space";
}

void Focus::forget() {
  picked_ = false;
  target_ = nullptr;
  lost_ = nullptr;
  shown_ = false;
}

Object* Focus::current(Object& root, const ModalStack* modes) {
  const std::vector<Object*> list = focus_candidates(root, modes);
  if (list.empty()) return nullptr;
  if (!picked_ && index_of(list, target_) >= 0) return target_;
  // The object that had the focus before a dialog came back: the focus goes back to it.
  if (lost_ && index_of(list, lost_) >= 0) {
    target_ = lost_;
    lost_ = nullptr;
    picked_ = false;
    return target_;
  }
  if (target_ && !picked_) lost_ = target_;
  // Until a key moves it, the focus follows the first object: a dialog that is still
  // coming in gets its first button, not what was reachable a frame before.
  target_ = list.front();
  picked_ = true;
  return target_;
}

Object* Focus::key(const std::string& key, Object& root, const ModalStack* modes, bool claimed,
                   bool* used) {
  *used = false;
  Object* now = current(root, modes);
  if (!now) return nullptr;
  *used = true;
  if (!shown_) {
    // The first key only shows where the focus is.
    shown_ = true;
    return nullptr;
  }
  if (key == "enter" || key == "space") return now;
  const std::vector<Object*> list = focus_candidates(root, modes);
  const long i = index_of(list, now);
  const long n = static_cast<long>(list.size());
  Object* next = nullptr;
  if (key == "tab")
    next = list[static_cast<std::size_t>((i + 1) % n)];
  else if (key == "backtab")
    next = list[static_cast<std::size_t>((i + n - 1) % n)];
  else {
    next = nearest(list, now, key);
    if (!next && claimed) {
      *used = false;
      return nullptr;
    }
    if (!next && key == "right" && i + 1 < n) next = list[static_cast<std::size_t>(i + 1)];
    if (!next && key == "left" && i > 0) next = list[static_cast<std::size_t>(i - 1)];
  }
  if (next) {
    target_ = next;
    picked_ = false;
  }
  return nullptr;
}

Object* Focus::ring(Object& root, const ModalStack* modes) {
  if (!shown_) return nullptr;
  Object* o = current(root, modes);
  if (!o) return nullptr;
  if (!ring_) {
    ring_ = std::make_unique<Object>("focus_ring");
    ring_->size = {kCanvasWidth, kCanvasHeight};
    // Drawn outermost first.
    for (const Color c : {kDarkColor, kLightColor, kDarkColor}) {
      auto band = std::make_unique<Object>("focus_ring_band");
      band->image = Image{};
      band->image->color = c;
      band->image->raycast = false;
      ring_->add_child(std::move(band));
    }
  }
  const Rect r = o->world_rect();
  // Concentric with the object's own rounding (drawn in canvas units whatever its scale).
  const float corner = o->image && o->image->corner > 0 ? o->image->corner : kDefaultCorner;
  const float edges[4] = {kGap, kGap + kInnerDark, kGap + kInnerDark + kLight,
                          kGap + kInnerDark + kLight + kOuterDark};
  for (int b = 0; b < 3; ++b)
    place_band(*ring_->children()[static_cast<std::size_t>(b)], r, corner, edges[2 - b],
               edges[3 - b]);
  return ring_.get();
}

}  // namespace engine
