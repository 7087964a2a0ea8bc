// Scene layout files: content/scenes/<Scene>.json. A layout lists the behaviours to create
// and the object tree, in design units (1440x2560 canvas, origin at its centre, y up):
//
//   { "behaviours": ["FadeManager", "Game"],
//     "objects": [ { "name": "logo", "position": [0, 700], "size": [600, 600],
//                    "image": { "sprite": "texture/shield", "color": "#FFFFFFFF" },
//                    "components": ["OnClick"], "children": [ ... ] } ] }
//
// Object fields: name (required), position [x,y(,z)], scale (number or [x,y(,z)]),
// size [w,h], offset_min, offset_max, text {text,color,size,align,bold}, image {sprite,color,
// raycast,corner}, button {interactable}, slider {value,min,max}, input_field {limit},
// audio {clip,loop,mute,play_on_awake,volume}, sprite_renderer {sprite,color}, components
// (names or {"type": name, ...}), children. Unknown fields, unknown behaviour or component
// types, duplicate fields and a missing name are errors that name the file and the object.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class Registry;

struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SceneData {
  std::string name;
  std::unique_ptr<Object> root;
  std::vector<std::string> behaviours;
  // Sprites are resolved on the main thread when the scene activates.
  struct PendingSprite {
    Object* object;
    std::string path;
    bool for_sprite_renderer;
  };
  std::vector<PendingSprite> sprites;
};

// Parses a layout; throws LayoutError with "<file>: object '<name>': <problem>".
SceneData parse_layout(std::string_view json_text, const std::string& file, const std::string& scene,
                       const Registry& registry);
SceneData load_layout(const std::filesystem::path& file, const std::string& scene,
                      const Registry& registry);

}  // namespace engine
