/*
 * Fills each new object completely before handing it to its parent, which takes ownership. The
 * builders return a reference, so a caller can go on to attach a click handler or keep the address
 * for later showing, hiding and retexting. Those last two helpers accept null, so an object that
 * was not built needs no check.
 */
#include "services/overlay_parts.h"

namespace services::overlay {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

engine::Color parse_color(const std::string& hex, engine::Color fallback) {
  std::string h = !hex.empty() && hex[0] == '#' ? hex.substr(1) : hex;
  if (h.size() != 6 && h.size() != 8) return fallback;
  std::uint8_t v[4] = {0, 0, 0, 255};
  // The length check leaves whole pairs, so h[i + 1] exists. "#FF8000" fills v with 255, 128, 0
  // and keeps the preset 255 as alpha.
  for (std::size_t i = 0; i < h.size(); i += 2) {
    const int hi = hex_digit(h[i]), lo = hex_digit(h[i + 1]);
    if (hi < 0 || lo < 0) return fallback;
    v[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return {v[0], v[1], v[2], v[3]};
}

engine::Object& box(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                    engine::Vec2 size, engine::Color color, bool blocks, float corner) {
  auto o = std::make_unique<engine::Object>(name);
  o->position = {pos.x, pos.y, 0};
  o->size = size;
  engine::Image image;
  image.color = color;
  image.raycast = blocks;
  image.corner = corner;
  o->image = image;
  return parent.add_child(std::move(o));
}

engine::Object& text(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                     engine::Vec2 size, const std::string& s, float font_size, engine::Color color,
                     bool bold, engine::Align align) {
  auto o = std::make_unique<engine::Object>(name);
  o->position = {pos.x, pos.y, 0};
  o->size = size;
  engine::Text t;
  t.text = s;
  t.font_size = font_size;
  t.color = color;
  t.bold = bold;
  t.align = align;
  o->text = t;
  return parent.add_child(std::move(o));
}

void on_click(engine::Object& o, std::function<void()> fn) {
  // An existing button is kept, so a second call adds a listener beside the earlier ones.
  if (!o.button) o.button.emplace();
  o.button->AddListener(std::move(fn));
}

void show(engine::Object* o, bool visible) {
  // Hiding is scale 0, so the object stays in the tree; showing sets scale 1 whatever it was
  // before.
  if (o) o->set_scale(visible ? 1.0f : 0.0f);
}

void set_text(engine::Object* o, const std::string& s) {
  if (o && o->text) o->text->text = s;
}

}  // namespace services::overlay
