// What a browser test may ask the running page, the way the desktop test driver asks the game:
// the current scene, and where a named object is on the page (so a test taps it through the
// same hit-testing a finger goes through) with its text. Read-only; answers in JSON.
#include <emscripten.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/web/probe.h"
#include "common/utf8.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sdl_renderer.h"
#include "engine/text_layout.h"

namespace app {
namespace {

engine::App* g_app = nullptr;
std::string g_answer;
struct FrameStats {
  long frames = 0, presented = 0;
  double sum_ms = 0, max_ms = 0;
} g_frames;

}  // namespace

void attach_probe(engine::App& app) {
  g_app = &app;
}

void count_frame(double ms, bool presented) {
  g_frames.frames += 1;
  g_frames.presented += presented ? 1 : 0;
  g_frames.sum_ms += ms;
  g_frames.max_ms = std::max(g_frames.max_ms, ms);
}

}  // namespace app

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tessaro_probe_scene() {
  app::g_answer.clear();
  if (app::g_app && app::g_app->scene()) app::g_answer = app::g_app->scene()->name();
  return app::g_answer.c_str();
}

// `name` is an object's name, or "parent/child".
// {"visible":bool,"x":..,"y":..,"w":..,"h":..,"text":".."} in CSS pixels of the page, or
// "null" when the scene has no such object.
EMSCRIPTEN_KEEPALIVE const char* tessaro_probe_object(const char* name) {
  app::g_answer = "null";
  if (!app::g_app || !app::g_app->scene()) return app::g_answer.c_str();
  // "parent/child": a direct child of the first object so named.
  const std::string path = name;
  const auto slash = path.find('/');
  engine::Object* o = app::g_app->scene()->find(path.substr(0, slash));
  if (o && slash != std::string::npos) o = o->child(path.substr(slash + 1));
  auto* sdl = dynamic_cast<engine::SdlRenderer*>(&app::g_app->renderer());
  if (!o || !sdl || !sdl->window()) return app::g_answer.c_str();
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(sdl->window(), &ww, &wh);
  SDL_GetWindowSizeInPixels(sdl->window(), &pw, &ph);
  const float ratio = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  const engine::Rect r = o->world_rect();
  const engine::Letterbox& box = sdl->letterbox();
  nlohmann::json j;
  j["visible"] = o->visible();
  j["x"] = box.to_px_x(r.left) / ratio;
  j["y"] = box.to_px_y(r.top) / ratio;
  j["w"] = r.width() * box.scale / ratio;
  j["h"] = r.height() * box.scale / ratio;
  j["text"] = o->text ? o->text->text : "";
  app::g_answer = j.dump();
  return app::g_answer.c_str();
}

// {"frames":n,"presented":n,"sum_ms":..,"max_ms":..} since the last call (which resets them).
EMSCRIPTEN_KEEPALIVE const char* tessaro_probe_frames() {
  nlohmann::json j;
  j["frames"] = app::g_frames.frames;
  j["presented"] = app::g_frames.presented;
  j["sum_ms"] = app::g_frames.sum_ms;
  j["max_ms"] = app::g_frames.max_ms;
  app::g_frames = {};
  app::g_answer = j.dump();
  return app::g_answer.c_str();
}

// The lines the game's text layout makes of `utf8` at most `width` characters wide (each
// character one unit): [{"text":"..","split":bool}, ...]. Shows that the page's line
// breaking has ICU's rules and Thai dictionary, which it loads from the page's data files.
EMSCRIPTEN_KEEPALIVE const char* tessaro_probe_wrap(const char* utf8, int width) {
  const std::u32string text = common::utf8::decode(utf8);
  const auto by_characters = [](std::u32string_view piece) {
    return static_cast<float>(piece.size());
  };
  nlohmann::json lines = nlohmann::json::array();
  for (const auto& line : engine::text::wrap(text, static_cast<float>(width), by_characters)) {
    const std::u32string_view piece =
        std::u32string_view(text).substr(line.begin, line.end - line.begin);
    lines.push_back({{"text", common::utf8::encode(piece)}, {"split", line.split_word}});
  }
  app::g_answer = lines.dump();
  return app::g_answer.c_str();
}

}  // extern "C"
