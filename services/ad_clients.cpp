/*
 * Plays out the life of three kinds of ad locally: methods change the flags at once, while events
 * go through the service's schedule and fire later. For the two full-screen ads a load must finish
 * before Show has an effect, and Show uses the loaded ad up. Outdated callbacks are held off by a
 * generation number, or dropped with the client's alive_ token.
 */
#include "services/ad_clients.h"

#include <algorithm>

namespace services {

void AdClient::start_load(const AdRequest& request) {
  request_ = request;
  loaded_ = false;
  loading_ = true;
  // If load 2 starts while load 1 is pending, the callback of load 1 still holds generation 1,
  // finds generation_ at 2 and returns without an event.
  const int generation = ++generation_;
  service_.record(kind_, unit_, request_);
  const auto& s = service_.settings();
  const bool fail = kind_ == AdKind::Banner         ? s.fail_banner
                    : kind_ == AdKind::Interstitial ? s.fail_interstitial
                                                    : s.fail_video;
  later(
      [this, generation, fail] {
        if (generation != generation_) return;  // a newer load took over
        loading_ = false;
        if (fail) {
          OnAdFailedToLoad.Fire(service_.settings().fail_message);
        } else {
          loaded_ = true;
          OnAdLoaded.Fire();
        }
      },
      s.load_delay);
}

namespace {
int next_banner_number() {
  static int n = 0;
  return ++n;
}
}  // namespace

BannerView::BannerView(AdsService& service, std::string unit, AdSize, AdPosition)
    : AdClient(service, AdKind::Banner, std::move(unit)), number_(next_banner_number()) {}

void BannerView::Destroy() {
  destroyed_ = true;
  loaded_ = false;
  loading_ = false;
  // Without this, events queued by a load or a click could still fire after the banner is gone.
  cancel_queued();
}

void BannerView::Click() {
  if (!visible()) return;
  later([this] { OnAdOpening.Fire(); });
  later([this] { OnAdLeavingApplication.Fire(); });
  later([this] { OnAdClosed.Fire(); });
}

std::string BannerView::ToString() const {
  return "BannerView#" + std::to_string(number_) + " (" + unit_ + ", bottom)";
}

InterstitialAd::InterstitialAd(AdsService& service, std::string unit)
    : AdClient(service, AdKind::Interstitial, std::move(unit)) {}

void InterstitialAd::Show() {
  if (!loaded_ || showing_) return;
  loaded_ = false;
  showing_ = true;
  later([this] { OnAdOpening.Fire(); });
}

void InterstitialAd::Destroy() {
  showing_ = false;
  loaded_ = false;
  loading_ = false;
  cancel_queued();
}

void InterstitialAd::Close() {
  if (!showing_) return;
  showing_ = false;
  later([this] { OnAdClosed.Fire(); });
}

void InterstitialAd::Click() {
  if (showing_) later([this] { OnAdLeavingApplication.Fire(); });
}

RewardBasedVideoAd::RewardBasedVideoAd(AdsService& service)
    : AdClient(service, AdKind::RewardedVideo, {}) {}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& unit) {
  unit_ = unit;
  start_load(request);
}

void RewardBasedVideoAd::Show() {
  if (!loaded_ || showing_) return;
  loaded_ = false;
  showing_ = true;
  rewarded_ = false;
  // A negative configured length counts as 0. The length is copied here, so later changes to the
  // settings do not move the end of a playing video.
  const double length = std::max(0.0, service_.settings().video_length);
  length_ = length;
  ends_at_ = service_.now() + length;
  const int generation = ++show_generation_;
  later([this] { OnAdOpening.Fire(); });
  later([this] { OnAdStarted.Fire(); });
  later(
      [this, generation] {
        // Close raises show_generation_, so the timer of a video closed early cannot pay for a
        // second one shown before that timer runs out.
        if (generation != show_generation_ || !showing_) return;
        rewarded_ = true;
        const auto& s = service_.settings();
        OnAdRewarded.Fire(Reward{s.reward_type, s.reward_amount});
      },
      length);
}

double RewardBasedVideoAd::remaining() const {
  if (!showing_ || rewarded_) return 0;
  return std::max(0.0, ends_at_ - service_.now());
}

void RewardBasedVideoAd::Close() {
  if (!showing_) return;
  showing_ = false;
  ++show_generation_;  // a reward still to come is not paid
  later([this] { OnAdClosed.Fire(); });
}

void RewardBasedVideoAd::Click() {
  if (showing_) later([this] { OnAdLeavingApplication.Fire(); });
}

}  // namespace services
