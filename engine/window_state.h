// Desktop manners of the game window: F11 and Alt+Enter toggle fullscreen, the window's size,
// position and fullscreen state are remembered across runs (a small JSON file in the data
// directory), the window shows the game's icon, and sound pauses while the window is
// minimised.
//
// Lifetime: attach() once the window exists, handle() every SDL event, save() before the
// window is destroyed. Without a window every call does nothing. Main thread only.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct WindowGeometry {
  int x = 0, y = 0, w = 0, h = 0;
  bool fullscreen = false;
};

// The stored form; nothing when the text is not a usable geometry (damaged, too small, absurd).
std::optional<WindowGeometry> parse_window_geometry(const std::string& json);
std::string format_window_geometry(const WindowGeometry& g);

// F11, or Enter (either one) with Alt held and no Ctrl.
bool is_fullscreen_chord(const SDL_Keysym& key);

class WindowState {
 public:
  // Restores the geometry stored in `store` onto `window` (a position only when it lies on a
  // display that exists now; an empty `store` keeps nothing) and sets the icon from
  // `icon_png` when that file decodes.
  void attach(SDL_Window* window, std::filesystem::path store,
              const std::optional<std::filesystem::path>& icon_png);
  // True when the event was a fullscreen chord and has been used up.
  bool handle(const SDL_Event& event);
  // Writes the window's last windowed geometry and whether it was fullscreen.
  void save();

  void toggle_fullscreen();
  bool audio_paused() const { return audio_paused_; }

 private:
  void remember_windowed();
  void pause_audio(bool pause);

  SDL_Window* window_ = nullptr;
  std::filesystem::path store_;
  WindowGeometry windowed_;
  bool audio_paused_ = false;
};

}  // namespace engine
