/*
 * Combines two progress records field by field once two shortcuts have failed: equal records, and
 * a server that still holds the base. Levels are settled one at a time; the counters add this
 * device's change since the base to the server's values, or fall back to the larger side when no
 * usable base exists.
 */
#include "persist/record_merge.h"

#include <algorithm>
#include <cstdint>

namespace persist {
namespace {

int clamp_int(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return static_cast<int>(std::clamp(v, lo, std::max(lo, hi)));
}

}  // namespace

ProgressRecord merge_records(const ProgressRecord& server, const ProgressRecord& mine,
                             const std::optional<ProgressRecord>& base) {
  if (server == mine) return server;
  if (base && server == *base) return mine;

  ProgressRecord out = server;
  for (int i = 0; i < state::kLevels; ++i) {
    out.level_status[i] = std::max(server.level_status[i], mine.level_status[i]);
    const auto& s = server.level_helps[i];
    const auto& m = mine.level_helps[i];
    // The middle help counts down, so its smaller value is the more used: {0, 3, 2} and {1, 5, 0}
    // give {1, 3, 2}.
    out.level_helps[i] = {std::max(s[0], m[0]), std::min(s[1], m[1]), std::max(s[2], m[2])};
    if (out.level_status[i] == 2) {
      out.level_text[i].clear();
    } else if (m[2] != s[2]) {
      out.level_text[i] = m[2] > s[2] ? mine.level_text[i] : server.level_text[i];
    } else {
      out.level_text[i] = mine.level_text[i].empty() ? server.level_text[i] : mine.level_text[i];
    }
  }
  out.remove_ads = std::max(server.remove_ads, mine.remove_ads);

  // A server whose total is below the base's went back in time (restored, reset): what it
  // holds is no longer what this device grew from.
  if (base && server.total_coins >= base->total_coins) {
    const std::int64_t earned =
        std::max<std::int64_t>(0, std::int64_t{mine.total_coins} - base->total_coins);
    const std::int64_t videos =
        std::max<std::int64_t>(0, std::int64_t{mine.videoads_counter} - base->videoads_counter);
    // This may be negative. With base total 100 and coins 40, mine 130 and 20, server 120 and 60,
    // earned is 30 and balance -20, giving total 150 and coins 40.
    const std::int64_t balance = std::int64_t{mine.coins} - base->coins;
    out.total_coins = clamp_int(std::int64_t{server.total_coins} + earned, 0, INT32_MAX);
    out.videoads_counter = clamp_int(std::int64_t{server.videoads_counter} + videos, 0, INT32_MAX);
    // Comes after total_coins is set, as that new total is the upper limit.
    out.coins = clamp_int(std::int64_t{server.coins} + balance, 0, out.total_coins);
  } else {
    // On equal totals the server's pair is taken. Total and coins come from the same side, so the
    // balance belongs to its total.
    const ProgressRecord& richer = mine.total_coins > server.total_coins ? mine : server;
    out.total_coins = richer.total_coins;
    out.coins = richer.coins;
    out.videoads_counter = std::max(server.videoads_counter, mine.videoads_counter);
  }
  return out;
}

}  // namespace persist
