// Helpers of the renderer tests: building small object trees and reading frames back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/sdl_renderer.h"

namespace render_test {

// The parent takes ownership of the new object; the returned reference lets the caller set further
// fields on it after it has joined the tree.
inline engine::Object& add(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                           engine::Vec2 size) {
  auto o = std::make_unique<engine::Object>(name);
  o->position = {pos.x, pos.y, 0};
  o->size = size;
  return parent.add_child(std::move(o));
}

// The image gets a colour but no sprite; callers add a sprite, corner or border through the
// returned reference.
inline engine::Object& add_box(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                               engine::Vec2 size, engine::Color color) {
  auto& o = add(parent, name, pos, size);
  o.image = engine::Image{};
  o.image->color = color;
  return o;
}

inline engine::Object& add_label(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                                 engine::Vec2 size, const std::string& text, float font_size,
                                 engine::Align align = engine::Align::Center) {
  auto& o = add(parent, name, pos, size);
  o.text = engine::Text{};
  o.text->text = text;
  // White unless the caller recolours the label afterwards.
  o.text->color = {255, 255, 255, 255};
  o.text->font_size = font_size;
  o.text->align = align;
  return o;
}

// A full-canvas root with a plain background.
inline std::unique_ptr<engine::Object> canvas(engine::Color background) {
  auto root = std::make_unique<engine::Object>("Canvas");
  root->size = {engine::kCanvasWidth, engine::kCanvasHeight};
  root->image = engine::Image{};
  root->image->color = background;
  return root;
}

struct Frame {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  engine::Color at(int x, int y) const {
    // Rows are packed without padding, four bytes a pixel: in a frame 540 wide, (2, 1) starts at
    // byte (540 + 2) * 4 = 2168. Nothing checks the bounds, so x and y must lie inside the frame.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    // Alpha is reported as 255 whatever was read, so expected colours must be opaque to compare
    // equal.
    return {p[0], p[1], p[2], 255};
  }
};

inline Frame grab(engine::SdlRenderer& r) {
  Frame f;
  f.rgba = r.read_pixels(&f.w, &f.h);
  return f;
}

// Edges are inclusive: columns 10 to 14 give a width of 5. The inverted start values let the first
// pixel set all four edges through min and max; check empty() before using the sizes.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// Where pixels differ from `background` inside [x0,x1)×[y0,y1).
inline Box ink(const Frame& f, engine::Color background, int x0 = 0, int y0 = 0, int x1 = -1,
               int y1 = -1) {
  // A negative or too large end means the frame's edge, so the defaults scan everything.
  if (x1 < 0 || x1 > f.w) x1 = f.w;
  if (y1 < 0 || y1 > f.h) y1 = f.h;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  Box b;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!(f.at(x, y) == background)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

}  // namespace render_test
