/*
 * Runs scene changes as a fade and a background load side by side. Fade only sets the shared
 * transition state; Update advances it each frame and clears isInTransition at the end, which
 * LoadSceneAsync polls before it lets the loaded scene activate.
 */
#include "frontend/fade_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace frontend {

int FadeManager::alpha_for(float t) {
  // Clamping absorbs the overshoot of the last frame; 0.5 gives 127, as the fraction is dropped.
  return static_cast<int>(std::trunc(255.0f * std::clamp(t, 0.0f, 1.0f)));
}

void FadeManager::Awake() {
  Instance = this;
  change_under_way = false;
  engine::Object* overlay = find("scene_transition");
  fadeImage = (overlay && overlay->sprite_renderer) ? &*overlay->sprite_renderer : nullptr;
  if (!fadeImage) engine::log("scene " + scene().name() + " has no scene_transition overlay");
  set_overlay_scale(3000);
}

void FadeManager::Start() {
  SceneIsLoaded();
}

void FadeManager::OnDestroy() {
  // Another manager may have registered itself since, and its registration must survive this one's
  // end.
  if (Instance == this) {
    Instance = nullptr;
    fadeImage = nullptr;
  }
}

void FadeManager::set_overlay_scale(float s) {
  if (engine::Object* o = find("scene_transition")) o->set_scale(s);
}

// `showing` refers to the overlay: true runs from 0 (transparent) to 1 (black). `dur` is a divisor
// in Update, so it must be above zero.
void FadeManager::Fade(bool showing, float dur) {
  isShowing = showing;
  isInTransition = true;
  duration = dur;
  transition = showing ? 0.0f : 1.0f;
}

void FadeManager::SceneIsLoaded() {
  Fade(false, 1.0f);
  if (Instance)
    Instance->start_routine(static_cast<FadeManager*>(Instance)->DeactivateTransitionImage(1.0f));
}

void FadeManager::Update() {
  // Only the registered manager advances the fade, so a second one cannot double its speed.
  if (Instance != this || !isInTransition) return;
  const float dt = frame_time();
  transition += isShowing ? dt * (1.0f / duration) : -dt * (1.0f / duration);
  if (fadeImage) fadeImage->color = {0, 0, 0, static_cast<std::uint8_t>(alpha_for(transition))};
  if (transition > 1.0f || transition < 0.0f) isInTransition = false;
}

void FadeManager::begin_scene_change(const std::string& scene) {
  // The first press decided: nothing in this scene takes input any more.
  engine::Behaviour::scene().modals().set_scene_change(true);
  start_routine(LoadSceneAsync(scene));
}

engine::Routine FadeManager::LoadSceneAsync(std::string scene) {
  auto op = ctx().scenes->load_async(scene);
  // Sets isInTransition at once, so the wait below cannot end before the fade has run.
  Fade(true, 0.5f);
  if (op->failed()) {
    change_under_way = false;
    // Lifts the input block set by begin_scene_change, since this scene stays open.
    engine::Behaviour::scene().modals().set_scene_change(false);
    co_return;
  }
  while (!(op->progress() >= 0.9f && !isInTransition)) co_await engine::next_frame();
  op->allow_activation();
}

engine::Routine FadeManager::DeactivateTransitionImage(float dur) {
  co_await engine::seconds(dur);
  set_overlay_scale(0);
}

}  // namespace frontend
