/*
 * Moves the progress record between its forms: Exchange, common::Record for the merge rule, and
 * JSON for replies and the kept file. Both JSON readers go through read_members, which checks
 * shape and number range but not game rules; from_reply adds the server's error flag and fault(),
 * and accepts short level arrays, while from_json wants every level and leaves fault() to its
 * caller. read_members writes as it goes, so each caller gives it a local record and returns that
 * only on success.
 */
#include "persist/progress_record.h"

#include <charconv>
#include <climits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/record_rule.h"
#include "engine/log.h"

namespace persist {

using nlohmann::json;
using state::Exchange;

namespace {

// A number or a numeric string read as a decimal 32-bit integer.
std::optional<int> integer(const json& v) {
  if (v.is_number_integer()) {
    // Unsigned values are tested as unsigned: 18446744073709551615 read as signed would become -1
    // and pass the range test.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
      return static_cast<int>(u);
    }
    const auto i = v.get<std::int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    int out = 0;
    const char* end = s.data() + s.size();
    // from_chars takes no leading space or plus sign, and p != end refuses trailing characters:
    // "12" gives 12, "12a" and " 12" give nothing. Overflow comes back in ec.
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    if (s.empty() || ec != std::errc() || p != end) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

// The size limit here is what keeps the loops in read_members inside the fixed arrays. A shorter
// array passes. The pointer goes into j and is good only while j lives.
const json* array_member(const json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_array() || it->size() > static_cast<std::size_t>(state::kLevels))
    return nullptr;
  return &*it;
}

// The flag has to be the string "0"; the number 0, or no flag at all, counts as a failed reply.
bool reply_ok(const json& reply) {
  const auto it = reply.find("error");
  return it != reply.end() && it->is_string() && it->get<std::string>() == "0";
}

// Lays the members of `j` over `r`; false (r half changed) when one is not well-formed.
bool read_members(const json& j, ProgressRecord& r) {
  if (!j.is_object()) return false;
  // The two arrays pair up by position, so an addition goes into both, and into their sizes and
  // the loop's bound.
  int* scalars[4] = {&r.coins, &r.total_coins, &r.videoads_counter, &r.remove_ads};
  const char* names[4] = {"coins", "total_coins", "video_ads", "remove_ads"};
  for (int k = 0; k < 4; ++k) {
    const auto it = j.find(names[k]);
    if (it == j.end()) return false;
    const auto v = integer(*it);
    if (!v) return false;
    *scalars[k] = *v;
  }
  const json* status = array_member(j, "level_status");
  const json* helps = array_member(j, "level_helps");
  const json* texts = array_member(j, "level_text");
  if (!status || !helps || !texts) return false;
  for (std::size_t i = 0; i < status->size(); ++i) {
    const auto n = integer((*status)[i]);
    if (!n) return false;
    r.level_status[i] = *n;
  }
  for (std::size_t i = 0; i < helps->size(); ++i) {
    const json& row = (*helps)[i];
    // Values after the third are ignored.
    if (!row.is_array() || row.size() < 3) return false;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto n = integer(row[k]);
      if (!n) return false;
      r.level_helps[i][k] = *n;
    }
  }
  for (std::size_t i = 0; i < texts->size(); ++i) {
    const json& v = (*texts)[i];
    // A "|" would break the save form's "|"-joined list.
    if (!v.is_string() || v.get_ref<const std::string&>().find('|') != std::string::npos)
      return false;
    r.level_text[i] = v.get<std::string>();
  }
  return true;
}

}  // namespace

ProgressRecord ProgressRecord::from_exchange() {
  ProgressRecord r;
  r.coins = Exchange::coins;
  r.total_coins = Exchange::total_coins;
  r.videoads_counter = Exchange::videoads_counter;
  r.remove_ads = Exchange::remove_ads;
  r.level_status = Exchange::level_status;
  r.level_helps = Exchange::level_helps;
  r.level_text = Exchange::level_text;
  return r;
}

// Overwrites the shared state without checking it; a record with a fault() goes in as it is.
void ProgressRecord::to_exchange() const {
  Exchange::coins = coins;
  Exchange::total_coins = total_coins;
  Exchange::videoads_counter = videoads_counter;
  Exchange::remove_ads = remove_ads;
  Exchange::level_status = level_status;
  Exchange::level_helps = level_helps;
  Exchange::level_text = level_text;
}

common::Record ProgressRecord::to_common() const {
  common::Record r;
  r.coins = coins;
  r.total_coins = total_coins;
  r.video_ads = videoads_counter;
  r.remove_ads = remove_ads;
  r.level_status.assign(level_status.begin(), level_status.end());
  r.level_helps.assign(level_helps.begin(), level_helps.end());
  r.level_text.assign(level_text.begin(), level_text.end());
  return r;
}

ProgressRecord ProgressRecord::from_common(const common::Record& r) {
  ProgressRecord out;
  out.coins = r.coins;
  out.total_coins = r.total_coins;
  out.videoads_counter = r.video_ads;
  out.remove_ads = r.remove_ads;
  // The two bounds allow for a list of either length: one longer than kLevels is cut off.
  for (std::size_t i = 0; i < out.level_status.size() && i < r.level_status.size(); ++i)
    out.level_status[i] = r.level_status[i];
  for (std::size_t i = 0; i < out.level_helps.size() && i < r.level_helps.size(); ++i)
    out.level_helps[i] = r.level_helps[i];
  for (std::size_t i = 0; i < out.level_text.size() && i < r.level_text.size(); ++i)
    out.level_text[i] = r.level_text[i];
  return out;
}

// Gives the first fault met, counters before levels. help_valid gets the index k, so the three
// helps can each have their own range.
const char* ProgressRecord::fault() const {
  if (const char* f = common::counters_fault(coins, total_coins, videoads_counter, remove_ads))
    return f;
  for (int i = 0; i < state::kLevels; ++i) {
    if (!common::level_status_valid(level_status[i])) return "a level state outside 0 to 3";
    for (int k = 0; k < 3; ++k)
      if (!common::help_valid(k, level_helps[i][k])) return "a help outside its range";
  }
  return nullptr;
}

std::optional<ProgressRecord> ProgressRecord::from_reply(const json& reply,
                                                         const ProgressRecord& over) {
  if (!reply.is_object() || !reply_ok(reply)) return std::nullopt;
  ProgressRecord r = over;
  if (!read_members(reply, r)) return std::nullopt;
  // Tests the combined result, so a bad value that came from over refuses the reply as well.
  if (const char* f = r.fault()) {
    engine::log(std::string("progress record refused: ") + f);
    return std::nullopt;
  }
  return r;
}

// The keys must stay those read_members looks for, since the kept file is read back through it.
json ProgressRecord::to_json() const {
  return json{
      {"coins", coins},           {"total_coins", total_coins},   {"video_ads", videoads_counter},
      {"remove_ads", remove_ads}, {"level_status", level_status}, {"level_helps", level_helps},
      {"level_text", level_text}};
}

std::optional<ProgressRecord> ProgressRecord::from_json(const json& j) {
  ProgressRecord r;
  // Once this has passed, the three arrays exist, so at() below cannot throw.
  if (!read_members(j, r)) return std::nullopt;
  // Only a whole record: a short one would fill the rest with a new player's defaults.
  if (j.at("level_status").size() != state::kLevels ||
      j.at("level_helps").size() != state::kLevels || j.at("level_text").size() != state::kLevels)
    return std::nullopt;
  return r;
}

}  // namespace persist
