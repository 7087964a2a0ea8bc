// What the player sees of the local ads service: a banner strip along the bottom edge, a
// full-screen interstitial with a close button, and the rewarded "video" (a countdown with
// a progress bar, then the reward) with a close button. Tapping the ad itself stands for
// visiting the advertiser. Colours follow the request's "color_bg" extra.
//
// The views are objects added at the end of the scene's root, so they are drawn over
// everything (like the platform's own ad views) and take the clicks they cover:
//   "ads_banner", "ads_interstitial" (with "ads_interstitial_close"), "ads_video" (with
//   "ads_video_countdown", "ads_video_progress", "ads_video_close").
//
// Lifetime: made by the scene's ads controller, which owns it; its objects belong to the
// scene. sync() each frame, after the service's events. Main thread only.
#pragma once

#include "engine/object.h"

namespace engine {
class Resources;
}

namespace services {

class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;

class AdsOverlay {
 public:
  AdsOverlay(engine::Object& root, engine::Resources* resources);
  AdsOverlay(const AdsOverlay&) = delete;
  AdsOverlay& operator=(const AdsOverlay&) = delete;

  // Shows what the clients show now; taps go to these clients until the next sync.
  void sync(BannerView* banner, InterstitialAd* interstitial, RewardBasedVideoAd& video);

  // The full-screen ad on screen (it takes all input), or null.
  engine::Object* full_screen() const;
  engine::Object* banner() const { return banner_; }

 private:
  engine::Object* banner_ = nullptr;
  engine::Object* interstitial_ = nullptr;
  engine::Object* video_ = nullptr;
  engine::Object* countdown_ = nullptr;
  engine::Object* progress_ = nullptr;
  engine::Object* hint_ = nullptr;
  BannerView* banner_ad_ = nullptr;
  InterstitialAd* interstitial_ad_ = nullptr;
  RewardBasedVideoAd* video_ad_ = nullptr;
};

}  // namespace services
