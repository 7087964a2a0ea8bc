/*
 * Range checks on plain integers, taken as 64-bit so that a caller can test a value before
 * narrowing it. Each function stands alone and keeps no state.
 */
#include "common/record_rule.h"

namespace common {

const char* counters_fault(std::int64_t coins, std::int64_t total_coins, std::int64_t video_ads,
                           std::int64_t remove_ads) {
  if (coins < 0) return "coins below 0";
  // Also catches a negative total, as coins is at least 0 here: 0 coins of -1 fails.
  if (coins > total_coins) return "coins above total_coins";
  if (video_ads < 0) return "video_ads below 0";
  if (remove_ads != 0 && remove_ads != 1) return "remove_ads neither 0 nor 1";
  return nullptr;
}

bool level_status_valid(std::int64_t status) {
  return status >= 0 && status <= kMaxLevelStatus;
}

bool help_valid(int column, std::int64_t value) {
  switch (column) {
    case 0:
      return value == 0 || value == 1;
    case 1:
      return value >= 1 && value <= 3;
    case 2:
      return value >= 0 && value <= kMaxLettersAdded;
    default:
      return false;
  }
}

}  // namespace common
