// Small builders for the objects of the local services' own screens (the ad views and the
// achievement list), which are made in code rather than in the scenes' layouts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/object.h"

namespace services::overlay {

// "#RRGGBB" or "RRGGBB" (and an optional alpha pair); `fallback` when it is not that.
engine::Color parse_color(const std::string& hex, engine::Color fallback);

// A rectangle child of `parent` at `pos` (centre, parent units) of `size`; `color` with
// alpha 0 draws nothing. `blocks`: clicks on it go no further down.
engine::Object& box(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                    engine::Vec2 size, engine::Color color, bool blocks = true, float corner = 0);
// A text child.
engine::Object& text(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                     engine::Vec2 size, const std::string& s, float font_size, engine::Color color,
                     bool bold = false, engine::Align align = engine::Align::Center);
// Gives `o` a button running `fn` on a click.
void on_click(engine::Object& o, std::function<void()> fn);

void show(engine::Object* o, bool visible);
void set_text(engine::Object* o, const std::string& s);

}  // namespace services::overlay
