// The cross-scene mailboxes: static fields through which one scene hands a request or a
// result to the owner of the field, which acts on it in its next frame and clears it.
// The behaviours that own them (persist::JsonHandler, services::AdsScript, ...) derive from
// these structs, so `JsonHandler::saving` names the same field on both sides while the
// layers stay apart.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
struct SpriteRenderer;
}

namespace state {

struct JsonHandler {
  static inline bool saving = false;
  static inline int req_ = 0;
  static inline int req_id = 0;
  static inline int reqid = 0;
  static inline int request = 0;
  static inline bool stop = false;
  // Not a request: the data sync has put into Exchange a record that the server merged with
  // another device's progress. The open screen shows its coins and levels again and clears it.
  static inline bool merged = false;
  // Not a request: a purchase is half done, a help in use whose price is not taken yet (the
  // better crest is still on its way) or a group locked again after its save failed whose
  // price is not given back yet. Saves and their quiet tries wait until it is settled, so
  // that no record leaves the game with a help not paid for or coins paid for nothing.
  static inline bool unsettled = false;

  // Records a save of the whole player record with action code r and returns its number.
  // Sends nothing itself: the scene's data sync object does, in its next frame.
  static int saveData(int r) {
    saving = true;
    request = 0;
    req_ = r;
    reqid = req_id;
    ++req_id;
    return reqid;
  }
};

struct AdsScript {
  static inline int banner_mode = -1;
  static inline bool loadInterstitial = false;
  static inline bool loadRewardedVideo = false;
  static inline int scene = 0;
  // Not a request: the ads controller of the open scene says here, every frame, whether a
  // full-screen ad (interstitial or rewarded video) is loading or on screen, so that a
  // scene can hold what the ad would hide.
  static inline bool full_screen_ad = false;
};

struct Achievements {
  static inline bool checkAchievements = false;
};

struct LoadingData {
  static inline bool changeLanguage = false;
  static inline bool authentication = false;
  static inline bool requireEmail = false;
};

// The shared fade state and the one way to change scenes. The behaviour that carries it in
// each scene is frontend::FadeManager; the current one registers itself as Instance.
struct FadeManager : engine::Behaviour {
  static inline FadeManager* Instance = nullptr;
  static inline engine::SpriteRenderer* fadeImage = nullptr;
  static inline bool isInTransition = false;
  static inline float transition = 0.0f;
  static inline bool isShowing = false;
  static inline float duration = 1.0f;

  // Starts the change to the named scene and returns at once. A change already under way
  // wins: a second call is ignored and logged.
  static void LoadScene(const std::string& scene);

 protected:
  virtual void begin_scene_change(const std::string& scene) = 0;
  static inline bool change_under_way = false;
};

}  // namespace state
