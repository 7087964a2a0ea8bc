/*
 * Runs the game loop over the services an App owns. The constructor publishes those services
 * through ctx_, open() loads the first scene, and run() repeats frame(dt) until the platform
 * reports a quit. A frame moves the shared clock in ctx_.time first, then turns SDL events into
 * queued input, advances HTTP, lets the scene consume input and update, switches scenes and
 * renders. Whether the renderer presented anything then decides how run() sleeps: for the rest of
 * the frame step, or until an event or routine deadline.
 */
#include "engine/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/default_transport.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl_renderer.h"

namespace engine {
namespace {

// Letters and digits are named by their offset in SDL's contiguous keycode ranges: SDLK_c is 2
// past SDLK_a and gives "c". An empty result means the key has no name here, and
// poll_window_events() queues nothing for it.
std::string key_name(const SDL_Keysym& key) {
  const SDL_Keycode k = key.sym;
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  switch (k) {
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "enter";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_TAB:
      return (key.mod & KMOD_SHIFT) ? "backtab" : "tab";
    case SDLK_SPACE:
      return "space";
    default:
      return {};
  }
}

// A gamepad works as the keys do: the D-pad as the arrows, A as Enter, B as the back key.
std::string pad_button_name(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "right";
    case SDL_CONTROLLER_BUTTON_A:
      return "enter";
    case SDL_CONTROLLER_BUTTON_B:
      return "escape";
    case SDL_CONTROLLER_BUTTON_START:
      return "start";
    default:
      return {};
  }
}

void for_each_audio(Object& root, const std::function<void(AudioSource&)>& fn) {
  for_each_in_draw_order(root, [&](Object& o) {
    if (o.audio) fn(*o.audio);
  });
}

}  // namespace

// Null services are replaced here, so the pointers put into ctx_ are set for the App's whole life.
// options_ is declared first and therefore initialised first, which lets platform_ read
// options_.headless. scenes_ receives ctx_ while its pointers are still null; the body fills them
// before any scene can load.
App::App(const Registry& registry, AppOptions options, std::unique_ptr<HttpTransport> transport,
         std::unique_ptr<Renderer> renderer, std::unique_ptr<Audio> audio)
    : options_(std::move(options)),
      http_(std::make_unique<Http>(transport ? std::move(transport) : make_default_transport())),
      audio_(audio ? std::move(audio) : make_null_audio()),
      platform_(options_.headless),
      renderer_(renderer ? std::move(renderer) : std::make_unique<NullRenderer>()),
      scenes_(registry, ctx_) {
  ctx_.input = &input_;
  ctx_.http = http_.get();
  ctx_.audio = audio_.get();
  ctx_.resources = &resources_;
  ctx_.platform = &platform_;
  ctx_.scenes = &scenes_;
  ctx_.renderer = renderer_.get();
  for (const auto& d : options_.scene_dirs) scenes_.add_scene_dir(d);
  // On a fixed step, loading inside the frame keeps the number of frames a load takes independent
  // of thread timing.
  scenes_.set_synchronous(options_.fixed_step > 0 || options_.synchronous_loads);
  if (options_.fixed_step > 0) {
    // On the test clock the local date and time move with game time, so waits counted in
    // wall-clock time (ad spacing, reward guard) pass as fast as the game runs.
    const auto start = platform_.now_local();
    // start is read before the clock is replaced, so the new clock never feeds on itself. Game
    // time is cut to whole seconds: at 90.7 s the platform reports start plus 90 s.
    platform_.set_now([this, start] {
      return start + std::chrono::seconds(static_cast<long long>(ctx_.time.time));
    });
  }
  // Gamepads and the remembered window state need a real SDL window; with other renderers both
  // stay unopened and unattached.
  if (auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get()); sdl && sdl->window()) {
    gamepads_.open();
    window_state_.attach(sdl->window(),
                         options_.remember_window ? Paths::data_dir() / "window.json" : "",
                         Paths::find("icons/64x64.png"), options_.window_size_given);
  }
  // Audio holds raw pointers to playing sources, so it must drop them while the scene's objects
  // still exist.
  scenes_.on_scene_end([this](Scene& s) {
    for_each_audio(s.root(), [this](AudioSource& a) { audio_->forget(a); });
    input_.scene_changed();
  });
}

App::~App() {
  if (renderer_->has_window()) {
    // How much drawing the run cost: idle screens should present nothing.
    char line[160];
    std::snprintf(line, sizeof line, "frames: %ld run, %llu presented, the last at %.1f s",
                  ctx_.time.frame, static_cast<unsigned long long>(renderer_->presented_frames()),
                  last_presented_time_);
    log(line);
  }
  // The destructor body runs before any member is destroyed, so the window state and the closing
  // scenes still find every service alive.
  window_state_.save();
  scenes_.close();
}

// load_now() bypasses the scene switch in frame(), so scene_started() is called here. It also sets
// last_scene_, which keeps the next frame from starting the same scene and its sounds again.
bool App::open(const std::string& scene, std::string* error) {
  if (!scenes_.load_now(scene, error)) return false;
  scene_started(*scenes_.current());
  return true;
}

void App::scene_started(Scene& scene) {
  last_scene_ = &scene;
  resources_.trim(std::size_t{32} << 20);
  for_each_audio(scene.root(), [this](AudioSource& a) {
    if (a.play_on_awake) audio_->play(a);
  });
}

void App::poll_window_events() {
  if (!renderer_->has_window()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // An event that window_state_ claims goes no further.
    if (window_state_.handle(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
        platform_.quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // window_to_canvas() gives no point for a click outside the picture, and such a press is
        // dropped.
        if (e.button.button == SDL_BUTTON_LEFT)
          if (auto p = renderer_->window_to_canvas(e.button.x, e.button.y)) input_.queue_press(*p);
        break;
      case SDL_MOUSEBUTTONUP:
        // A release outside the picture still ends the press (on nothing).
        if (e.button.button == SDL_BUTTON_LEFT)
          input_.queue_release(renderer_->window_to_canvas(e.button.x, e.button.y)
                                   .value_or(engine::Vec2{1e9f, 1e9f}));
        break;
      case SDL_MOUSEWHEEL:
        input_.queue_wheel(e.wheel.y);
        break;
      case SDL_MOUSEMOTION:
        // Only a pointer that really moved hides the focus ring: a window that opens or
        // is raised under a resting pointer reports where it is, too.
        if (last_pointer_ && (last_pointer_->x != e.motion.x || last_pointer_->y != e.motion.y))
          input_.queue_pointer_moved();
        // Stored on the first motion too, which only sets the reference that later motions are
        // compared with.
        last_pointer_ = SDL_Point{e.motion.x, e.motion.y};
        break;
      case SDL_KEYDOWN:
        // Auto-repeat is ignored, so holding a key queues a single press.
        if (!e.key.repeat)
          if (auto n = key_name(e.key.keysym); !n.empty()) input_.queue_key(n);
        break;
      case SDL_KEYUP:
        if (auto n = key_name(e.key.keysym); !n.empty()) input_.queue_key_up(n);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        gamepads_.handle(e);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (auto n = pad_button_name(e.cbutton.button); !n.empty()) input_.queue_key(n);
        break;
      case SDL_CONTROLLERBUTTONUP:
        if (auto n = pad_button_name(e.cbutton.button); !n.empty()) input_.queue_key_up(n);
        break;
      case SDL_CONTROLLERAXISMOTION:
        gamepads_.stick(e, input_);
        break;
      case SDL_TEXTINPUT:
        input_.queue_text(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        // What was on the window may be gone: the next frame is drawn even if unchanged.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          renderer_->invalidate();
        break;
      default:
        break;
    }
  }
}

// The first measured frame has no predecessor and gets a delta of 0. A stall of 3.2 s counts as 1
// s, so game time falls behind real time instead of jumping.
void App::frame() {
  if (options_.fixed_step > 0) {
    frame(static_cast<float>(options_.fixed_step));
    return;
  }
  auto now = std::chrono::steady_clock::now();
  float dt = last_frame_ ? std::chrono::duration<float>(now - *last_frame_).count() : 0.0f;
  last_frame_ = now;
  frame(std::min(dt, 1.0f));
}

void App::frame(float dt) {
  const auto frame_start = std::chrono::steady_clock::now();
  // Sampled before pump(), so a request started during this frame is paced from the next one. If
  // pump() ends the last request, the curl transport's wait() returns true at once and the frame
  // does not linger.
  const bool pace =
      options_.pace_network && options_.fixed_step > 0 && http_->transport().in_flight() > 0;
  ctx_.time.delta = dt;
  ctx_.time.time += dt;
  ctx_.time.frame += 1;

  // 1) platform events, network progress, input.
  platform_.reap_children();
  poll_window_events();
  http_->pump();
  Scene* s = scenes_.current();
  if (s) {
    // Every routine started or resumed in this frame sees this frame's time.
    s->scheduler().set_time(ctx_.time.time, ctx_.time.frame);
    input_.apply(s->root(), &s->modals());
    // Typing goes to a focused field; SDL only sends text while asked to.
    if (renderer_->has_window()) {
      const bool want = input_.focused() != nullptr;
      // Compared with SDL's own state, so text input is switched only when the focus need changes.
      if (want != static_cast<bool>(SDL_IsTextInputActive())) {
        if (want)
          SDL_StartTextInput();
        else
          SDL_StopTextInput();
      }
    }
    // 2) Update, 3) routines.
    s->update();
    s->run_routines(ctx_.time);
  }
  // 4) scene switch.
  scenes_.step();
  // step() may have replaced the scene, so the pointer taken earlier in the frame is not used from
  // here on. last_scene_ is only compared, never dereferenced.
  if (scenes_.current() && scenes_.current() != last_scene_) scene_started(*scenes_.current());
  audio_->update();
  // 5) render.
  if (Scene* shown = scenes_.current()) {
    Object* ring = input_.keyboard_focus().ring(shown->root(), &shown->modals());
    renderer_->render({&shown->root(), ring});
  }
  if (renderer_->last_frame_presented()) last_presented_time_ = ctx_.time.time;
  if (pace) {
    // Up to the step in real time, but no longer than the network needs.
    const auto end = frame_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(dt));
    // wait() can return false early, after socket activity that finished nothing, so the remaining
    // time is worked out again each round.
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
      // Rounded up so that a remainder below 1 ms does not become a zero wait and spin. A full
      // step of 1/60 s asks for 17 ms.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
      if (http_->transport().wait(left)) break;
    }
  }
}

// With a step of 1/60 s, a routine due in 0.04 s gives 0.04, one due in 2 s gives 0.1, and an
// overdue one gives the step. The lower bound is itself capped at kIdleWait because std::clamp
// needs low <= high: a step of 0.2 s would otherwise break that.
double App::idle_wait(double step) const {
  if (http_->transport().in_flight() > 0 || scenes_.loading()) return step;
  Scene* s = scenes_.current();
  const std::optional<double> next = s ? s->scheduler().next_wake() : std::nullopt;
  if (!next) return kIdleWait;
  return std::clamp(*next - ctx_.time.time, std::min(step, kIdleWait), kIdleWait);
}

void App::run() {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!platform_.quit_requested()) {
    auto start = clock::now();
    float dt = std::chrono::duration<float>(start - last).count();
    last = start;
    // A windowed run uses measured time even when a fixed step is set. Without a window the fixed
    // step applies and the loop goes straight on to the next frame.
    if (options_.fixed_step > 0 && !renderer_->has_window())
      dt = static_cast<float>(options_.fixed_step);
    frame(std::min(dt, 1.0f));
    if (!renderer_->has_window()) continue;
    // A frame rate of 0 or less gives step 0, which turns off the sleep after presented frames;
    // idle waits then assume 60 frames a second.
    const double step = platform_.frame_rate() > 0 ? 1.0 / platform_.frame_rate() : 0;
    const double spent = std::chrono::duration<double>(clock::now() - start).count();
    if (!renderer_->last_frame_presented()) {
      // Nothing new on screen: sleep until input arrives or something is due.
      const double wait = idle_wait(step > 0 ? step : 1.0 / 60) - spent;
      // The null event pointer leaves the event in the queue for poll_window_events(). Rounding up
      // turns 15.2 ms into 16 and keeps a tiny wait from becoming 0.
      if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
    } else if (step > 0 && spent < step) {
      std::this_thread::sleep_for(std::chrono::duration<double>(step - spent));
    }
  }
}

}  // namespace engine
