/*
 * Carries facts and signals between the browser page and the engine through small inline
 * JavaScript functions. attach_page() stores the app that the resize callback works on; until then
 * the callback returns at once. A resize or rotation updates the SDL window, invalidates the
 * renderer and raises a flag that page_changed() hands over. Fatal messages and the first-frame
 * mark go to hooks on Module, which the page may leave undefined.
 */
#include "engine/web/page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/sdl_renderer.h"

namespace engine::web {
namespace {

App* g_app = nullptr;
bool g_changed = false;

// clang-format off
EM_JS(char*, tessaro_page_origin, (), { return stringToNewUTF8(window.location.origin); });
// clang-format on
// clang-format off
EM_JS(int, tessaro_view_width, (), { return Math.max(1, Math.round(window.innerWidth)); });
// clang-format on
// clang-format off
EM_JS(int, tessaro_view_height, (), { return Math.max(1, Math.round(window.innerHeight)); });
// clang-format on
// clang-format off
EM_JS(void, tessaro_show_fatal, (const char* text), {
  if (Module.onFatal) Module.onFatal(UTF8ToString(text));
});
// clang-format on
// clang-format off
EM_JS(void, tessaro_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*) {
  if (!g_app) return EM_FALSE;
  auto* sdl = dynamic_cast<SdlRenderer*>(&g_app->renderer());
  if (sdl && sdl->window()) {
    SDL_SetWindowSize(sdl->window(), tessaro_view_width(), tessaro_view_height());
    // The renderer gets a hand-built size event directly, so it knows the new size before
    // invalidate() below.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(sdl->window());
    e.window.data1 = tessaro_view_width();
    e.window.data2 = tessaro_view_height();
    sdl->on_window_event(e);
  }
  g_app->renderer().invalidate();
  g_changed = true;
  return EM_FALSE;
}

}  // namespace

std::string page_origin() {
  char* s = tessaro_page_origin();
  std::string out = s ? s : "";
  // stringToNewUTF8 allocates with malloc, so the copy is released here.
  std::free(s);
  return out;
}

std::pair<int, int> canvas_css_size() {
  return {tessaro_view_width(), tessaro_view_height()};
}

void attach_page(App& app) {
  // Only the address is kept: the app must stay alive while the browser can still call on_resize.
  g_app = &app;
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_resize);
  emscripten_set_orientationchange_callback(
      nullptr, EM_FALSE, [](int, const EmscriptenOrientationChangeEvent*, void*) -> EM_BOOL {
        return on_resize(0, nullptr, nullptr);
      });
}

bool page_changed() {
  // Reading clears the flag, so several resizes between two calls count as one.
  const bool c = g_changed;
  g_changed = false;
  return c;
}

void show_fatal(const std::string& message) {
  log(message);
  tessaro_show_fatal(message.c_str());
}

void report_first_frame() {
  tessaro_first_frame();
}

}  // namespace engine::web
