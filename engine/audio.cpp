/*
 * Implements the two audio back ends and picks between them: make_sdl_audio() opens the mixer and
 * falls back to the null one when that fails. Both record each play() call before looking at the
 * clip, so played() and play_count also cover clips that could not be heard. The SDL one ties
 * mixer channels to their sources: play() claims a channel, update() refreshes its volume or
 * releases it once the sound has ended, and stop() or forget() clears it.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {
namespace {

// Remembers which clips were already reported missing, so each is logged once.
class MissingClips {
 public:
  // Only the clip name is the key, so a second reason for the same clip is not logged.
  void report(const std::string& clip, const std::string& why) {
    if (reported_.insert(clip).second) log("sound " + clip + ": " + why);
  }

 private:
  std::set<std::string> reported_;
};

// Resolves each named clip although it plays nothing, so headless runs still report missing sound
// files.
class NullAudio : public Audio {
 public:
  void play(AudioSource& source) override {
    ++source.play_count;
    played_.push_back(source.clip);
    if (!source.clip.empty() && !Resources::sound(source.clip))
      missing_.report(source.clip, "not found");
  }
  void stop(AudioSource&) override {}
  void update() override {}
  void forget(AudioSource&) override {}
  std::vector<std::string> played() const override { return played_; }

 private:
  std::vector<std::string> played_;
  MissingClips missing_;
};

// Adding 0.5 before the cast rounds to the nearest step: with SDL_mixer's maximum of 128, a volume
// of 0.7 gives 89.6 and becomes 90.
int mixer_volume(const AudioSource& s) {
  if (s.mute) return 0;
  return static_cast<int>(std::clamp(s.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Expects the mixer device to be open already, and closes it in its destructor.
class SdlAudio : public Audio {
 public:
  static constexpr int kChannels = 16;

  SdlAudio() : owners_(kChannels, nullptr) { Mix_AllocateChannels(kChannels); }

  ~SdlAudio() override {
    // Channel -1 means all of them. They must stop before the chunks they read from are freed.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play(AudioSource& source) override {
    ++source.play_count;
    played_.push_back(source.clip);
    Mix_Chunk* chunk = load(source.clip);
    if (!chunk) return;
    // The first -1 asks for any free channel and the loop count -1 repeats endlessly. A source
    // played twice can hold two channels, which is why stop() searches them all.
    int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return;  // every channel busy: skip the sound
    Mix_Volume(channel, mixer_volume(source));
    owners_[static_cast<std::size_t>(channel)] = &source;
  }

  void stop(AudioSource& source) override {
    for (std::size_t c = 0; c < owners_.size(); ++c) {
      if (owners_[c] != &source) continue;
      Mix_HaltChannel(static_cast<int>(c));
      owners_[c] = nullptr;
    }
  }

  void update() override {
    for (std::size_t c = 0; c < owners_.size(); ++c) {
      if (!owners_[c]) continue;
      if (!Mix_Playing(static_cast<int>(c))) {
        // Releasing an ended channel here also ensures its source is not read again through it.
        owners_[c] = nullptr;
        continue;
      }
      Mix_Volume(static_cast<int>(c), mixer_volume(*owners_[c]));
    }
  }

  void forget(AudioSource& source) override { stop(source); }

  std::vector<std::string> played() const override { return played_; }

 private:
  Mix_Chunk* load(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (clip.empty()) {
      // An AudioSource without a clip plays silence, as in the layouts' defaults.
    } else if (auto file = Resources::sound(clip)) {
      chunk = Mix_LoadWAV(file->string().c_str());
      if (!chunk) missing_.report(clip, std::string("cannot load: ") + Mix_GetError());
    } else {
      missing_.report(clip, "not found");
    }
    // A null chunk is cached as well, so a clip that failed is not looked up or read from disk
    // again.
    chunks_.emplace(clip, chunk);
    return chunk;
  }

  std::vector<AudioSource*> owners_;  // the source playing on each channel
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<std::string> played_;
  MissingClips missing_;
};

}  // namespace

std::unique_ptr<Audio> make_null_audio() {
  return std::make_unique<NullAudio>();
}

std::unique_ptr<Audio> make_sdl_audio() {
  // ALSA prints its whole card search when there is no sound card; that goes to the log file,
  // and the terminal gets one short line.
  std::string error;
  {
    StderrToLogFile quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
    } else {
      Mix_Init(MIX_INIT_OGG);
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        // Undoes the set-up in reverse, since no SdlAudio will exist to do it. On success its
        // destructor takes over these same steps.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (error.empty()) return std::make_unique<SdlAudio>();
  log_detail("audio: " + error);
  log("audio: no device, sound is off");
  return make_null_audio();
}

}  // namespace engine
