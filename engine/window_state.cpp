#include "engine/window_state.h"

#include <SDL_mixer.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log.h"
#include "engine/sprite.h"

namespace engine {
namespace {

constexpr int kMinSide = 120;
constexpr int kMaxSide = 16384;
constexpr int kMaxCoordinate = 65536;

// Some part of the window's title-bar area lies on a display that exists now.
bool on_some_display(const WindowGeometry& g) {
  const SDL_Rect title{g.x, g.y, g.w, 32};
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect bounds;
    SDL_Rect overlap;
    if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&title, &bounds, &overlap))
      return true;
  }
  return false;
}

bool set_icon(SDL_Window* window, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  auto sprite = Sprite::decode(bytes, file.string());
  if (!sprite) return false;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(sprite->rgba.data(), sprite->width, sprite->height, 32,
                                         sprite->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace

std::optional<WindowGeometry> parse_window_geometry(const std::string& json) {
  const auto j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  WindowGeometry g;
  for (auto [name, field] : {std::pair{"x", &g.x}, {"y", &g.y}, {"w", &g.w}, {"h", &g.h}}) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return std::nullopt;
    *field = static_cast<int>(v);
  }
  if (g.w < kMinSide || g.h < kMinSide || g.w > kMaxSide || g.h > kMaxSide) return std::nullopt;
  if (const auto it = j.find("fullscreen"); it != j.end() && it->is_boolean())
    g.fullscreen = it->get<bool>();
  return g;
}

std::string format_window_geometry(const WindowGeometry& g) {
  return nlohmann::json{
             {"x", g.x}, {"y", g.y}, {"w", g.w}, {"h", g.h}, {"fullscreen", g.fullscreen}}
             .dump() +
         "\n";
}

bool is_fullscreen_chord(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) && !(key.mod & KMOD_CTRL);
}

void WindowState::attach(SDL_Window* window, std::filesystem::path store,
                         const std::optional<std::filesystem::path>& icon_png) {
  window_ = window;
  store_ = std::move(store);
  if (!window_) return;
  if (icon_png && !set_icon(window_, *icon_png)) log("window: no icon from " + icon_png->string());
  remember_windowed();
  if (store_.empty()) return;
  std::ifstream in(store_);
  if (!in) return;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto g = parse_window_geometry(text);
  if (!g) {
    log("window: ignoring damaged " + store_.string());
    return;
  }
  SDL_SetWindowSize(window_, g->w, g->h);
  if (on_some_display(*g)) SDL_SetWindowPosition(window_, g->x, g->y);
  remember_windowed();
  if (g->fullscreen) toggle_fullscreen();
}

bool WindowState::handle(const SDL_Event& event) {
  if (!window_) return false;
  if (event.type == SDL_KEYDOWN && is_fullscreen_chord(event.key.keysym)) {
    if (!event.key.repeat) toggle_fullscreen();
    return true;
  }
  if (event.type == SDL_KEYUP && is_fullscreen_chord(event.key.keysym)) return true;
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_))
    return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      remember_windowed();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      pause_audio(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      pause_audio(false);
      break;
    default:
      break;
  }
  return false;
}

void WindowState::toggle_fullscreen() {
  if (!window_) return;
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  if (!full) remember_windowed();
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    log(std::string("window: fullscreen not available: ") + SDL_GetError());
}

void WindowState::save() {
  if (!window_ || store_.empty()) return;
  remember_windowed();
  WindowGeometry g = windowed_;
  g.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  if (g.w < kMinSide || g.h < kMinSide) return;
  // Temporary file and rename: a crash mid-write leaves the old geometry, never half a file.
  const auto tmp = std::filesystem::path(store_.string() + ".tmp");
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << format_window_geometry(g);
    if (!out.flush()) return;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, store_, ec);
}

void WindowState::remember_windowed() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void WindowState::pause_audio(bool pause) {
  if (pause == audio_paused_) return;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;  // no audio device open
  audio_paused_ = pause;
  if (pause) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

}  // namespace engine
