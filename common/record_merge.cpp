/*
 * Joins two progress records that grew apart. merge_records works with at most the base's
 * counters: it joins levels by maximum or minimum and adds this side's gains to the server's
 * counters. merge_from_base first settles the cases where one side is unchanged, then takes the
 * two-sided result and overrides each field that only one side changed. Both return a new record
 * and leave their inputs alone.
 */
#include "common/record_merge.h"

#include <algorithm>
#include <cstdint>

namespace common {
namespace {

// Sums are made in 64 bits and narrowed here. The inner max keeps the bounds in order, which
// std::clamp requires, even if hi is below lo.
int clamp_int(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return static_cast<int>(std::clamp(v, lo, std::max(lo, hi)));
}

// Null past the end, so the merge can give the shorter side defaults instead of reading out of
// range.
template <class T>
const T* at(const std::vector<T>& v, std::size_t i) {
  return i < v.size() ? &v[i] : nullptr;
}

}  // namespace

// remove_ads is left out because its two-sided rule, the maximum, needs no base.
BaseTotals totals_of(const Record& r) {
  return BaseTotals{r.coins, r.total_coins, r.video_ads};
}

Record merge_records(const Record& server, const Record& mine,
                     const std::optional<BaseTotals>& base, Unseen unseen) {
  // Equal records are merged on only when both gains can be told from a base. With base total 100
  // and both sides at 150, Maybe keeps 150, while Yes goes on to 200.
  if (server == mine && (unseen == Unseen::Maybe || !base)) return server;

  Record out = server;
  const std::size_t levels = std::max(server.level_status.size(), mine.level_status.size());
  out.level_status.resize(levels, 0);
  out.level_helps.resize(levels, {0, 3, 0});
  out.level_text.resize(levels);
  for (std::size_t i = 0; i < levels; ++i) {
    const int* ss = at(server.level_status, i);
    const int* ms = at(mine.level_status, i);
    out.level_status[i] = std::max(ss ? *ss : 0, ms ? *ms : 0);
    const auto* sh = at(server.level_helps, i);
    const auto* mh = at(mine.level_helps, i);
    const std::string* st = at(server.level_text, i);
    const std::string* mt = at(mine.level_text, i);
    if (sh && mh) {
      const auto& s = *sh;
      const auto& m = *mh;
      // The crest step counts down as help is used, hence the minimum: {1, 3, 2} and {0, 2, 5}
      // give {1, 2, 5}.
      out.level_helps[i] = {std::max(s[0], m[0]), std::min(s[1], m[1]), std::max(s[2], m[2])};
    } else {
      out.level_helps[i] = sh ? *sh : mh ? *mh : std::array<int, 3>{0, 3, 0};
    }
    const std::string none;
    const std::string& s_text = st ? *st : none;
    const std::string& m_text = mt ? *mt : none;
    // The added letters are compared as each side held them, not as merged, so that the text comes
    // from the side whose letters it contains.
    const int s_added = sh ? (*sh)[2] : 0;
    const int m_added = mh ? (*mh)[2] : 0;
    if (out.level_status[i] == 2) {
      out.level_text[i].clear();
    } else if (m_added != s_added) {
      out.level_text[i] = m_added > s_added ? m_text : s_text;
    } else {
      out.level_text[i] = m_text.empty() ? s_text : m_text;
    }
  }
  out.remove_ads = std::max(server.remove_ads, mine.remove_ads);

  // A server whose total is below the base's went back in time (restored, reset): what it
  // holds is no longer what `mine` grew from.
  if (base && server.total_coins >= base->total_coins) {
    const std::int64_t earned =
        std::max<std::int64_t>(0, std::int64_t{mine.total_coins} - base->total_coins);
    const std::int64_t videos =
        std::max<std::int64_t>(0, std::int64_t{mine.video_ads} - base->video_ads);
    // May be negative, when more was spent than earned. Base 50 of 100, mine 30 of 120 and server
    // 40 of 130 give a total of 130 + 20 = 150 and coins of 40 - 20 = 20.
    const std::int64_t balance = std::int64_t{mine.coins} - base->coins;
    out.total_coins = clamp_int(std::int64_t{server.total_coins} + earned, 0, INT32_MAX);
    out.video_ads = clamp_int(std::int64_t{server.video_ads} + videos, 0, INT32_MAX);
    // The merged total is the upper bound here, so it has to be computed first.
    out.coins = clamp_int(std::int64_t{server.coins} + balance, 0, out.total_coins);
  } else {
    // Total and balance come from the same record, so they still fit each other; equal totals go
    // to the server.
    const Record& richer = mine.total_coins > server.total_coins ? mine : server;
    out.total_coins = richer.total_coins;
    out.coins = richer.coins;
    out.video_ads = std::max(server.video_ads, mine.video_ads);
  }
  return out;
}

Record merge_from_base(const Record& server, const Record& mine, const std::optional<Record>& base,
                       Unseen unseen) {
  // unseen can be dropped here: without a base, merge_records returns equal records unchanged
  // either way.
  if (!base) return merge_records(server, mine, std::nullopt);
  if (server == mine && unseen == Unseen::Maybe) return server;
  if (server == *base) return mine;
  if (mine == *base) return server;
  // Where both sides changed a field, the two-sided rule decides.
  Record out = merge_records(server, mine, totals_of(*base), unseen);
  const std::size_t levels = out.level_status.size();
  // The loop below uses one index for all nine vectors, so any difference in length falls back to
  // the two-sided result.
  const bool same_shape = base->level_status.size() == levels &&
                          base->level_helps.size() == levels && base->level_text.size() == levels;
  if (!same_shape || server.level_status.size() != levels || mine.level_status.size() != levels ||
      server.level_helps.size() != levels || mine.level_helps.size() != levels ||
      server.level_text.size() != levels || mine.level_text.size() != levels)
    return out;
  // A field only one side changed takes that side's value, also when the change takes
  // something back (a help undone and refunded after its save failed).
  auto pick = [](const auto& s, const auto& m, const auto& b, const auto& both) {
    // For a crest step with base 3, server 3 and mine 2 give 2; server 2 and mine 1 both changed,
    // so the two-sided minimum, 1, stands. If neither changed, m equals the base anyway.
    return s == b ? m : m == b ? s : both;
  };
  for (std::size_t i = 0; i < levels; ++i) {
    out.level_status[i] = pick(server.level_status[i], mine.level_status[i], base->level_status[i],
                               out.level_status[i]);
    for (std::size_t k = 0; k < 3; ++k)
      out.level_helps[i][k] = pick(server.level_helps[i][k], mine.level_helps[i][k],
                                   base->level_helps[i][k], out.level_helps[i][k]);
    // Reads the status chosen just above, so the order matters: a level that ends up solved keeps
    // no text.
    out.level_text[i] = out.level_status[i] == 2 ? std::string()
                                                 : pick(server.level_text[i], mine.level_text[i],
                                                        base->level_text[i], out.level_text[i]);
  }
  out.remove_ads = pick(server.remove_ads, mine.remove_ads, base->remove_ads, out.remove_ads);
  out.total_coins = pick(server.total_coins, mine.total_coins, base->total_coins, out.total_coins);
  out.video_ads = pick(server.video_ads, mine.video_ads, base->video_ads, out.video_ads);
  // Coins and total are picked separately and may come from different sides, so the balance is
  // bounded again by the final total.
  out.coins = std::clamp(pick(server.coins, mine.coins, base->coins, out.coins), 0,
                         std::max(0, out.total_coins));
  return out;
}

}  // namespace common
