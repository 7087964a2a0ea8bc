// The look of the level scene as it plays, drawn from the game state and the scene's own
// objects each frame: the kinds of solution box (typed, help, fixed), the red boxes of a
// wrong answer while they shake and the green ones of a right answer, the prices on the
// help buttons, the "not enough coins" line with a video offer in the help dialog, the
// loading bar, and on the completion panel the coins counting up and a short burst of
// confetti while the level's top bar is hidden.
//
// It changes colours, sizes and texts of its own objects only; it never starts a save,
// never changes the state and takes no input except its own video offer button, which
// closes the help dialog and opens the video offer through their own buttons. Every object
// is optional. Lifetime: one per opening of the scene, listed after "Game" in the layout.
#pragma once

#include <vector>

#include <string>
#include <unordered_map>

#include "engine/behaviour.h"
#include "engine/object.h"

namespace play {

class LevelLook : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  // Colours of the solution boxes and their letters.
  static constexpr engine::Color kBoxWhite{255, 255, 255, 255};
  static constexpr engine::Color kInk{38, 50, 56, 255};
  static constexpr engine::Color kEmptyInk{144, 164, 174, 255};
  static constexpr engine::Color kHelpBox{21, 101, 192, 255};
  static constexpr engine::Color kFixedInk{69, 90, 100, 255};
  static constexpr engine::Color kWrongBox{229, 57, 53, 255};
  static constexpr engine::Color kRightBox{46, 125, 50, 255};
  static constexpr engine::Color kOnColour{255, 255, 255, 255};

 private:
  // Scene objects by name, looked up once: the look runs every frame.
  engine::Object* obj(const std::string& name);
  std::unordered_map<std::string, engine::Object*> objects_;
  enum class Box { Empty, Typed, Help, Fixed };
  struct Confetto {
    engine::Object* piece;
    float x, y, speed, sway, phase;
  };

  int level() const;
  void style_boxes();
  void style_helps();
  void style_dialog();
  void style_loading();
  void style_panel();
  void watch_video_instead();

  int shake_quiet_frames_ = 99;  // frames since a box's letter last moved off its place
  bool solved_ = false;
  float panel_time_ = -1;  // seconds since the panel became fully visible; -1 before
  std::vector<Confetto> confetti_;
};

}  // namespace play
