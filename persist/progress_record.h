// The player's progress record as one value: the part of Exchange that lives on the data
// server (coins, total, videos, ads flag, and the status, helps and saved boxes of every
// level). The data sync compares, stores and merges records in this form; the account and
// token are not part of it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "common/record_merge.h"
#include "state/exchange.h"

namespace persist {

struct ProgressRecord {
  int coins = 50;
  int total_coins = 50;
  int videoads_counter = 0;
  int remove_ads = 0;
  std::array<int, state::kLevels> level_status = state::initial_level_status();
  std::array<std::array<int, 3>, state::kLevels> level_helps = state::initial_level_helps();
  std::array<std::string, state::kLevels> level_text{};

  bool operator==(const ProgressRecord&) const = default;

  // The record as the merge rule takes it (common/record_merge.h), and back; levels beyond
  // the rule's lists keep a new player's values.
  common::Record to_common() const;
  static ProgressRecord from_common(const common::Record& r);

  // The record held in Exchange now, and putting a record into Exchange.
  static ProgressRecord from_exchange();
  void to_exchange() const;

  // Why this record cannot be a player's (common/record_rule.h, the rule the data server
  // checks too: coins within the total, states 0 to 3, helps in their ranges, counters not
  // negative, the no-ads flag 0 or 1), or nullptr when it can.
  const char* fault() const;

  // A load reply ("error" the string "0" and every member well-formed) laid over `over`:
  // entries beyond the reply's arrays keep the values of `over`. nullopt (and a log line
  // when the values are what is wrong) for anything else, also for a record with a fault().
  static std::optional<ProgressRecord> from_reply(const nlohmann::json& reply,
                                                  const ProgressRecord& over);

  // The record in the members and forms of a load reply (without "error"); from_json reads
  // that form back (nullopt when it is not one whole record; its values are not checked).
  nlohmann::json to_json() const;
  static std::optional<ProgressRecord> from_json(const nlohmann::json& j);
};

}  // namespace persist
