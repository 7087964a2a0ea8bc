// The controller of the team information scene "LevelCompleted": downloads the crest of the
// solved level Exchange::current_level (image folder 0) behind a loading view with a
// percentage, then shows the club's full name in upper case, its nation code with the flag
// and its colours as a row of swatches cloned from "color_image". "back_levels" returns to
// level selection in every state.
//
// Lifetime: one LevelCompleted per opening of the scene; the download and the build-up run
// as routines that end with the scene (an unfinished download is then abandoned). A failed
// download leaves the loading view on screen. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/http.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/types.h"

namespace play {

// The x of the swatch centres for n colours: 200 wide with gaps of 40, centred on 0.
std::vector<float> swatch_positions(int n);

class LevelCompleted : public engine::Behaviour {
 public:
  static constexpr int kCrestFolder = 0;  // full-quality crests
  static constexpr int kCrestType = 0;
  static constexpr int kFlagType = 1;

  int flag_loaded = 0;
  int logo_loaded = 0;
  std::array<std::string, 24> colors;
  std::array<engine::Color, 24> colors_RGB;
  engine::AudioSource* click_effect = nullptr;

  LevelCompleted();
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  engine::Routine LoadImages();
  engine::Routine LoadImageFromUrl(int folder, int file, engine::Object* img, int type);

 private:
  void show_team(int level);
  std::shared_ptr<engine::HttpRequest> request_;
};

}  // namespace play
