/*
 * Turns the JSON text of one scene into a tree of Objects, throwing a LayoutError that names the
 * file and, where known, the object when the text breaks a rule. load_layout reads the bytes and
 * hands them to parse_layout, which parses them, refuses repeated fields, checks the top-level
 * keys and calls build for each entry; build calls itself for children. A Ctx carries the file
 * name, the registry and the growing result through these calls. Sprites are not loaded here:
 * build leaves their pointers null and lists each sprite name with its object in the SceneData.
 */
#include "engine/layout.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/registry.h"

namespace engine {
namespace {

using nlohmann::json;

// Holds references only, so the file name, registry and SceneData must outlive the build calls
// that use it.
struct Ctx {
  const std::string& file;
  const Registry& registry;
  SceneData& out;
};

// Being noreturn lets color() end on a call to it without a return value, and lets the checks
// below carry on without an else.
[[noreturn]] void fail(const Ctx& c, const std::string& object, const std::string& what) {
  throw LayoutError(c.file + ": object '" + object + "': " + what);
}

float num(const Ctx& c, const std::string& obj, const json& v, const char* field) {
  if (!v.is_number()) fail(c, obj, std::string(field) + " must be a number");
  return v.get<float>();
}

// Two numbers leave z at z_default, which differs by field: position passes 0, scale passes 1, so
// a flat scale of [2, 3] becomes (2, 3, 1).
Vec3 vec3(const Ctx& c, const std::string& obj, const json& v, const char* field, float z_default) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3)
    fail(c, obj, std::string(field) + " must be [x, y] or [x, y, z]");
  Vec3 r{num(c, obj, v[0], field), num(c, obj, v[1], field), z_default};
  if (v.size() == 3) r.z = num(c, obj, v[2], field);
  return r;
}

Vec2 vec2(const Ctx& c, const std::string& obj, const json& v, const char* field) {
  if (!v.is_array() || v.size() != 2) fail(c, obj, std::string(field) + " must be [x, y]");
  return {num(c, obj, v[0], field), num(c, obj, v[1], field)};
}

Color color(const Ctx& c, const std::string& obj, const json& v) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned long x = 0;
      try {
        std::size_t used = 0;
        x = std::stoul(s.substr(1), &used, 16);
        // stoul stops at the first character it cannot use, so "#12G456" would pass as 0x12.
        // Comparing the used count (2) with the 6 characters after the '#' catches that.
        if (used != s.size() - 1) fail(c, obj, "bad colour " + s);
      } catch (const std::logic_error&) {
        // Reached when stoul finds no number at all, as in "#GG0000": it throws invalid_argument,
        // which is a logic_error.
        fail(c, obj, "bad colour " + s);
      }
      // Six digits get an opaque alpha, so both forms share one byte order: "#102030" becomes
      // 0x102030FF, and the shifts below give 16, 32, 48, 255.
      if (s.size() == 7) x = (x << 8) | 0xFF;
      return {static_cast<std::uint8_t>(x >> 24), static_cast<std::uint8_t>(x >> 16),
              static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x)};
    }
  } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 255, so a list of three channels is opaque.
    std::uint8_t ch[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < v.size(); ++i) {
      // The type is tested before the value is read, so a string or a fraction such as 0.5 gets
      // this message instead of the JSON library's own exception.
      if (!v[i].is_number_integer() || v[i].get<int>() < 0 || v[i].get<int>() > 255)
        fail(c, obj, "colour channels are integers 0-255");
      ch[i] = static_cast<std::uint8_t>(v[i].get<int>());
    }
    return {ch[0], ch[1], ch[2], ch[3]};
  }
  // A string of the wrong length or without the '#' falls through to here, as does any other JSON
  // type.
  fail(c, obj, "colour must be \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
}

// The object test matters as much as the names: contains() is simply false on a number or a
// string, so without it "text": 5 would quietly give a default Text. Names are matched exactly, so
// a misspelt field is an error and not a silent default.
void check_keys(const Ctx& c, const std::string& obj, const json& j, const char* what,
                std::initializer_list<const char*> allowed) {
  if (!j.is_object()) fail(c, obj, std::string(what) + " must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) fail(c, obj, "unknown field '" + it.key() + "' in " + what);
  }
}

std::string str(const Ctx& c, const std::string& obj, const json& v, const char* field) {
  if (!v.is_string()) fail(c, obj, std::string(field) + " must be a string");
  return v.get<std::string>();
}

bool boolean(const Ctx& c, const std::string& obj, const json& v, const char* field) {
  if (!v.is_boolean()) fail(c, obj, std::string(field) + " must be true or false");
  return v.get<bool>();
}

// Builds one object and, depth first, its children. Fields are visited in the JSON library's key
// order, not the file's, so no branch may rely on another having run; that is why the name is read
// before the loop. parent_name serves only the messages about an entry that has no usable name of
// its own.
std::unique_ptr<Object> build(const Ctx& c, const json& j, const std::string& parent_name) {
  if (!j.is_object()) fail(c, parent_name, "children must be objects");
  // The message points at the parent: a nameless child of "Menu" is reported as "Menu/?", a
  // nameless top-level entry as "?".
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    fail(c, parent_name.empty() ? "?" : parent_name + "/?", "missing required field 'name'");
  const std::string name = j["name"].get<std::string>();
  auto o = std::make_unique<Object>(name);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    // Already read above; the empty branch keeps it from reaching the unknown-field error at the
    // end.
    if (k == "name") {
    } else if (k == "position") {
      o->position = vec3(c, name, v, "position", 0);
    } else if (k == "scale") {
      if (v.is_number())
        o->set_scale(v.get<float>());
      else
        o->scale = vec3(c, name, v, "scale", 1);
    } else if (k == "size") {
      o->size = vec2(c, name, v, "size");
    } else if (k == "offset_min") {
      o->offset_min = vec2(c, name, v, "offset_min");
    } else if (k == "offset_max") {
      o->offset_max = vec2(c, name, v, "offset_max");
    } else if (k == "text") {
      check_keys(c, name, v, "text", {"text", "color", "size", "align", "bold", "group"});
      // Here and in the branches below, a field that is left out keeps the default its struct
      // gives it.
      Text t;
      if (v.contains("text")) t.text = str(c, name, v["text"], "text.text");
      if (v.contains("color")) t.color = color(c, name, v["color"]);
      if (v.contains("size")) t.font_size = num(c, name, v["size"], "text.size");
      if (v.contains("bold")) t.bold = boolean(c, name, v["bold"], "text.bold");
      if (v.contains("group")) t.group = str(c, name, v["group"], "text.group");
      if (v.contains("align")) {
        std::string a = str(c, name, v["align"], "text.align");
        if (a == "center")
          t.align = Align::Center;
        else if (a == "left")
          t.align = Align::Left;
        else if (a == "right")
          t.align = Align::Right;
        else
          fail(c, name, "text.align must be center, left or right");
      }
      o->text = t;
    } else if (k == "image" || k == "sprite_renderer") {
      // Both kinds share the sprite and color handling; raycast and corner are refused on a
      // sprite_renderer as unknown fields.
      const bool sr = k == "sprite_renderer";
      if (sr)
        check_keys(c, name, v, k.c_str(), {"sprite", "color"});
      else
        check_keys(c, name, v, k.c_str(), {"sprite", "color", "raycast", "corner"});
      Color col{};
      if (v.contains("color")) col = color(c, name, v["color"]);
      // A null sprite counts as none. The raw pointer stays good when the unique_ptr is moved into
      // its parent, since the Object itself does not move; the flag tells which of the object's
      // two sprite holders the name is for.
      if (v.contains("sprite") && !v["sprite"].is_null())
        c.out.sprites.push_back({o.get(), str(c, name, v["sprite"], "sprite"), sr});
      if (sr) {
        o->sprite_renderer = SpriteRenderer{nullptr, col};
      } else {
        Image im;
        im.color = col;
        if (v.contains("raycast")) im.raycast = boolean(c, name, v["raycast"], "image.raycast");
        if (v.contains("corner")) im.corner = num(c, name, v["corner"], "image.corner");
        o->image = im;
      }
    } else if (k == "row") {
      check_keys(c, name, v, "row", {"gap", "padding"});
      Row r;
      if (v.contains("gap")) r.gap = num(c, name, v["gap"], "row.gap");
      if (v.contains("padding")) r.padding = num(c, name, v["padding"], "row.padding");
      o->row = r;
    } else if (k == "button") {
      check_keys(c, name, v, "button", {"interactable"});
      Button b;
      if (v.contains("interactable"))
        b.interactable = boolean(c, name, v["interactable"], "interactable");
      o->button = std::move(b);
    } else if (k == "slider") {
      check_keys(c, name, v, "slider", {"value", "min", "max"});
      Slider s;
      if (v.contains("value")) s.value = num(c, name, v["value"], "slider.value");
      if (v.contains("min")) s.min = num(c, name, v["min"], "slider.min");
      if (v.contains("max")) s.max = num(c, name, v["max"], "slider.max");
      o->slider = s;
    } else if (k == "input_field") {
      check_keys(c, name, v, "input_field", {"limit"});
      InputField f;
      // Any number is accepted and its fraction dropped, so 12.9 gives 12. Input applies a limit
      // only when it is above 0.
      if (v.contains("limit"))
        f.character_limit = static_cast<int>(num(c, name, v["limit"], "limit"));
      o->input_field = f;
    } else if (k == "audio") {
      check_keys(c, name, v, "audio", {"clip", "loop", "mute", "play_on_awake", "volume"});
      AudioSource a;
      if (v.contains("clip")) a.clip = str(c, name, v["clip"], "audio.clip");
      if (v.contains("loop")) a.loop = boolean(c, name, v["loop"], "audio.loop");
      if (v.contains("mute")) a.mute = boolean(c, name, v["mute"], "audio.mute");
      if (v.contains("play_on_awake"))
        a.play_on_awake = boolean(c, name, v["play_on_awake"], "play_on_awake");
      if (v.contains("volume")) a.volume = num(c, name, v["volume"], "audio.volume");
      o->audio = a;
    } else if (k == "components") {
      if (!v.is_array()) fail(c, name, "components must be a list");
      for (const json& comp : v) {
        std::string type;
        if (comp.is_string())
          type = comp.get<std::string>();
        else if (comp.is_object() && comp.contains("type") && comp["type"].is_string())
          type = comp["type"].get<std::string>();
        else
          fail(c, name, "a component is a type name or {\"type\": name, ...}");
        // The registry gives null for a type it does not know, so the test must come before the
        // factory is called.
        const auto* f = c.registry.component(type);
        if (!f) fail(c, name, "unknown component type '" + type + "'");
        // The factory is handed an object either way: the whole entry, "type" included, or an
        // empty one when only a type name was written.
        o->components.push_back((*f)(comp.is_object() ? comp : json::object()));
      }
    } else if (k == "children") {
      if (!v.is_array()) fail(c, name, "children must be a list");
      // Children are added in list order, which is also the order Input's hit test walks them, so
      // a later sibling wins where two overlap.
      for (const json& ch : v) o->add_child(build(c, ch, name));
    } else {
      fail(c, name, "unknown field '" + k + "'");
    }
  }
  return o;
}

// Rejects duplicate members (the JSON library would silently keep the last one).
struct DuplicateCheck {
  // One entry per JSON object still open, innermost last, so equal keys in different objects do
  // not clash. The name is kept for the message, because a repeated field may come before it.
  struct Level {
    std::set<std::string> keys;
    std::string name;
    bool next_is_name = false;
    std::string duplicate;
  };
  std::vector<Level> levels;
  std::string error;

  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        levels.emplace_back();
        break;
      case json::parse_event_t::key: {
        Level& l = levels.back();
        const std::string k = parsed.get<std::string>();
        // insert() reports false for a key already seen; only the first repeated key of an object
        // is kept.
        if (!l.keys.insert(k).second && l.duplicate.empty()) l.duplicate = k;
        l.next_is_name = k == "name";
        break;
      }
      case json::parse_event_t::value:
        // levels is empty for a value outside any object, such as the elements of a top-level
        // list.
        if (!levels.empty() && levels.back().next_is_name) {
          if (parsed.is_string()) levels.back().name = parsed.get<std::string>();
          levels.back().next_is_name = false;
        }
        break;
      case json::parse_event_t::object_end:
        if (!levels.empty()) {
          // Objects close from the inside out, so the innermost error is the one kept. A repeat
          // inside a nested "text" block is reported under "?", since that block has no name of
          // its own.
          if (!levels.back().duplicate.empty() && error.empty())
            error = "object '" +
                    (levels.back().name.empty() ? std::string("?") : levels.back().name) +
                    "': duplicate field '" + levels.back().duplicate + "'";
          levels.pop_back();
        }
        if (!levels.empty()) levels.back().next_is_name = false;
        break;
      default:
        // The start of a list lands here, so in "name": ["x"] the element is not mistaken for the
        // object's name.
        if (!levels.empty()) levels.back().next_is_name = false;
        break;
    }
    // Returning true keeps the value; false would make the parser discard it.
    return true;
  }
};

}  // namespace

SceneData parse_layout(std::string_view text, const std::string& file, const std::string& scene,
                       const Registry& registry) {
  DuplicateCheck dup;
  json j;
  try {
    // The parser takes its callback by value, so std::ref is needed for the findings to end up in
    // dup and not in a copy.
    j = json::parse(text.begin(), text.end(), std::ref(dup));
  } catch (const json::parse_error& e) {
    throw LayoutError(file + ": not valid JSON: " + e.what());
  }
  if (!dup.error.empty()) throw LayoutError(file + ": " + dup.error);
  if (!j.is_object()) throw LayoutError(file + ": a layout is a JSON object");

  SceneData out;
  out.name = scene;
  out.root = std::make_unique<Object>(scene);
  // Top-level objects hang under a root named after the scene and as large as the canvas.
  out.root->size = {kCanvasWidth, kCanvasHeight};
  Ctx c{file, registry, out};
  // Checked before anything is built, so a misspelt "objects" is an error and not an empty scene.
  // Both known fields may be absent.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "behaviours" && it.key() != "objects")
      throw LayoutError(file + ": unknown field '" + it.key() + "'");
  }
  if (j.contains("behaviours")) {
    if (!j["behaviours"].is_array()) throw LayoutError(file + ": behaviours must be a list");
    for (const json& b : j["behaviours"]) {
      if (!b.is_string()) throw LayoutError(file + ": behaviour names are strings");
      std::string n = b.get<std::string>();
      // Only the names are stored; looking each one up now makes a wrong name fail at load.
      if (!registry.behaviour(n)) throw LayoutError(file + ": unknown behaviour '" + n + "'");
      out.behaviours.push_back(n);
    }
  }
  if (j.contains("objects")) {
    if (!j["objects"].is_array()) throw LayoutError(file + ": objects must be a list");
    for (const json& o : j["objects"]) out.root->add_child(build(c, o, ""));
  }
  return out;
}

SceneData load_layout(const std::filesystem::path& file, const std::string& scene,
                      const Registry& registry) {
  // Binary mode hands the bytes over unchanged, with no line-end translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LayoutError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_layout(ss.str(), file.string(), scene, registry);
}

}  // namespace engine
