// The services a running game offers its behaviours. Owned by engine::App; a behaviour
// reaches it through ctx(). Nothing here is global: tests build their own App.
#pragma once

namespace engine {

class Input;
class Http;
class Audio;
class Resources;
class Platform;
class SceneManager;
class Renderer;

struct FrameTime {
  float delta = 0;   // duration of the last frame, seconds
  double time = 0;   // game time since start, seconds
  long frame = 0;    // frames run so far
};

struct Context {
  FrameTime time;
  Input* input = nullptr;
  Http* http = nullptr;
  Audio* audio = nullptr;
  Resources* resources = nullptr;
  Platform* platform = nullptr;
  SceneManager* scenes = nullptr;
  Renderer* renderer = nullptr;
};

}  // namespace engine
