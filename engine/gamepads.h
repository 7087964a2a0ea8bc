// Gamepads through SDL's GameController API: every pad plugged in at start or later is
// opened (SDL_CONTROLLERDEVICEADDED) and closed when it goes (SDL_CONTROLLERDEVICEREMOVED).
// Buttons are mapped to key names by the game loop; the left stick works as the D-pad, a
// push past half way is one press, and the stick must come back near the middle before the
// next one.
//
// Lifetime: open() once a window exists (the subsystem is started there and stopped by the
// destructor). Main thread only.
#pragma once

#include <SDL.h>

#include <map>

namespace engine {

class Input;

class Gamepads {
 public:
  Gamepads() = default;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads();

  void open();
  void handle(const SDL_Event& e);
  void stick(const SDL_Event& e, Input& input);
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  int stick_x_ = 0, stick_y_ = 0;  // -1, 0, 1: where the left stick is pushed
};

}  // namespace engine
