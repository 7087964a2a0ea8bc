#include "engine/gamepads.h"

#include <string>

#include "engine/input.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr int kPush = 16000;    // past half way: a press
constexpr int kRelease = 8000;  // back near the middle: released

// The stick's new place on one axis, with the gap between the two thresholds as hysteresis.
int stick_place(int was, int value) {
  if (value >= kPush) return 1;
  if (value <= -kPush) return -1;
  if (value > -kRelease && value < kRelease) return 0;
  return was;
}

void move(int& place, int value, const char* minus, const char* plus, Input& input) {
  const int now = stick_place(place, value);
  if (now == place) return;
  if (place != 0) input.queue_key_up(place < 0 ? minus : plus);
  if (now != 0) input.queue_key(now < 0 ? minus : plus);
  place = now;
}

}  // namespace

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::open() {
  if (started_) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log(std::string("gamepad: not available: ") + SDL_GetError());
    return;
  }
  started_ = true;
  // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events too.
}

void Gamepads::handle(const SDL_Event& e) {
  if (!started_) return;
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    if (!SDL_IsGameController(e.cdevice.which)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
      SDL_GameControllerClose(pad);  // opened twice: SDL counts, so give this one back
      return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    log(std::string("gamepad connected: ") + (name ? name : "unknown"));
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto it = pads_.find(e.cdevice.which);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    log("gamepad disconnected");
  }
}

void Gamepads::stick(const SDL_Event& e, Input& input) {
  if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
    move(stick_x_, e.caxis.value, "left", "right", input);
  else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)  // SDL's y grows downwards
    move(stick_y_, e.caxis.value, "up", "down", input);
}

}  // namespace engine
