/*
 * Keeps a page's <input> laid over the scene's visible text box and carries its typing back into
 * the game. Each sync_text_field() call finds the box, places the element, then collects what the
 * element's listeners have recorded in Module.tessaroField. The listeners only write to that
 * state, and reading an entry clears it, so game objects change only inside the sync call. With no
 * scene, window or visible box the element is hidden.
 */
#include "engine/web/text_field.h"

#include <emscripten.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/app.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sdl_renderer.h"

namespace engine::web {
namespace {

// clang-format off
EM_JS(void, tessaro_field_show, (float x, float y, float w, float h, const char* text), {
  const input = document.getElementById('email');
  if (!input) return;
  const state = Module.tessaroField || (Module.tessaroField = {typed: null, enter: false, focused: false});
  if (!input.dataset.wired) {
    // The show function runs on every sync, so this mark keeps the listeners from being added
    // again each time.
    input.dataset.wired = '1';
    input.addEventListener('input', () => { state.typed = input.value; });
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') { state.enter = true; e.preventDefault(); }
    });
    input.addEventListener('focus', () => { state.focused = true; });
  }
  input.style.left = x + 'px';
  input.style.top = y + 'px';
  input.style.width = w + 'px';
  input.style.height = h + 'px';
  input.style.fontSize = Math.max(12, Math.round(h * 0.45)) + 'px';
  const value = UTF8ToString(text);
  if (state.typed === null && input.value !== value) input.value = value;
  input.style.display = 'block';
});
EM_JS(void, tessaro_field_hide, (), {
  const input = document.getElementById('email');
  if (!input || input.style.display === 'none') return;
  input.style.display = 'none';
  input.blur();
});
// What was typed since the last call, or null.
EM_JS(char*, tessaro_field_typed, (), {
  const state = Module.tessaroField;
  if (!state || state.typed === null) return 0;
  const text = state.typed;
  state.typed = null;
  return stringToNewUTF8(text);
});
// Reads and clears one flag: 0 asks for focus, anything else for Enter.
EM_JS(int, tessaro_field_take, (int which), {
  const state = Module.tessaroField;
  if (!state) return 0;
  const key = which ? 'enter' : 'focused';
  const was = state[key];
  state[key] = false;
  return was ? 1 : 0;
});
// clang-format on

Object* visible_field(Object& root) {
  Object* found = nullptr;
  // The first match in draw order wins; later ones are ignored.
  for_each_in_draw_order(root, [&](Object& o) {
    if (!found && o.input_field && o.visible()) found = &o;
  });
  return found;
}

std::size_t code_points(const std::string& s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte "é" counts once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void set_text(Object& o, std::string text) {
  InputField& f = *o.input_field;
  if (f.character_limit > 0)
    while (code_points(text) > static_cast<std::size_t>(f.character_limit)) {
      // Removes one whole code point, continuation bytes first and then the lead byte. With a
      // limit of 3, "abcé" loses both bytes of "é" and becomes "abc", never half a character.
      while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
      if (!text.empty()) text.pop_back();
    }
  f.text = text;
  if (Object* t = o.child("Text"); t && t->text) t->text->text = f.text;
  if (Object* ph = o.child("Placeholder")) ph->set_scale(f.text.empty() ? 1.0f : 0.0f);
}

}  // namespace

bool sync_text_field(App& app) {
  Scene* scene = app.scene();
  auto* sdl = dynamic_cast<SdlRenderer*>(&app.renderer());
  Object* field = scene && sdl && sdl->window() ? visible_field(scene->root()) : nullptr;
  if (!field) {
    tessaro_field_hide();
    return false;
  }
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(sdl->window(), &ww, &wh);
  SDL_GetWindowSizeInPixels(sdl->window(), &pw, &ph);
  // Pixels per window unit, which turns letterbox pixels into CSS pixels: 780 pixels across a
  // 390-wide window give 2, so an edge at pixel 100 is placed at 50px.
  const float ratio = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  const Rect r = field->world_rect();
  const Letterbox& box = sdl->letterbox();
  tessaro_field_show(box.to_px_x(r.left) / ratio, box.to_px_y(r.top) / ratio,
                     r.width() * box.scale / ratio, r.height() * box.scale / ratio,
                     field->input_field->text.c_str());
  bool changed = false;
  // The tap that focused the <input> focuses the box in the game.
  if (tessaro_field_take(0) && app.input().focused() != field) {
    app.input().queue_click(r.centre());
    changed = true;
  }
  // Text is applied before Enter is queued, so a submit sees all of it. An emptied input returns
  // an empty string, not null, and so clears the box. If set_text() shortens the text, the next
  // show call writes the shorter form back into the input.
  if (char* typed = tessaro_field_typed()) {
    set_text(*field, typed);
    std::free(typed);
    changed = true;
  }
  if (tessaro_field_take(1)) {
    app.input().queue_key("enter");
    changed = true;
  }
  return changed;
}

}  // namespace engine::web
