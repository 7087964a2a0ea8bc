// The look of level selection, drawn from the game state each frame: a locked tile shows
// its lock in the middle with the number under it, a solved tile a star on its crest, a
// partly played tile how many of its boxes are filled; a page with locked levels has a
// header with the group's range and price. The unlock dialog gets its verb on a solid green
// button and, when the player cannot pay, says how many coins they have against the price
// and offers the video of the main menu.
//
// It changes only the look of objects (positions, sizes, colours, texts of its own
// objects); level and button states stay the controller's. Every object is optional.
// Lifetime: one per opening of the scene, listed after "Levels" in the layout.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/behaviour.h"

namespace play {

class LevelsLook : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

 private:
  // Scene objects by name, looked up once: the look runs every frame.
  engine::Object* obj(const std::string& name);
  std::unordered_map<std::string, engine::Object*> objects_;
  void style_tiles();
  void style_group_header();
  void style_dialog();
};

}  // namespace play
