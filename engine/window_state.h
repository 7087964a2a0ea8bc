// Desktop manners of the game window: F11 and Alt+Enter toggle fullscreen, Escape leaves it
// (and is used up: only in a window is Escape the game's back key), the window's size,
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
#include <vector>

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

struct DisplayArea {
  SDL_Rect bounds;  // the whole screen
  SDL_Rect usable;  // without the desktop's panels and docks
};

// Where a window (`window`: its client area's place and size) goes so that it lies inside
// the usable area of the display it overlaps most, or of the nearest display when it
// overlaps none: unchanged when it already lies inside; moved the least way in otherwise.
// A window wider or taller than that area keeps its left or top edge on the area, so its
// title bar (`top_border` pixels above the client area) stays reachable. No displays: the
// place is unchanged.
SDL_Point fit_window_place(const SDL_Rect& window, const std::vector<DisplayArea>& displays,
                           int top_border);

class WindowState {
 public:
  // Restores the geometry stored in `store` onto `window` (an empty `store` keeps nothing),
  // then moves the window inside the usable area of a display that exists now
  // (fit_window_place), and sets the icon from `icon_png` when that file decodes. With
  // `size_given` (a size asked for on the command line) the window keeps its own size and
  // stays windowed; only the stored place is used, and save() leaves the store as it was.
  void attach(SDL_Window* window, std::filesystem::path store,
              const std::optional<std::filesystem::path>& icon_png, bool size_given = false);
  // True when the event was a fullscreen chord, or Escape in fullscreen, and has been used up.
  bool handle(const SDL_Event& event);
  // Writes the window's last windowed geometry and whether it was fullscreen.
  void save();

  void toggle_fullscreen();
  bool audio_paused() const { return audio_paused_; }

 private:
  void remember_windowed();
  void fit_on_screen();
  void pause_audio(bool pause);

  SDL_Window* window_ = nullptr;
  std::filesystem::path store_;
  bool size_given_ = false;
  WindowGeometry windowed_;
  bool audio_paused_ = false;
};

}  // namespace engine
