// AdsScript: the ads controller of a scene (level scene, main menu, settings). Other screens
// never call the ads service; they set the request mailboxes of state::AdsScript
// (banner_mode, loadInterstitial, loadRewardedVideo, scene), and this controller acts on them
// in its next frame and clears them: a banner along the bottom, an interstitial at most
// every 180 s, and rewarded videos that pay coins, count for the achievements and save.
//
// Each frame it first lets the ads service deliver its events (so every handler runs on the
// main thread, inside this scene's frame), then consumes the mailboxes, then redraws the ad
// views (AdsOverlay).
//
// Lifetime: one per scene. The banner and interstitial are this controller's and end with
// it; the rewarded-video client is shared by the run, so the controller detaches its seven
// handlers from it when its scene closes and never hears of that client again.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "services/ad_clients.h"
#include "services/ads_overlay.h"
#include "services/ads_service.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace services {

class AdsScript final : public engine::Behaviour, public state::AdsScript {
 public:
  // The banner is wanted on screen.
  static inline bool bannerEnable = false;
  // A reward has been paid for the current rewarded request.
  static inline bool got_rewarded = false;
  // The last paid reward, or the last controller start if later.
  static inline state::DateTime interval{};

  std::unique_ptr<BannerView> bannerView;
  std::unique_ptr<InterstitialAd> interstitial;
  RewardBasedVideoAd* rewardBasedVideo = nullptr;
  // Rewarded videos shown or failed to load; the loading animation watches it.
  int rewardedVideoLoaded = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RequestBanner();
  void ShowBannerAds() { RequestBanner(); }
  void DestroyBanner();
  engine::Routine ProveToLoadBannerRequest();

  void RequestInterstitial();
  void ShowInterstitial();

  void RequestRewardBasedVideo();
  void ShowRewardedVideo();
  engine::Routine LoadingRewardedVideoAnimation();
  void OnDestroyRewardedVideo();

  AdRequest CreateAdRequest() const;

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();

  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const Reward& reward);
  void HandleRewardBasedVideoLeftApplication();

  AdsService& service() { return *service_; }

  // Tests only: the static fields back to their start values.
  static void ResetStatics();

 private:
  state::DateTime now() const;
  void show_loading(bool visible);

  std::shared_ptr<AdsService> service_;
  std::unique_ptr<AdsOverlay> overlay_;
  engine::Object* cover_ = nullptr;  // the ad layer's root on the scene's modal stack
  // One full-screen ad at a time: one that loads while the other is on screen waits for it.
  bool interstitial_waiting_ = false;
  bool video_waiting_ = false;
  void show_waiting_ad();
  void update_cover();
};

}  // namespace services
