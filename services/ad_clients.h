// The three ad clients of the local ads service: a banner, an interstitial and the rewarded
// video. Each load takes the service's configured delay and then fires "loaded" or "failed
// to load" (with the service's message). The player's actions on what AdsOverlay draws
// (Click, Close) fire the remaining events: opening, leaving the application, closed, and
// for the video started and rewarded (once the video has run to its end).
//
// Lifetime: a banner or interstitial belongs to the controller that made it; its queued
// events die with it. The rewarded-video client belongs to the service and outlives the
// scenes, so controllers detach their handlers when their scene closes. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "services/ad_event.h"
#include "services/ads_service.h"

namespace services {

struct Reward {
  std::string Type;
  double Amount = 0;
};

enum class AdSize { Banner };  // the service's standard banner
enum class AdPosition { Bottom };

// State shared by the three clients: the pending load, whether one is loaded.
class AdClient {
 public:
  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  bool IsLoaded() const { return loaded_; }
  bool loading() const { return loading_; }
  // The request of the latest load (the stand-in draws with its "color_bg").
  const AdRequest& request() const { return request_; }
  const std::string& unit() const { return unit_; }

 protected:
  AdClient(AdsService& service, AdKind kind, std::string unit)
      : service_(service), kind_(kind), unit_(std::move(unit)) {}
  ~AdClient() = default;
  AdClient(const AdClient&) = delete;
  AdClient& operator=(const AdClient&) = delete;

  // Starts a load; a newer load replaces one still pending.
  void start_load(const AdRequest& request);
  void later(std::function<void()> fn, double delay = 0) {
    service_.schedule(delay, alive_, std::move(fn));
  }
  // Drops every event still queued for this client.
  void cancel_queued() { alive_ = std::make_shared<int>(0); }

  AdsService& service_;
  AdKind kind_;
  std::string unit_;
  AdRequest request_;
  bool loaded_ = false;
  bool loading_ = false;
  int generation_ = 0;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

class BannerView final : public AdClient {
 public:
  BannerView(AdsService& service, std::string unit, AdSize size, AdPosition position);

  void LoadAd(const AdRequest& request) { start_load(request); }
  void Show() { shown_ = true; }
  void Hide() { shown_ = false; }
  // Takes the banner off the screen for good; its queued events are dropped.
  void Destroy();
  bool visible() const { return loaded_ && shown_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }
  // The player taps the banner: the advertiser's page opens (leaving the app) and the
  // banner reports closed when the player is back.
  void Click();
  // The handle's text form for the log.
  std::string ToString() const;

 private:
  int number_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd final : public AdClient {
 public:
  InterstitialAd(AdsService& service, std::string unit);

  void LoadAd(const AdRequest& request) { start_load(request); }
  // Shows the loaded ad full screen; an ad shows once.
  void Show();
  void Destroy();
  bool showing() const { return showing_; }
  // The player's close button.
  void Close();
  // The player taps the ad: the advertiser's page opens, leaving the app.
  void Click();

 private:
  bool showing_ = false;
};

class RewardBasedVideoAd final : public AdClient {
 public:
  explicit RewardBasedVideoAd(AdsService& service);

  AdEvent<> OnAdStarted;
  AdEvent<const Reward&> OnAdRewarded;

  void LoadAd(const AdRequest& request, const std::string& unit);
  // Plays the loaded video full screen; the reward fires when it has run to its end.
  void Show();
  bool showing() const { return showing_; }
  bool rewarded() const { return rewarded_; }
  // Seconds left until the reward; 0 once it has fired.
  double remaining() const;
  // The playing video's length and the amount its reward pays.
  double length() const { return length_; }
  double reward_amount() const { return service_.settings().reward_amount; }
  // The player's close button: before the end the video pays nothing.
  void Close();
  void Click();

 private:
  bool showing_ = false;
  bool rewarded_ = false;
  double ends_at_ = 0;
  double length_ = 0;
  int show_generation_ = 0;
};

}  // namespace services
