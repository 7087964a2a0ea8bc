// What a progress record may hold: the one rule that the game and the data server apply
// wherever a record enters (a load reply, the kept-progress file, a save on the server), so
// that neither side ever stores or plays a record the other would refuse. Plain functions
// of plain values: no engine, no SDL, no storage.
//
//   - coins: 0 <= coins <= total_coins (every coin spent was earned first);
//   - videos watched: >= 0; no-ads flag: 0 or 1;
//   - level status: 0 locked, 1 open, 2 solved, 3 (shown like a solved level, not counted);
//   - helps per level: nation 0 or 1; crest step 3 down to 1; letters added 0 to the 30 box
//     slots a board has at most.
#pragma once

#include <cstdint>

namespace common {

inline constexpr std::int64_t kMaxLevelStatus = 3;
inline constexpr std::int64_t kMaxLettersAdded = 30;

// Why these counters cannot be a player's, or nullptr when they can.
const char* counters_fault(std::int64_t coins, std::int64_t total_coins, std::int64_t video_ads,
                           std::int64_t remove_ads);

bool level_status_valid(std::int64_t status);

// `column` 0 (nation), 1 (crest step) or 2 (letters added).
bool help_valid(int column, std::int64_t value);

}  // namespace common
