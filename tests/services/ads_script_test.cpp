// The ads controller on a host scene: mailboxes, the 180 s interstitial spacing, rewards
// and their guards, load failures and the banner retry, the ad request, and what the ad
// views show and do when the player taps them.
#include <ostream>

#include "services_fixture.h"

namespace {

using services::AdKind;
using state::Exchange;
using Mail = state::AdsScript;
using services_test::ServicesTest;

// Requests go in through the static mailboxes, which the controller empties on a frame. Results
// are read from the log, the views, the coin totals and the service's own count of loads.
class Ads : public ServicesTest {
 protected:
  // Asks for a rewarded video and lets it load and play to its reward.
  void watch_video() {
    // The load gets 3 s and the playback 7 s, enough for the 5 s countdown. A failed ASSERT leaves
    // only this helper, so the calling test carries on with its own checks. The last frame lets
    // the reward take effect.
    Mail::loadRewardedVideo = true;
    ASSERT_TRUE(run_until([&] { return visible("ads_video"); }, 3)) << "video not shown";
    ASSERT_TRUE(run_until([&] { return ads->RewardBasedVideo().rewarded(); }, 7)) << "no reward";
    driver->frames(1);
  }
};

TEST_F(Ads, RemoveAdsConsumesBannerAndInterstitialRequestsButAVideoStillPays) {
  Exchange::remove_ads = 1;
  open("AdsHost");
  Mail::banner_mode = 0;
  Mail::loadInterstitial = true;
  driver->frames(1);
  // The requests are taken out of the mailboxes even though no ad may load, so they can't fire
  // later. Only the rewarded video ignores remove_ads: 50 coins plus 20 make 70.
  EXPECT_EQ(Mail::banner_mode, -1);
  EXPECT_FALSE(Mail::loadInterstitial);
  driver->advance(3);
  EXPECT_EQ(ads->loads_of(AdKind::Banner), 0u);
  EXPECT_EQ(ads->loads_of(AdKind::Interstitial), 0u);
  EXPECT_FALSE(driver->expect_log("show interstitial"));
  EXPECT_FALSE(visible("ads_banner"));

  driver->advance(3);  // past the 5 s after the controller's start
  watch_video();
  EXPECT_EQ(Exchange::coins, 70);
  EXPECT_EQ(Exchange::total_coins, 70);
  EXPECT_EQ(Exchange::videoads_counter, 1);
}

TEST_F(Ads, InterstitialsAreSpacedBy180SecondsFromTheRequest) {
  ads->settings().fail_interstitial = true;  // a failed load still uses up the spacing
  open("AdsHost");
  struct Case {
    double at;  // seconds after the first request
    bool granted;
  };
  // Exactly 180 s is still refused and 181 s is granted, so the gap must be longer than 180 s. The
  // refusal at 100 s doesn't restart the spacing; if it did, the request at 181 s would be only 81
  // s later and would fail.
  const Case cases[] = {{0, true}, {100, false}, {180, false}, {181, true}};
  const double start = app->ctx().time.time;
  std::size_t granted = 0;
  for (const auto& c : cases) {
    // Advances by what is left to the target time, because the frame run in each pass has already
    // moved the clock.
    driver->advance(start + c.at - app->ctx().time.time);
    Mail::loadInterstitial = true;
    driver->frames(1);
    // A refused request is dropped, not kept until the spacing has passed.
    EXPECT_FALSE(Mail::loadInterstitial) << c.at;
    granted += c.granted;
    EXPECT_EQ(log_count("show interstitial"), granted) << c.at;
    EXPECT_EQ(ads->loads_of(AdKind::Interstitial), granted) << c.at;
  }
  // Only the first of the two granted loads has had time to fail; the second was requested in the
  // last frame.
  EXPECT_EQ(log_count("HandleInterstitialFailedToLoad event received with message: No fill"), 1u);
}

TEST_F(Ads, AnInterstitialShowsFullScreenUntilClosed) {
  open("AdsHost");
  Mail::loadInterstitial = true;
  ASSERT_TRUE(run_until([&] { return visible("ads_interstitial"); }, 3));
  EXPECT_TRUE(driver->expect_log("HandleInterstitialLoaded event received"));
  driver->frames(1);
  EXPECT_TRUE(driver->expect_log("HandleInterstitialOpened event received"));
  // A tap on the card counts as leaving the application and keeps the ad open, so the close button
  // can still be tapped afterwards.
  tap("ads_interstitial_card");
  driver->frames(1);
  EXPECT_TRUE(driver->expect_log("HandleInterstitialLeftApplication event received"));
  tap("ads_interstitial_close");
  driver->frames(1);
  EXPECT_FALSE(visible("ads_interstitial"));
  EXPECT_TRUE(driver->expect_log("HandleInterstitialClosed event received"));
  ads_script().ShowInterstitial();  // an interstitial shows once
  EXPECT_TRUE(driver->expect_log("Interstitial is not ready yet"));
}

// amount is what the service reports, paid what the player receives, and code the save request
// expected in JsonHandler::req_. line keeps the reported amount, which can differ from the paid
// one.
struct RewardCase {
  const char* name;
  int scene;
  double amount;
  int paid;
  int code;
  const char* line;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << c.name;
}

class AdsReward : public Ads, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(AdsReward, PaysItsAmountPlusFiveOnTheCompletionPanelAndSavesWithSixPlusScene) {
  const RewardCase& c = GetParam();
  ads->settings().reward_amount = c.amount;
  open("AdsHost");
  // Together with the 5 s countdown, this second puts the reward more than 5 s after the
  // controller's start; an earlier one would be refused.
  driver->advance(1);
  Mail::scene = c.scene;
  watch_video();
  EXPECT_TRUE(driver->expect_log(c.line));
  EXPECT_EQ(Exchange::coins, 50 + c.paid);
  EXPECT_EQ(Exchange::total_coins, 50 + c.paid);
  EXPECT_EQ(Exchange::videoads_counter, 1);
  EXPECT_EQ(state::JsonHandler::req_, c.code);
  EXPECT_TRUE(state::JsonHandler::saving);
}

// On scene 4 the reward is 20 + 5 = 25 and the save code 6 + 4 = 10. A reported 20.9 pays 20,
// since the fraction is cut off, while the log line still says 20.9.
INSTANTIATE_TEST_SUITE_P(
    Scenes, AdsReward,
    ::testing::Values(RewardCase{"menu", 0, 20, 20, 6,
                                 "HandleRewardBasedVideoRewarded event received for 20 coins"},
                      RewardCase{"level", 1, 20, 20, 7,
                                 "HandleRewardBasedVideoRewarded event received for 20 coins"},
                      RewardCase{"completion_panel", 4, 20, 25, 10,
                                 "HandleRewardBasedVideoRewarded event received for 20 coins"},
                      RewardCase{"menu_fractional_amount", 0, 20.9, 20, 6,
                                 "HandleRewardBasedVideoRewarded event received for 20.9 coins"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, ARewardIsPaidOnceAndNeverWithinFiveSecondsOfTheStart) {
  // With the load this far away, the service can't deliver a video or a reward of its own during
  // the test.
  ads->settings().load_delay = 1000;  // the rewards here come from the test alone
  open("AdsHost");
  auto& video = ads->RewardBasedVideo();
  Mail::loadRewardedVideo = true;
  driver->frames(1);
  ASSERT_TRUE(visible("loading_rewarded_video"));
  // Fire runs the handlers at once, so the results can be checked without another frame. This
  // early reward pays and saves nothing, yet it still hides the loading text.
  video.OnAdRewarded.Fire({"coins", 20});  // 0 s after the start
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(state::JsonHandler::req_id, 0);
  EXPECT_FALSE(visible("loading_rewarded_video"));

  driver->advance(6);
  video.OnAdRewarded.Fire({"coins", 20});
  video.OnAdRewarded.Fire({"coins", 20});  // the service reports the same reward twice
  EXPECT_EQ(Exchange::coins, 70);
  EXPECT_EQ(Exchange::videoads_counter, 1);
  EXPECT_EQ(state::JsonHandler::req_id, 1);
  // Each reward event is logged before the guards decide: one came too early, one was paid and one
  // was a duplicate, which makes three lines for one payment.
  EXPECT_EQ(log_count("HandleRewardBasedVideoRewarded event received for 20 coins"), 3u);

  // A new request may pay again, but not within 5 s of the last payment.
  Mail::loadRewardedVideo = true;
  driver->frames(1);
  // There is a new request, but the last payment was less than 5 s ago, so the total stays at 70.
  video.OnAdRewarded.Fire({"coins", 20});
  EXPECT_EQ(Exchange::coins, 70);
  driver->advance(6);
  // No further request is made here. The refusal above did not use up the request, so the same one
  // pays once the 5 s have passed: 70 + 20 = 90.
  video.OnAdRewarded.Fire({"coins", 20});
  EXPECT_EQ(Exchange::coins, 90);
}

struct OutOfRangeCase {
  const char* name;
  double amount;
  int coins;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
  *os << c.name;
}

class AdsOutOfRangeReward : public Ads, public ::testing::WithParamInterface<OutOfRangeCase> {};

// Converting a NaN or 1e12 straight to int is undefined behaviour in C++, so such amounts need
// handling before the conversion. A negative or NaN amount leaves the starting 50 coins, and a
// huge one stops at the largest int instead of wrapping round.
TEST_P(AdsOutOfRangeReward, NeitherTakesCoinsNorOverflows) {
  const OutOfRangeCase& c = GetParam();
  open("AdsHost");
  // Gets past the 5 s start guard, so that the unchanged totals come from the amount and not from
  // the time.
  driver->advance(6);
  ads->RewardBasedVideo().OnAdRewarded.Fire({"coins", c.amount});
  EXPECT_EQ(Exchange::coins, c.coins) << c.amount;
  EXPECT_EQ(Exchange::total_coins, c.coins) << c.amount;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, AdsOutOfRangeReward,
    ::testing::Values(OutOfRangeCase{"negative", -50, 50}, OutOfRangeCase{"nan", std::nan(""), 50},
                      OutOfRangeCase{"huge", 1e12, std::numeric_limits<int>::max()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, TheLoadingTextCyclesItsDotsOncePerSecondUntilTheVideoShows) {
  // The half second keeps the video's arrival away from the one-second text changes. The six texts
  // are checked at about 0 to 5 s, and the last advance passes 5.5 s, when the video replaces the
  // overlay.
  ads->settings().load_delay = 5.5;
  open("AdsHost");
  Mail::loadRewardedVideo = true;
  driver->frames(1);
  EXPECT_TRUE(driver->expect_log("rewarded video requested"));
  const std::string slot = Exchange::text(27);
  // The cycle has four steps, from no dots to three, so the fifth text equals the first.
  const std::string expected[] = {slot, slot + ".", slot + "..", slot + "...", slot, slot + "."};
  for (const auto& e : expected) {
    EXPECT_EQ(text("loading_rewarded_video"), e);
    EXPECT_TRUE(visible("loading_rewarded_video"));
    driver->advance(1);
  }
  EXPECT_FALSE(visible("loading_rewarded_video"));
  EXPECT_TRUE(visible("ads_video"));
  EXPECT_EQ(ads_script().rewardedVideoLoaded, 1);
}

TEST_F(Ads, AVideoThatFailsToLoadHidesTheOverlayAndPaysNothing) {
  ads->settings().fail_video = true;
  open("AdsHost");
  // Past the start guard a reward would be paid, so the unchanged 50 coins show that the failed
  // load gave none.
  driver->advance(6);
  Mail::loadRewardedVideo = true;
  driver->frames(1);
  EXPECT_TRUE(visible("loading_rewarded_video"));
  driver->advance(1.5);
  EXPECT_TRUE(driver->expect_log(
      "HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
  EXPECT_FALSE(visible("loading_rewarded_video"));
  // The text is kept after the overlay has gone; an animation still running would change it during
  // the next 3 s.
  const std::string shown = text("loading_rewarded_video");
  driver->advance(3);  // the animation has ended: nothing shows or changes any more
  EXPECT_FALSE(visible("loading_rewarded_video"));
  EXPECT_EQ(text("loading_rewarded_video"), shown);
  EXPECT_FALSE(visible("ads_video"));
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_FALSE(state::JsonHandler::saving);
}

TEST_F(Ads, ClosingTheVideoEarlyPaysNothing) {
  open("AdsHost");
  driver->advance(1);
  Mail::loadRewardedVideo = true;
  ASSERT_TRUE(run_until([&] { return visible("ads_video"); }, 3));
  driver->frames(1);
  EXPECT_EQ(text("ads_video_countdown"), "Reward in 5 s");
  EXPECT_TRUE(driver->expect_log("HandleRewardBasedVideoOpened event received"));
  EXPECT_TRUE(driver->expect_log("HandleRewardBasedVideoStarted event received"));
  driver->advance(2);
  EXPECT_EQ(text("ads_video_countdown"), "Reward in 3 s");
  tap("ads_video_screen");
  tap("ads_video_close");
  // 8 s is longer than the 3 s left on the countdown, so a reward still running after the close
  // would have arrived by now.
  driver->advance(8);
  EXPECT_FALSE(visible("ads_video"));
  EXPECT_TRUE(driver->expect_log("HandleRewardBasedVideoLeftApplication event received"));
  EXPECT_TRUE(driver->expect_log("HandleRewardBasedVideoClosed event received"));
  EXPECT_EQ(log_count("HandleRewardBasedVideoRewarded event received for 20 coins"), 0u);
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::videoads_counter, 0);
}

TEST_F(Ads, AWatchedVideoShowsTheRewardUntilThePlayerClosesIt) {
  open("AdsHost");
  driver->advance(1);
  watch_video();
  // Earning the reward doesn't close the view; the closed event comes only with the player's tap.
  EXPECT_TRUE(visible("ads_video"));
  EXPECT_EQ(text("ads_video_countdown"), "Reward earned: 20 coins");
  tap("ads_video_close");
  driver->frames(1);
  EXPECT_FALSE(visible("ads_video"));
  EXPECT_TRUE(driver->expect_log("HandleRewardBasedVideoClosed event received"));
  EXPECT_EQ(Exchange::coins, 70);
}

TEST_F(Ads, BannerModesShowDestroyOrDoNothing) {
  open("AdsHost");
  Mail::banner_mode = 1;  // not a mode: consumed, no banner
  driver->frames(1);
  EXPECT_EQ(Mail::banner_mode, -1);
  EXPECT_EQ(ads->loads_of(AdKind::Banner), 0u);

  Mail::banner_mode = 0;
  driver->advance(1.5);
  EXPECT_TRUE(services::AdsScript::bannerEnable);
  EXPECT_TRUE(driver->expect_log("HandleAdLoaded event received"));
  EXPECT_TRUE(visible("ads_banner"));
  tap("ads_banner");
  driver->frames(1);
  // One tap on the banner gives all three events, and the banner stays for the destroy step below.
  for (const char* line :
       {"HandleAdOpened event received", "HandleAdLeftApplication event received",
        "HandleAdClosed event received"})
    EXPECT_TRUE(driver->expect_log(line)) << line;

  // The handle has to be read before the banner is destroyed, because bannerView is null
  // afterwards and the log line names the old handle.
  const std::string handle = ads_script().bannerView->ToString();
  Mail::banner_mode = 2;
  driver->frames(1);
  EXPECT_FALSE(services::AdsScript::bannerEnable);
  EXPECT_FALSE(visible("ads_banner"));
  EXPECT_TRUE(driver->expect_log("bannerView: " + handle));
  EXPECT_EQ(ads_script().bannerView, nullptr);
}

TEST_F(Ads, AFailedBannerIsRequestedAgainTenSecondsAfterEachFailure) {
  ads->settings().fail_banner = true;
  open("AdsHost");
  Mail::banner_mode = 0;
  driver->frames(1);
  const double first = app->ctx().time.time;
  // Times count from the first request. The clock only moves forward, so the calls must come in
  // rising order.
  auto loads_at = [&](double after) {
    driver->advance(first + after - app->ctx().time.time);
    return ads->loads_of(AdKind::Banner);
  };
  EXPECT_EQ(loads_at(10.9), 1u);  // fails at 1 s, retried 10 s after that
  EXPECT_EQ(loads_at(11.5), 2u);
  EXPECT_EQ(loads_at(21.9), 2u);  // fails at 12 s, retried at 22 s
  EXPECT_EQ(loads_at(22.5), 3u);
  // The third load, sent at 22 s, fails at 23 s. This step lets that failure arrive before the
  // failures are counted, without reaching the next retry at 33 s.
  EXPECT_EQ(loads_at(23.5), 3u);
  EXPECT_EQ(log_count("HandleFailedToReceiveAd event received with message: No fill"), 3u);
  EXPECT_FALSE(visible("ads_banner"));
}

struct AdRequestCase {
  const char* npa;
  bool extra;  // the request carries "npa" "1"
};

// Prints the npa value in failure output, as the case has no name of its own.
void PrintTo(const AdRequestCase& c, std::ostream* os) {
  *os << "npa " << c.npa;
}

class AdsRequest : public Ads, public ::testing::WithParamInterface<AdRequestCase> {};

TEST_P(AdsRequest, EveryLoadCarriesIt) {
  const AdRequestCase& c = GetParam();
  Exchange::npa = c.npa;
  open("AdsHost");
  Mail::banner_mode = 0;
  Mail::loadInterstitial = true;
  Mail::loadRewardedVideo = true;
  // One frame empties all three mailboxes, so the loads are recorded in the order banner,
  // interstitial, rewarded video. The unit checks at the end index them by that order.
  driver->frames(1);
  ASSERT_EQ(ads->loads().size(), 3u);
  const auto& cfg = state::Config::current();
  for (const auto& load : ads->loads()) {
    const auto& r = load.request;
    // The simulator entry comes first and the two configured devices follow, in the order of the
    // configuration.
    ASSERT_EQ(r.test_devices.size(), 3u);
    EXPECT_EQ(r.test_devices[0], "SIMULATOR");
    EXPECT_EQ(std::vector<std::string>(r.test_devices.begin() + 1, r.test_devices.end()),
              cfg.test_devices);
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    // The two flags together send an explicit "not child-directed", which differs from leaving the
    // setting out.
    EXPECT_TRUE(r.child_directed_set);
    EXPECT_FALSE(r.child_directed);
    EXPECT_EQ(r.extras.at("color_bg"), "9B30FF");
    // Only the value "1" adds the entry; "0" and "2" leave the key out altogether. The count is
    // checked first, because at() throws when the key is missing.
    EXPECT_EQ(r.extras.count("npa"), c.extra ? 1u : 0u) << c.npa;
    if (c.extra) {
      EXPECT_EQ(r.extras.at("npa"), "1");
    }
  }
  EXPECT_EQ(ads->loads()[0].unit, cfg.banner_unit);
  EXPECT_EQ(ads->loads()[1].unit, cfg.interstitial_unit);
  EXPECT_EQ(ads->loads()[2].unit, cfg.rewarded_unit);
}

INSTANTIATE_TEST_SUITE_P(Npa, AdsRequest,
                         ::testing::Values(AdRequestCase{"1", true}, AdRequestCase{"0", false},
                                           AdRequestCase{"2", false}),
                         [](const auto& info) { return std::string("npa") + info.param.npa; });

TEST_F(Ads, TheConfiguredTestDevicesAreTwoHexIdentifiers) {
  const auto& devices = state::Config::current().test_devices;
  // The request test expects three devices including the simulator, so a change to this number
  // affects that test too.
  ASSERT_EQ(devices.size(), 2u);
  for (const auto& d : devices) {
    EXPECT_EQ(d.size(), 32u) << d;
    EXPECT_EQ(d.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos) << d;
  }
}

TEST_F(Ads, AClosedScenesControllerNeverHearsFromTheSharedVideo) {
  open("AdsHost");
  Mail::loadRewardedVideo = true;
  driver->frames(1);
  std::string error;
  ASSERT_TRUE(app->open("AdsHostB", &error)) << error;  // the first scene closes
  auto& video = ads->RewardBasedVideo();
  // The video object is shared between scenes, so a closing controller must take its handlers off
  // it. One handler left, and belonging to the open scene, shows that the first did. Otherwise an
  // event would reach a controller whose scene has gone.
  EXPECT_EQ(video.OnAdLoaded.size(), 1u);
  EXPECT_EQ(video.OnAdLoaded.count(&ads_script()), 1u);
  EXPECT_EQ(video.OnAdRewarded.size(), 1u);
  // The load requested by the first scene is still running and finishes here, under the second
  // scene's controller.
  driver->advance(1.5);
  // Only the open scene's controller took the event, and shows the video.
  EXPECT_EQ(log_count("HandleRewardBasedVideoLoaded event received"), 1u);
  EXPECT_TRUE(visible("ads_video"));
}

TEST_F(Ads, EveryControllerStartInitialisesTheService) {
  open("AdsHost");
  std::string error;
  ASSERT_TRUE(app->open("AdsHostB", &error)) << error;
  // Two scenes were opened, so two calls are expected; the second controller doesn't skip the call
  // because the service is already running.
  EXPECT_EQ(ads->initialize_count(), 2);
}

}  // namespace
