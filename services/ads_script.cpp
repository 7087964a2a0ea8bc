/*
 * Connects the scene to the ads service: other code raises flags in state::AdsScript, Update turns
 * them into loads, and the handlers attached to the clients react to their events. A frame runs in
 * a fixed order, the service's events, ads held back, new requests, then the overlay and the input
 * cover, so the screen shows the state just reached. An interstitial and a video do not play
 * together; the later one waits in interstitial_waiting_ or video_waiting_. The rewarded-video
 * client belongs to the service, while the banner and the interstitial are owned here.
 */
#include "services/ads_script.h"

#include <cmath>
#include <limits>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "services/amount_text.h"
#include "services/overlay_parts.h"
#include "state/config.h"

namespace services {

using state::Exchange;

namespace {

constexpr auto kInterstitialSpacing = std::chrono::seconds(180);
// A reward that comes sooner than this after the last paid one, or after Start, pays nothing.
constexpr auto kRewardSpacing = std::chrono::seconds(5);

// Coins never wrap around, and an amount the service got wrong (negative, not a number,
// beyond an int) pays nothing rather than taking coins away or overflowing.
int payable(double amount) {
  if (!std::isfinite(amount) || amount <= 0) return 0;
  const double t = std::trunc(amount);
  // Compared as a double before the cast, since casting a value outside int's range is undefined.
  // 12.9 gives 12 and 0.5 gives 0.
  return t >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                   : static_cast<int>(t);
}

int saturating_add(int a, int b) {
  // Subtracts instead of adding, so the test itself cannot overflow. b must not be negative; the
  // callers pass a result of payable or 1.
  return a > std::numeric_limits<int>::max() - b ? std::numeric_limits<int>::max() : a + b;
}

// The level scene's layout has no loading overlay of its own; it gets the same one as the
// menus, drawn under the scene transition.
void ensure_loading_overlay(engine::Object& root) {
  if (root.find("loading_rewarded_video")) return;
  auto& o = overlay::box(root, "loading_rewarded_video", {0, 0}, {1440, 2560}, {0, 0, 0, 217});
  overlay::box(o, "loading_icon", {0, 260}, {260, 260}, {255, 255, 255, 255}, false);
  overlay::text(o, "text", {0, -40}, {1200, 300}, "", 90, {255, 255, 255, 255}, true);
  o.set_scale(0);
  // Removing the fade and adding it again makes it the last child, so it is drawn over the new
  // overlay.
  if (engine::Object* fade = root.child("scene_transition"))
    root.add_child(root.remove_child(fade));
}

}  // namespace

// These values are static and outlive a single scene's controller, so closing a scene does not
// clear them. Start registers this method to run when the exchange is reset.
void AdsScript::ResetStatics() {
  bannerEnable = false;
  got_rewarded = false;
  interval = {};
}

state::DateTime AdsScript::now() const {
  return ctx().platform->now_local();
}

void AdsScript::Start() {
  state::on_reset_exchange(&AdsScript::ResetStatics);
  service_ = AdsService::Active();
  // The overlay must exist before the icon lookup below and before AdsOverlay adds its views,
  // which then lie over it.
  ensure_loading_overlay(engine::Behaviour::scene().root());
  if (engine::Object* icon = find("loading_icon"); icon && icon->image && !icon->image->sprite)
    icon->image->sprite = ctx().resources ? ctx().resources->sprite("texture/video") : nullptr;
  overlay_ = std::make_unique<AdsOverlay>(engine::Behaviour::scene().root(), ctx().resources);

  service_->Initialize([] {});
  interval = now();
  rewardBasedVideo = &service_->RewardBasedVideo();
  // Takes off this owner's handlers and leaves the client alive. Running it before the Add calls
  // keeps a repeated Start from attaching the same owner twice.
  OnDestroyRewardedVideo();
  RewardBasedVideoAd& v = *rewardBasedVideo;
  v.OnAdLoaded.Add(this, [this] { HandleRewardBasedVideoLoaded(); });
  v.OnAdFailedToLoad.Add(this,
                         [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); });
  v.OnAdOpening.Add(this, [this] { HandleRewardBasedVideoOpened(); });
  v.OnAdStarted.Add(this, [this] { HandleRewardBasedVideoStarted(); });
  v.OnAdRewarded.Add(this, [this](const Reward& r) { HandleRewardBasedVideoRewarded(r); });
  v.OnAdClosed.Add(this, [this] { HandleRewardBasedVideoClosed(); });
  v.OnAdLeavingApplication.Add(this, [this] { HandleRewardBasedVideoLeftApplication(); });
  overlay_->sync(bannerView.get(), interstitial.get(), *rewardBasedVideo);
  if (overlay_->banner()) engine::Behaviour::scene().modals().offer_always("ads_banner");
  update_cover();
}

void AdsScript::update_cover() {
  // While an ad or the video's loading overlay is up, nothing of the scene takes input.
  engine::Object* cover = overlay_->full_screen();
  if (!cover)
    if (engine::Object* loading = find("loading_rewarded_video"); loading && loading->visible())
      cover = loading;
  if (cover == cover_) return;
  cover_ = cover;
  engine::ModalStack& modals = engine::Behaviour::scene().modals();
  // The old layer goes first, so passing straight from the loading overlay to the video leaves one
  // ad layer, not two.
  modals.pop("ad");
  // Over every dialog; the back key closes the ad as its close button does (the video's
  // shows once it has paid), and does nothing under the loading overlay.
  if (cover)
    modals.push({.name = "ad",
                 .root = cover,
                 .cancel = {"ads_interstitial_close", "ads_video_close"},
                 .full_screen = true});
}

void AdsScript::show_waiting_ad() {
  const bool video_on = rewardBasedVideo && rewardBasedVideo->showing();
  const bool interstitial_on = interstitial && interstitial->showing();
  // The flag is cleared before the call, because ShowInterstitial sets it again if the ad still
  // has to wait. The else lets at most one held ad start in a frame, the interstitial first.
  if (interstitial_waiting_ && !video_on) {
    interstitial_waiting_ = false;
    ShowInterstitial();
  } else if (video_waiting_ && !interstitial_on) {
    video_waiting_ = false;
    ShowRewardedVideo();
  }
}

void AdsScript::Update() {
  // Events fire in here, so their handlers may change the ads and the waiting flags before the
  // rest of the frame reads them.
  service_->Pump(ctx().time.time);
  show_waiting_ad();
  if (state::AdsScript::banner_mode != -1) {
    if (Exchange::remove_ads == 0) {
      if (state::AdsScript::banner_mode == 0) {
        bannerEnable = true;
        RequestBanner();
      } else if (state::AdsScript::banner_mode == 2) {
        bannerEnable = false;
        DestroyBanner();
      }
    }
    state::AdsScript::banner_mode = -1;
  }

  if (state::AdsScript::loadInterstitial) {
    const auto t = now();
    // The time is noted at the request, not at the showing, so a load that fails uses up the
    // spacing too. With the last request at 12:00:00, one at 12:02:59 is refused.
    if (Exchange::remove_ads == 0 && Exchange::newInterstitial + kInterstitialSpacing < t) {
      Exchange::newInterstitial = t;
      engine::log("show interstitial");
      RequestInterstitial();
    }
    // Cleared also when refused: the request is dropped, not kept until the spacing has passed.
    state::AdsScript::loadInterstitial = false;
  }

  if (state::AdsScript::loadRewardedVideo) {
    got_rewarded = false;
    engine::log("rewarded video requested");
    start_routine(LoadingRewardedVideoAnimation());
    RequestRewardBasedVideo();
    state::AdsScript::loadRewardedVideo = false;
  }

  overlay_->sync(bannerView.get(), interstitial.get(), *rewardBasedVideo);
  update_cover();
  // A loaded interstitial is shown at once or waits for the video. The shared video client
  // may hold a video loaded for a scene that has closed, which nobody shows: only its
  // loading and playing count.
  state::AdsScript::full_screen_ad =
      interstitial_waiting_ || video_waiting_ ||
      (interstitial &&
       (interstitial->loading() || interstitial->IsLoaded() || interstitial->showing())) ||
      (rewardBasedVideo && (rewardBasedVideo->loading() || rewardBasedVideo->showing()));
}

void AdsScript::OnDestroy() {
  state::AdsScript::full_screen_ad = false;
  // The shared client outlives this scene, so handlers that hold this must be off it before the
  // controller goes.
  OnDestroyRewardedVideo();
  rewardBasedVideo = nullptr;
  bannerView.reset();
  interstitial.reset();
}

AdRequest AdsScript::CreateAdRequest() const {
  AdRequest::Builder b;
  b.AddTestDevice(kSimulator);
  for (const auto& id : state::Config::current().test_devices) b.AddTestDevice(id);
  // 9B30FF is 155, 48, 255, the same as the overlay's default colour.
  b.AddKeyword("game").TagForChildDirectedTreatment(false).AddExtra("color_bg", "9B30FF");
  if (Exchange::npa == "1") b.AddExtra("npa", "1");
  return b.Build();
}

// Banner.

void AdsScript::RequestBanner() {
  if (bannerView) bannerView->Destroy();
  bannerView = std::make_unique<BannerView>(*service_, state::Config::current().banner_unit,
                                            AdSize::Banner, AdPosition::Bottom);
  BannerView& b = *bannerView;
  b.OnAdLoaded.Add(this, [this] { HandleAdLoaded(); });
  b.OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleAdFailedToLoad(m); });
  b.OnAdOpening.Add(this, [this] { HandleAdOpened(); });
  b.OnAdClosed.Add(this, [this] { HandleAdClosed(); });
  b.OnAdLeavingApplication.Add(this, [this] { HandleAdLeftApplication(); });
  b.LoadAd(CreateAdRequest());
  // Show just marks the banner as wanted; it becomes visible once the load succeeds.
  if (bannerEnable) b.Show();
}

void AdsScript::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  engine::log("bannerView: " + bannerView->ToString());
  bannerView.reset();
}

// The retry after a failed load: it waits 10 seconds and asks for a new banner, and if that fails
// too, the failure handler starts this routine again. The wait also keeps the failed banner from
// being replaced inside its own event.
engine::Routine AdsScript::ProveToLoadBannerRequest() {
  co_await engine::seconds(10.0);
  RequestBanner();
}

void AdsScript::HandleAdLoaded() {
  engine::log("HandleAdLoaded event received");
}

void AdsScript::HandleAdFailedToLoad(const std::string& message) {
  engine::log("HandleFailedToReceiveAd event received with message: " + message);
  start_routine(ProveToLoadBannerRequest());
}

void AdsScript::HandleAdOpened() {
  engine::log("HandleAdOpened event received");
}
void AdsScript::HandleAdClosed() {
  engine::log("HandleAdClosed event received");
}
void AdsScript::HandleAdLeftApplication() {
  engine::log("HandleAdLeftApplication event received");
}

// Interstitial.

void AdsScript::RequestInterstitial() {
  // Replacing the pointer destroys a former interstitial, and its queued events go with it.
  interstitial =
      std::make_unique<InterstitialAd>(*service_, state::Config::current().interstitial_unit);
  InterstitialAd& i = *interstitial;
  i.OnAdLoaded.Add(this, [this] { HandleInterstitialLoaded(); });
  i.OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
  i.OnAdOpening.Add(this, [this] { HandleInterstitialOpened(); });
  i.OnAdClosed.Add(this, [this] { HandleInterstitialClosed(); });
  i.OnAdLeavingApplication.Add(this, [this] { HandleInterstitialLeftApplication(); });
  i.LoadAd(CreateAdRequest());
}

void AdsScript::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded() && rewardBasedVideo && rewardBasedVideo->showing())
    interstitial_waiting_ = true;  // shown once the video is closed
  else if (interstitial && interstitial->IsLoaded())
    interstitial->Show();
  else
    engine::log("Interstitial is not ready yet");
}

void AdsScript::HandleInterstitialLoaded() {
  engine::log("HandleInterstitialLoaded event received");
  ShowInterstitial();
}

void AdsScript::HandleInterstitialFailedToLoad(const std::string& message) {
  engine::log("HandleInterstitialFailedToLoad event received with message: " + message);
}

void AdsScript::HandleInterstitialOpened() {
  engine::log("HandleInterstitialOpened event received");
}
void AdsScript::HandleInterstitialClosed() {
  engine::log("HandleInterstitialClosed event received");
}
void AdsScript::HandleInterstitialLeftApplication() {
  engine::log("HandleInterstitialLeftApplication event received");
}

// Rewarded video.

void AdsScript::RequestRewardBasedVideo() {
  rewardBasedVideo->LoadAd(CreateAdRequest(), state::Config::current().rewarded_unit);
}

void AdsScript::ShowRewardedVideo() {
  if (rewardBasedVideo->IsLoaded() && interstitial && interstitial->showing()) {
    video_waiting_ = true;  // shown once the interstitial is closed
  } else if (rewardBasedVideo->IsLoaded()) {
    // A new value ends the running loading animation, which compares this counter with the one it
    // saw at its start. The overlay is hidden here as well, because that routine wakes just once a
    // second.
    ++rewardedVideoLoaded;
    show_loading(false);
    rewardBasedVideo->Show();
  } else {
    engine::log("Rewarded Video is not ready yet");
  }
}

void AdsScript::show_loading(bool visible) {
  overlay::show(find("loading_rewarded_video"), visible);
}

// Shows the loading overlay until rewardedVideoLoaded changes. The label runs through the bare
// text, then one, two and three dots, a second each; in the fourth round counter reaches 4, which
// resets it and the text.
engine::Routine AdsScript::LoadingRewardedVideoAnimation() {
  engine::Object* loading = find("loading_rewarded_video");
  engine::Object* label = loading ? loading->child("text") : nullptr;
  auto set = [label](const std::string& s) {
    if (label && label->label()) label->label()->text = s;
  };
  overlay::show(loading, true);
  set(Exchange::text(27));
  std::string shown = Exchange::text(27);
  int counter = 0;
  const int seen = rewardedVideoLoaded;
  while (rewardedVideoLoaded == seen) {
    ++counter;
    co_await engine::seconds(1.0);
    if (counter < 4) {
      shown += ".";
    } else {
      counter = 0;
      shown = Exchange::text(27);
    }
    set(shown);
  }
  overlay::show(loading, false);
}

void AdsScript::OnDestroyRewardedVideo() {
  if (!rewardBasedVideo) return;
  RewardBasedVideoAd& v = *rewardBasedVideo;
  v.OnAdLoaded.Remove(this);
  v.OnAdFailedToLoad.Remove(this);
  v.OnAdOpening.Remove(this);
  v.OnAdStarted.Remove(this);
  v.OnAdRewarded.Remove(this);
  v.OnAdClosed.Remove(this);
  v.OnAdLeavingApplication.Remove(this);
}

void AdsScript::HandleRewardBasedVideoLoaded() {
  engine::log("HandleRewardBasedVideoLoaded event received");
  ShowRewardedVideo();
}

void AdsScript::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
  // A failure ends the loading animation just as a successful load does; otherwise the overlay
  // would go on covering the scene.
  ++rewardedVideoLoaded;
  show_loading(false);
}

void AdsScript::HandleRewardBasedVideoOpened() {
  engine::log("HandleRewardBasedVideoOpened event received");
}
void AdsScript::HandleRewardBasedVideoStarted() {
  engine::log("HandleRewardBasedVideoStarted event received");
}
// Starts nothing itself: an interstitial held back is picked up by show_waiting_ad, which looks at
// showing() and not at this event.
void AdsScript::HandleRewardBasedVideoClosed() {
  engine::log("HandleRewardBasedVideoClosed event received");
}
void AdsScript::HandleRewardBasedVideoLeftApplication() {
  engine::log("HandleRewardBasedVideoLeftApplication event received");
}

void AdsScript::HandleRewardBasedVideoRewarded(const Reward& reward) {
  double a = reward.Amount;
  engine::log("HandleRewardBasedVideoRewarded event received for " + amount_text(a) + " " +
              reward.Type);
  const auto t = now();
  // Both tests must pass: the spacing stops rewards in quick succession, and got_rewarded allows
  // one payment until another video is requested.
  if (t > interval + kRewardSpacing && !got_rewarded) {
    got_rewarded = true;
    interval = t;
    // The bonus goes in before the conversion, so a reward of 10 pays 15 in scene 4.
    if (state::AdsScript::scene == 4) a += 5;
    const int coins = payable(a);
    Exchange::coins = saturating_add(Exchange::coins, coins);
    Exchange::total_coins = saturating_add(Exchange::total_coins, coins);
    // Counts one watched video whatever it paid; the achievement check reads this counter and
    // total_coins. saveData comes after the three values are updated.
    Exchange::videoads_counter = saturating_add(Exchange::videoads_counter, 1);
    state::JsonHandler::saveData(state::AdsScript::scene + 6);
  }
  // Stands outside the test, so the overlay is hidden for an unpaid reward too.
  show_loading(false);
}

}  // namespace services
