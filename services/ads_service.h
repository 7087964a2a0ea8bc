// The local stand-in for the mobile ads service: the ad request builder, the service's
// clock and event queue, the record of every ad load (tests read it), and the one shared
// rewarded-video client. The clients themselves are in ad_clients.h; what a player sees of
// them is AdsOverlay. A real port replaces this file and ad_clients.*, not AdsScript.
//
// Events never run inside the call that caused them: a client queues them here, and they
// fire in a later Pump(), which the scene's ads controller calls once per frame on the main
// thread with the game clock. An event whose client has gone is dropped, so a controller of
// a closed scene never receives one.
//
// Lifetime: one active service for the run (Active() makes it from the configuration at
// first use; tests Activate their own). reset_exchange() drops it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace state {
struct Config;
}

namespace services {

class RewardBasedVideoAd;

struct AdRequest {
  std::vector<std::string> test_devices;
  std::vector<std::string> keywords;
  bool child_directed = false;
  bool child_directed_set = false;
  std::map<std::string, std::string> extras;

  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddTestDevice(std::string id) {
    r_.test_devices.push_back(std::move(id));
    return *this;
  }
  Builder& AddKeyword(std::string word) {
    r_.keywords.push_back(std::move(word));
    return *this;
  }
  Builder& TagForChildDirectedTreatment(bool on) {
    r_.child_directed = on;
    r_.child_directed_set = true;
    return *this;
  }
  Builder& AddExtra(std::string key, std::string value) {
    r_.extras[std::move(key)] = std::move(value);
    return *this;
  }
  AdRequest Build() const { return r_; }

 private:
  AdRequest r_;
};

// The service's marker for the emulator among the test devices.
inline constexpr const char* kSimulator = "SIMULATOR";

enum class AdKind { Banner, Interstitial, RewardedVideo };

class AdsService {
 public:
  struct Settings {
    double load_delay = 1.0;  // seconds from LoadAd to the loaded or failed event
    bool fail_banner = false;
    bool fail_interstitial = false;
    bool fail_video = false;
    std::string fail_message = "No fill";
    double reward_amount = 20;
    std::string reward_type = "coins";
    double video_length = 5.0;  // seconds until the reward
  };
  // Settings from the configuration (ads_load_delay, ads_fail for every kind, ads_reward,
  // video_length); out-of-range values keep the defaults.
  static Settings FromConfig(const state::Config& config);

  // One load as the service received it.
  struct Load {
    AdKind kind;
    std::string unit;
    AdRequest request;
    double time;  // game clock
  };

  explicit AdsService(Settings settings);
  ~AdsService();
  AdsService(const AdsService&) = delete;
  AdsService& operator=(const AdsService&) = delete;

  const Settings& settings() const { return settings_; }
  Settings& settings() { return settings_; }

  // Initialises the service; `done` runs in a later Pump. Repeated calls are harmless.
  void Initialize(std::function<void()> done);
  int initialize_count() const { return initialize_count_; }

  // Fires every queued event that is due at `now` (game clock, seconds) and was queued
  // before this call began.
  void Pump(double now);
  double now() const { return now_; }

  // Client use: runs `fn` in the first Pump at or after now() + delay, unless `alive`
  // has expired by then.
  void schedule(double delay, std::weak_ptr<const void> alive, std::function<void()> fn);
  void record(AdKind kind, const std::string& unit, const AdRequest& request);
  const std::vector<Load>& loads() const { return loads_; }
  std::size_t loads_of(AdKind kind) const;

  // The rewarded-video client shared by every scene of the run.
  RewardBasedVideoAd& RewardBasedVideo() { return *video_; }

  static std::shared_ptr<AdsService> Active();
  static void Activate(std::shared_ptr<AdsService> service);

 private:
  struct Timed {
    double at;
    std::uint64_t seq;
    std::weak_ptr<const void> alive;
    std::function<void()> fn;
  };

  Settings settings_;
  double now_ = 0;
  std::uint64_t next_seq_ = 0;
  std::vector<Timed> queue_;
  std::vector<Load> loads_;
  int initialize_count_ = 0;
  std::shared_ptr<const void> alive_;
  std::unique_ptr<RewardBasedVideoAd> video_;
};

}  // namespace services
