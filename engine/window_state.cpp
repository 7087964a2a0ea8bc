/*
 * Restores, tracks and stores the window's geometry, and handles its fullscreen keys and audio
 * pausing. attach() applies the stored geometry, fits the result onto a current display and only
 * then enters fullscreen. From there windowed_ holds the last plain windowed place and size,
 * refreshed by move and size events, before a switch to fullscreen and in save(). Parsing,
 * formatting and fitting are free functions that do not touch the window.
 */
#include "engine/window_state.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log.h"
#include "engine/sprite.h"

namespace engine {
namespace {

// Limits on stored values. Parsing rejects a side outside 120 to 16384 or a number beyond 65536
// either way.
constexpr int kMinSide = 120;
constexpr int kMaxSide = 16384;
constexpr int kMaxCoordinate = 65536;

long long overlap_area(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect o;
  if (!SDL_IntersectRect(&a, &b, &o)) return 0;
  // Widened before multiplying, so the area of large rectangles cannot overflow int.
  return static_cast<long long>(o.w) * o.h;
}

// Squared distance between the rectangles' centres.
long long centre_distance(const SDL_Rect& a, const SDL_Rect& b) {
  // Uses doubled centres so that odd sizes need no fractions. The result is four times the squared
  // distance, which leaves comparisons between displays unchanged.
  const long long dx = (2LL * a.x + a.w) - (2LL * b.x + b.w);
  const long long dy = (2LL * a.y + a.h) - (2LL * b.y + b.h);
  return dx * dx + dy * dy;
}

// The start of a span of `size` moved the least way into [lo, lo + room); a span longer
// than the room starts at lo.
int fit_span(int start, int size, int lo, int room) {
  // This test also keeps the clamp valid, as its upper bound must not fall below lo. Example:
  // start 1800, size 400, lo 0 and room 1920 clamp to 0..1520 and give 1520.
  if (size >= room) return lo;
  return std::clamp(start, lo, lo + room - size);
}

std::vector<DisplayArea> current_displays() {
  std::vector<DisplayArea> out;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    DisplayArea a{};
    if (SDL_GetDisplayBounds(d, &a.bounds) != 0) continue;
    // Falls back to the whole screen when the usable area cannot be read or is empty.
    if (SDL_GetDisplayUsableBounds(d, &a.usable) != 0 || a.usable.w <= 0 || a.usable.h <= 0)
      a.usable = a.bounds;
    out.push_back(a);
  }
  return out;
}

bool set_icon(SDL_Window* window, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  auto sprite = Sprite::decode(bytes, file.string());
  if (!sprite) return false;
  // The surface borrows the sprite's pixels without copying them, so the sprite must outlive it.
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
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so is refused below.
  const auto j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  WindowGeometry g;
  for (auto [name, field] : {std::pair{"x", &g.x}, {"y", &g.y}, {"w", &g.w}, {"h", &g.h}}) {
    const auto it = j.find(name);
    // All four numbers are required and must be integers: a missing "w" or a value such as 800.5
    // rejects the whole geometry.
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return std::nullopt;
    *field = static_cast<int>(v);
  }
  if (g.w < kMinSide || g.h < kMinSide || g.w > kMaxSide || g.h > kMaxSide) return std::nullopt;
  // Unlike the numbers, this entry is optional: when it is missing or not a boolean, the geometry
  // stays windowed.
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

SDL_Point fit_window_place(const SDL_Rect& window, const std::vector<DisplayArea>& displays,
                           int top_border) {
  if (displays.empty()) return {window.x, window.y};
  // The window with its title bar, which must stay on the screen too.
  const SDL_Rect framed{window.x, window.y - top_border, window.w, window.h + top_border};
  const DisplayArea* best = &displays.front();
  // Starting at -1 lets the first display win even with no overlap, so best_distance is set before
  // it is ever compared. Equal overlaps, including all zero, are decided by the nearer centre.
  long long best_overlap = -1, best_distance = 0;
  for (const DisplayArea& d : displays) {
    const long long overlap = overlap_area(framed, d.bounds);
    const long long distance = centre_distance(framed, d.bounds);
    if (overlap > best_overlap || (overlap == best_overlap && distance < best_distance)) {
      best = &d;
      best_overlap = overlap;
      best_distance = distance;
    }
  }
  const SDL_Rect& u = best->usable;
  // Fits the framed rectangle, then adds the border back to get the client area's place. With a
  // border of 30, a window at y 10 has its frame at -20; on an area starting at 0 with enough
  // height the frame moves to 0 and the result is 30.
  return {fit_span(framed.x, framed.w, u.x, u.w),
          fit_span(framed.y, framed.h, u.y, u.h) + top_border};
}

bool is_fullscreen_chord(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) && !(key.mod & KMOD_CTRL);
}

void WindowState::attach(SDL_Window* window, std::filesystem::path store,
                         const std::optional<std::filesystem::path>& icon_png, bool size_given) {
  window_ = window;
  store_ = std::move(store);
  size_given_ = size_given;
  // A null window stays stored, and handle(), toggle_fullscreen() and save() test for it and
  // return.
  if (!window_) return;
  if (icon_png && !set_icon(window_, *icon_png)) log("window: no icon from " + icon_png->string());
  std::optional<WindowGeometry> g;
  if (!store_.empty()) {
    if (std::ifstream in(store_); in) {
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      g = parse_window_geometry(text);
      if (!g) log("window: ignoring damaged " + store_.string());
    }
  }
  if (g) {
    if (!size_given_) SDL_SetWindowSize(window_, g->w, g->h);
    SDL_SetWindowPosition(window_, g->x, g->y);
  }
  // Screens change between runs, and a window centred on a screen shorter than itself
  // starts above its top edge.
  fit_on_screen();
  // Fills windowed_ before any event arrives, so a later save() from a maximised or fullscreen
  // window has a place and size to write.
  remember_windowed();
  if (g && g->fullscreen && !size_given_) toggle_fullscreen();
}

void WindowState::fit_on_screen() {
  SDL_Rect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  int top = 0;
  // Some platforms cannot report borders; the window is then fitted without a title bar.
  if (SDL_GetWindowBordersSize(window_, &top, nullptr, nullptr, nullptr) != 0) top = 0;
  const SDL_Point p = fit_window_place(r, current_displays(), std::max(top, 0));
  if (p.x != r.x || p.y != r.y) SDL_SetWindowPosition(window_, p.x, p.y);
}

bool WindowState::handle(const SDL_Event& event) {
  if (!window_) return false;
  if (event.type == SDL_KEYDOWN && is_fullscreen_chord(event.key.keysym)) {
    // Key repeats are used up but do not toggle, so holding the chord switches once.
    if (!event.key.repeat) toggle_fullscreen();
    return true;
  }
  // The release is used up as well, so the caller does not see a key-up whose key-down it never
  // got.
  if (event.type == SDL_KEYUP && is_fullscreen_chord(event.key.keysym)) return true;
  // Escape in fullscreen gives the desktop back first; only in a window is it the back key.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE &&
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
    if (!event.key.repeat) toggle_fullscreen();
    return true;
  }
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_))
    return false;
  // Window events are only observed here: the method still returns false, so the caller can handle
  // them too.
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
      // Several of these events may follow one another; pause_audio() ignores a state it already
      // has.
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
  // Must come before the switch, because remember_windowed() records nothing once the window is
  // fullscreen.
  if (!full) remember_windowed();
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    log(std::string("window: fullscreen not available: ") + SDL_GetError());
}

void WindowState::save() {
  // A size from the command line is for its run only; the remembered one stays.
  if (!window_ || store_.empty() || size_given_) return;
  // Does nothing in fullscreen, minimised or maximised state, where the last windowed geometry is
  // written instead.
  remember_windowed();
  WindowGeometry g = windowed_;
  g.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  // windowed_ is still all zeros if the window was never seen in its plain state; parsing would
  // reject such a size, so the store is left alone.
  if (g.w < kMinSide || g.h < kMinSide) return;
  // Temporary file and rename: a crash mid-write leaves the old geometry, never half a file.
  const auto tmp = std::filesystem::path(store_.string() + ".tmp");
  {
    // The inner scope closes the file before the rename. A failed flush returns early and leaves
    // the store untouched.
    std::ofstream out(tmp, std::ios::trunc);
    out << format_window_geometry(g);
    if (!out.flush()) return;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, store_, ec);
}

void WindowState::remember_windowed() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // In these states the reported place and size are not the ones to return to, so the earlier
  // values are kept.
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void WindowState::pause_audio(bool pause) {
  if (pause == audio_paused_) return;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // Leaves audio_paused_ unchanged, so a later window event can try again once a device is open.
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;  // no audio device open
  audio_paused_ = pause;
  if (pause) {
    // The -1 addresses all channels; music is separate from them and needs its own call.
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

}  // namespace engine
