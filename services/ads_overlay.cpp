/*
 * Builds the views for the banner, the interstitial and the rewarded video once, hidden at first,
 * and from then on shows, hides, recolours and updates them. State flows from the clients to the
 * views in sync, and taps flow back as Click or Close on the client, whose new state appears at
 * the next sync. The click handlers use the client pointers that sync stores, so the views can
 * outlast a single ad.
 */
#include "services/ads_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "services/ad_clients.h"
#include "services/amount_text.h"
#include "services/overlay_parts.h"

namespace services {
namespace {

using overlay::box;
using overlay::text;

constexpr engine::Color kWhite{255, 255, 255, 255};
constexpr engine::Color kInk{33, 33, 33, 255};
constexpr engine::Color kBadge{255, 193, 7, 255};
constexpr engine::Color kDefaultBg{155, 48, 255, 255};

// Falls back to the default colour when there is no client or its request lacks the extra; the
// parser gets the same default as its fallback.
engine::Color ad_colour(const AdClient* ad) {
  if (!ad) return kDefaultBg;
  auto it = ad->request().extras.find("color_bg");
  return it == ad->request().extras.end() ? kDefaultBg
                                          : overlay::parse_color(it->second, kDefaultBg);
}

void badge(engine::Object& parent, engine::Vec2 pos) {
  auto& b = box(parent, parent.name + "_badge", pos, {170, 76}, kBadge, false, 14);
  text(b, "text", {0, 0}, {170, 76}, "Test Ad", 40, kInk, true);
}

// The name comes from the parent: ads_interstitial gives ads_interstitial_close and ads_video
// gives ads_video_close. AdsScript lists these two names as the cancel buttons of its modal layer,
// so renaming a view would cut off the back key.
engine::Object& close_button(engine::Object& parent) {
  auto& c =
      box(parent, parent.name + "_close", {600, 1160}, {150, 150}, {255, 255, 255, 56}, true, 75);
  text(c, "text", {0, 0}, {150, 150}, "\xC3\x97", 96, kWhite, true);  // U+00D7
  return c;
}

void set_sprite(engine::Object& o, engine::Resources* res, const char* path) {
  if (res && o.image) o.image->sprite = res->sprite(path);
}

}  // namespace

AdsOverlay::AdsOverlay(engine::Object& root, engine::Resources* resources) {
  // Banner: the standard 320x50 banner's place along the bottom edge, below the game.
  banner_ = &box(root, "ads_banner", {0, -1234}, {1440, 92}, kDefaultBg);
  text(*banner_, "ads_banner_text", {70, 0}, {1160, 92}, "Local test banner \xC2\xB7 tap to visit",
       46, kWhite, true);
  auto& banner_badge = box(*banner_, "ads_banner_badge", {-630, 0}, {110, 60}, kBadge, false, 10);
  text(banner_badge, "text", {0, 0}, {110, 60}, "Ad", 38, kInk, true);
  // The handler reads banner_ad_ at the time of the tap, because the controller replaces its
  // banner while this view stays.
  overlay::on_click(*banner_, [this] {
    if (banner_ad_) banner_ad_->Click();
  });

  // Interstitial: the whole screen; the card is the advertiser's link.
  interstitial_ = &box(root, "ads_interstitial", {0, 0}, {1440, 2560}, {18, 18, 24, 245});
  badge(*interstitial_, {-560, 1160});
  auto& card =
      box(*interstitial_, "ads_interstitial_card", {0, 60}, {1200, 1500}, kDefaultBg, true, 60);
  auto& icon = box(card, "ads_interstitial_icon", {0, 380}, {300, 300}, kWhite, false);
  set_sprite(icon, resources, "texture/star");
  text(card, "ads_interstitial_title", {0, 80}, {1100, 180}, "Interstitial ad", 110, kWhite, true);
  text(card, "ads_interstitial_body", {0, -170}, {1100, 260},
       "A local stand-in for the ads service.\nTap here to visit the advertiser.", 56, kWhite);
  auto& visit = box(card, "ads_interstitial_visit", {0, -520}, {640, 170}, kWhite, true, 85);
  text(visit, "text", {0, 0}, {640, 170}, "Visit", 72, kInk, true);
  // The card and the button on it share one handler, so a tap on either counts as a visit.
  auto visit_fn = [this] {
    if (interstitial_ad_) interstitial_ad_->Click();
  };
  overlay::on_click(card, visit_fn);
  overlay::on_click(visit, visit_fn);
  overlay::on_click(close_button(*interstitial_), [this] {
    if (interstitial_ad_) interstitial_ad_->Close();
  });

  // Rewarded video: a 16:9 "screen", a countdown and the reward once it has run.
  video_ = &box(root, "ads_video", {0, 0}, {1440, 2560}, {0, 0, 0, 255});
  badge(*video_, {-560, 1160});
  auto& screen = box(*video_, "ads_video_screen", {0, 260}, {1440, 810}, kDefaultBg, true);
  auto& play = box(screen, "ads_video_icon", {0, 90}, {260, 260}, kWhite, false);
  set_sprite(play, resources, "texture/video");
  text(screen, "ads_video_title", {0, -200}, {1300, 160}, "Rewarded video", 96, kWhite, true);
  overlay::on_click(screen, [this] {
    if (video_ad_) video_ad_->Click();
  });
  auto& bar = box(*video_, "ads_video_bar", {0, -230}, {1200, 28}, {90, 90, 90, 255}, false, 14);
  // Starts with no width at the left end of the 1200 wide bar; sync widens it.
  progress_ = &box(bar, "ads_video_progress", {-600, 0}, {0, 28}, kBadge, false, 14);
  countdown_ = &text(*video_, "ads_video_countdown", {0, -420}, {1300, 200}, "", 84, kWhite, true);
  hint_ = &text(*video_, "ads_video_hint", {0, -620}, {1300, 160}, "", 50, {200, 200, 200, 255});
  overlay::on_click(close_button(*video_), [this] {
    if (video_ad_) video_ad_->Close();
  });

  overlay::show(banner_, false);
  overlay::show(interstitial_, false);
  overlay::show(video_, false);
}

engine::Object* AdsOverlay::full_screen() const {
  // The video is asked first, so it wins should both views be visible.
  if (video_ && video_->self_visible()) return video_;
  if (interstitial_ && interstitial_->self_visible()) return interstitial_;
  return nullptr;
}

void AdsOverlay::sync(BannerView* banner, InterstitialAd* interstitial, RewardBasedVideoAd& video) {
  // Stored before anything is drawn. The banner and interstitial may be null when the controller
  // has none, which is why the click handlers test their pointers.
  banner_ad_ = banner;
  interstitial_ad_ = interstitial;
  video_ad_ = &video;

  const bool banner_on = banner && banner->visible();
  overlay::show(banner_, banner_on);
  if (banner_on) banner_->image->color = ad_colour(banner);

  const bool interstitial_on = interstitial && interstitial->showing();
  overlay::show(interstitial_, interstitial_on);
  if (interstitial_on)
    if (auto* card = interstitial_->child("ads_interstitial_card"))
      card->image->color = ad_colour(interstitial);

  overlay::show(video_, video.showing());
  if (!video.showing()) return;
  if (auto* screen = video_->child("ads_video_screen")) screen->image->color = ad_colour(&video);
  const double length = video.length();
  const double left = video.remaining();
  // A length of 0 counts as finished, which avoids a division by zero.
  const double done = length > 0 ? 1.0 - left / length : 1.0;
  const float w = static_cast<float>(1200.0 * std::clamp(video.rewarded() ? 1.0 : done, 0.0, 1.0));
  progress_->size.x = w;
  // The position is the middle of the strip, so it moves by half the width to keep the left end at
  // -600. A 30 s video with 10 s left gives a width of 800 and a position of -200.
  progress_->position.x = -600 + w / 2;
  if (video.rewarded()) {
    overlay::set_text(countdown_,
                      "Reward earned: " + amount_text(video.reward_amount()) + " coins");
    overlay::set_text(hint_, "You can close the video now.");
  } else {
    // Rounded up, so 0.4 s left still reads 1 s and the text does not reach 0 before the time is
    // out.
    overlay::set_text(countdown_,
                      "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s");
    overlay::set_text(hint_, "Closing before the end earns nothing.");
  }
}

}  // namespace services
