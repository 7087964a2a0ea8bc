/*
 * Lets one scene change through at a time, and none without a manager in the scene.
 */
#include "engine/log.h"
#include "engine/object.h"
#include "state/mailboxes.h"

namespace state {

void FadeManager::LoadScene(const std::string& scene) {
  if (!Instance) {
    engine::log("LoadScene " + scene + " ignored: no transition manager in this scene");
    return;
  }
  if (change_under_way) {
    engine::log("LoadScene " + scene + " ignored: a scene change is under way");
    return;
  }
  // Raised before the change begins, so a request made from inside begin_scene_change is refused
  // too.
  change_under_way = true;
  if (fadeImage && Instance->find("scene_transition"))
    Instance->find("scene_transition")->set_scale(1000);
  Instance->begin_scene_change(scene);
}

}  // namespace state
