// A player's progress record as the data server keeps it: four counters and the three per-level
// lists in their request form (joined texts), checked on the way in so that what is stored can
// always be answered to "load". A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/data_form.h"

namespace server {

struct ProgressRecord {
  std::int32_t coins = 0, remove_ads = 0, total_coins = 0, video_ads = 0;
  // In the form of the "data" field (common/data_form.h).
  std::string level_status;  // 400 integers joined by "|"
  std::string level_helps;   // 400 groups of three integers joined by "|", groups joined by "||"
  std::string level_text;    // 400 strings joined by "|"

  // A new player's record: 50 coins, levels 1-50 open, helps (0, 3, 0), no partial answers.
  static ProgressRecord initial();

  // From the "data" of an "edit" (the nine pairs of kRecordNames, each once, in any order),
  // checked in one pass over the text without a copy per value; *id and *token are views into
  // data. nullopt with a reason when a value is not what the game sends, or not a record a
  // player can have (common/record_rule.h: the rule the game checks too).
  static std::optional<ProgressRecord> from_data(std::string_view data, std::string_view* id,
                                                 std::string_view* token, std::string* why);

  // Adds "coins", "total_coins", "video_ads", "remove_ads", "level_status", "level_helps" and
  // "level_text" to a reply.
  void add_to(nlohmann::json& reply) const;

  bool operator==(const ProgressRecord&) const = default;
};

// The names an "edit" must carry.
inline const std::vector<std::string_view> kRecordNames = {
    "id",        "token",        "coins",       "remove_ads", "total_coins",
    "video_ads", "level_status", "level_helps", "level_text"};

}  // namespace server
