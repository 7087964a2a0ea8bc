/*
 * Holds ad events in a queue with a due time and a sequence number, and runs them from Pump, never
 * from inside schedule. Each event carries a weak reference to its owner and is skipped once that
 * owner has gone. Ad loads are logged with the service's own clock, which moves only when Pump is
 * called. One shared instance is made from the configuration at first use or put in place by
 * Activate, and the exchange reset releases it.
 */
#include "services/ads_service.h"

#include <algorithm>
#include <cmath>

#include "services/ad_clients.h"
#include "state/config.h"
#include "state/exchange.h"

namespace services {
namespace {

std::shared_ptr<AdsService>& active_service() {
  static std::shared_ptr<AdsService> active;
  return active;
}

void drop_active() {
  active_service().reset();
}

// NaN and infinities are refused along with negatives; 0 and 3600 are both accepted.
bool usable_seconds(double s) {
  return std::isfinite(s) && s >= 0 && s <= 3600;
}

}  // namespace

AdsService::Settings AdsService::FromConfig(const state::Config& c) {
  Settings s;
  if (usable_seconds(c.ads_load_delay)) s.load_delay = c.ads_load_delay;
  if (usable_seconds(c.video_length)) s.video_length = c.video_length;
  if (std::isfinite(c.ads_reward)) s.reward_amount = c.ads_reward;
  s.fail_banner = s.fail_interstitial = s.fail_video = c.ads_fail;
  return s;
}

AdsService::AdsService(Settings settings)
    : settings_(std::move(settings)),
      alive_(std::make_shared<int>(0)),
      video_(std::make_unique<RewardBasedVideoAd>(*this)) {}

AdsService::~AdsService() = default;

void AdsService::Initialize(std::function<void()> done) {
  ++initialize_count_;
  schedule(0, alive_, [done = std::move(done)] {
    if (done) done();
  });
}

void AdsService::Pump(double now) {
  now_ = std::max(now_, now);
  // Handlers may schedule more events while this pass runs. Those get a number at or above this
  // limit and wait for the next Pump, even with a delay of 0, so a handler that requeues itself
  // cannot loop here.
  const std::uint64_t limit = next_seq_;
  std::vector<Timed> due;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->seq < limit && it->at <= now_) {
      due.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  // Due time comes first: an event queued at 0 with delay 1.0 runs after one queued at 0.5 with
  // delay 0. Equal times keep queueing order.
  std::stable_sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
    return a.at != b.at ? a.at < b.at : a.seq < b.seq;
  });
  // Expiry is tested just before each call, so a handler that destroys a client also silences that
  // client's later events in this batch.
  for (auto& t : due)
    if (!t.alive.expired() && t.fn) t.fn();
}

void AdsService::schedule(double delay, std::weak_ptr<const void> alive, std::function<void()> fn) {
  queue_.push_back(
      Timed{now_ + std::max(0.0, delay), next_seq_++, std::move(alive), std::move(fn)});
}

void AdsService::record(AdKind kind, const std::string& unit, const AdRequest& request) {
  loads_.push_back(Load{kind, unit, request, now_});
}

std::size_t AdsService::loads_of(AdKind kind) const {
  return static_cast<std::size_t>(std::count_if(loads_.begin(), loads_.end(),
                                                [kind](const Load& l) { return l.kind == kind; }));
}

std::shared_ptr<AdsService> AdsService::Active() {
  auto& active = active_service();
  if (!active) {
    state::on_reset_exchange(&drop_active);
    active = std::make_shared<AdsService>(FromConfig(state::Config::current()));
  }
  return active;
}

void AdsService::Activate(std::shared_ptr<AdsService> service) {
  state::on_reset_exchange(&drop_active);
  active_service() = std::move(service);
}

}  // namespace services
