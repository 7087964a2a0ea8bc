// Sound playback for AudioSource components. Two back ends: SDL2_mixer (a real device)
// and a null one (headless runs and tests) that plays nothing but records what was
// started. Clips are resource paths without extension ("sounds/click"), resolved through
// Resources::sound; loaded clips are cached for the life of the Audio object. A missing
// or unreadable clip is logged once and otherwise ignored.
//
// Lifetime: the Audio keeps raw pointers to the sources it is playing; whoever destroys an
// AudioSource that may be playing calls forget() first. The SDL back end owns the
// process's mixer device: keep one at a time. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Audio {
 public:
  virtual ~Audio() = default;
  // Plays source.clip once (looped if source.loop), honouring mute and volume, and counts
  // the call in source.play_count (muted plays count too).
  virtual void play(AudioSource& source) = 0;
  virtual void stop(AudioSource& source) = 0;
  // Once per frame: applies mute and volume changes to sources that are playing.
  virtual void update() = 0;
  // The source is being destroyed: stops it and drops every pointer to it.
  virtual void forget(AudioSource& source) = 0;
  // The clips started, in order.
  virtual std::vector<std::string> played() const = 0;
};

// SDL2_mixer on the default device; falls back to null audio (with a log line) when no
// device opens.
std::unique_ptr<Audio> make_sdl_audio();
std::unique_ptr<Audio> make_null_audio();

}  // namespace engine
