// The transition manager every scene carries. Leaving a scene fades its "scene_transition"
// overlay to black over 0.5 s while the next scene loads in the background; the switch
// waits for both the end of the fade and the load's 0.9 mark; the new scene opens under a
// black overlay that fades out over 1 s and is hidden 1 s after the scene started.
#pragma once

#include <string>

#include "engine/routine.h"
#include "state/mailboxes.h"

namespace frontend {

class FadeManager final : public state::FadeManager {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Fade(bool showing, float dur);
  static void SceneIsLoaded();
  // 8-bit overlay alpha for a fade progress: trunc(255 * clamp(t, 0, 1)).
  static int alpha_for(float transition);

 protected:
  void begin_scene_change(const std::string& scene) override;

 private:
  engine::Routine LoadSceneAsync(std::string scene);
  engine::Routine DeactivateTransitionImage(float dur);
  void set_overlay_scale(float s);
};

}  // namespace frontend
