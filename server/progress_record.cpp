/*
 * Turns the text of a saved game into a checked ProgressRecord and turns a record back into JSON.
 * On the way in, from_data sorts the pairs into slots by name, parses the counters, then has
 * numbers_joined and help_groups walk the lists in place; text is copied into the record only once
 * every check has passed. On the way out, add_to cuts the joined lists apart with split. The order
 * of kRecordNames fixes the slot numbers used here, so the two must change together.
 */
#include "server/progress_record.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "common/record_rule.h"
#include "common/utf8.h"
#include "server/numbers.h"

namespace server {
namespace {

constexpr char kBar = common::kListSeparator[0];

// Gives one part more than there are separators, empty parts included: "a||b" cut at "|" gives
// "a", "" and "b", and an empty text gives one empty part. The parts are views into text.
std::vector<std::string_view> split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find(sep, pos);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(pos));
      return parts;
    }
    parts.push_back(text.substr(pos, end - pos));
    pos = end + sep.size();
  }
}

// Reads one decimal int32 at text[*pos] (an optional "-" and digits, as parse_int32 takes it)
// into *value and moves *pos past it.
bool read_int32(std::string_view text, std::size_t* pos, std::int64_t* value) {
  std::size_t i = *pos;
  // Most values are one digit.
  if (i + 1 < text.size() && static_cast<unsigned>(text[i] - '0') < 10 &&
      static_cast<unsigned>(text[i + 1] - '0') >= 10) {
    *value = text[i] - '0';
    *pos = i + 1;
    return true;
  }
  // Reached for a sign, for several digits and for a digit that ends the text, since the short
  // path needs a character after it.
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t first = i;
  std::int64_t v = 0;
  while (i < text.size() && static_cast<unsigned>(text[i] - '0') < 10) {
    // Once v is past 2^32 it stops growing, so a long run of digits cannot overflow int64, yet v
    // stays too large and is refused below.
    if (v <= (std::int64_t{1} << 32)) v = v * 10 + (text[i] - '0');
    ++i;
  }
  // A lone "-" has no digits and fails. The negative side reaches one further: "-2147483648"
  // passes, "2147483648" does not. On failure *pos and *value are left as they were.
  if (i == first || v > (negative ? (std::int64_t{1} << 31) : (std::int64_t{1} << 31) - 1))
    return false;
  *value = negative ? -v : v;
  *pos = i;
  return true;
}

// n level states joined by "|".
bool numbers_joined(std::string_view text, int n) {
  std::size_t pos = 0;
  std::int64_t v = 0;
  for (int k = 0; k < n; ++k) {
    if (k) {
      if (pos >= text.size() || text[pos] != kBar) return false;
      ++pos;
    }
    if (!read_int32(text, &pos, &v) || !common::level_status_valid(v)) return false;
  }
  // Text left over after the nth value, even a single bar, is a refusal.
  return pos == text.size();
}

// n groups of three help values joined by "|", the groups joined by "||".
bool help_groups(std::string_view text, int n) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  auto bar = [&] {
    if (pos >= size || text[pos] != kBar) return false;
    ++pos;
    return true;
  };
  auto help = [&](int column) {
    std::int64_t v = 0;
    return read_int32(text, &pos, &v) && common::help_valid(column, v);
  };
  for (int g = 0; g < n; ++g) {
    // The first bar ends the group before and the second completes the "||"; a single bar here
    // fails.
    if (g && !(bar() && bar())) return false;
    if (!help(0) || !bar() || !help(1) || !bar() || !help(2)) return false;
  }
  return pos == size;
}

std::size_t bars(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += c == kBar;
  return n;
}

}  // namespace

ProgressRecord ProgressRecord::initial() {
  ProgressRecord r;
  r.coins = 50;
  r.total_coins = 50;
  std::array<int, common::kLevels> states{};
  // The other levels keep state 0 from the braces above.
  std::fill_n(states.begin(), 50, 1);
  std::array<std::array<int, 3>, common::kLevels> helps;
  helps.fill({0, 3, 0});
  r.level_status = common::joined_states(states);
  r.level_helps = common::joined_helps(helps);
  r.level_text = common::joined_texts(std::array<std::string, common::kLevels>{});
  return r;
}

std::optional<ProgressRecord> ProgressRecord::from_data(std::string_view data, std::string_view* id,
                                                        std::string_view* token, std::string* why) {
  auto fail = [why](const char* reason) {
    *why = reason;
    return std::nullopt;
  };
  // The pairs, as views: kRecordNames[k] goes to values[k].
  std::string_view values[9];
  // An empty value is a legal view, so presence needs its own flag.
  bool seen[9] = {};
  static_assert(std::size(values) == 9);
  // An empty "data" is one pair without "=>".
  std::string refused =
      data.empty()
          ? std::string("a pair without \"=>\"")
          : common::for_each_pair(data, [&](std::string_view name, std::string_view value) {
              std::size_t k = 0;
              while (k < kRecordNames.size() && kRecordNames[k] != name) ++k;
              if (k == kRecordNames.size()) return std::string("unknown name in data");
              if (seen[k]) return std::string("duplicate name in data");
              seen[k] = true;
              values[k] = value;
              return std::string();
            });
  if (!refused.empty()) {
    *why = std::move(refused);
    return std::nullopt;
  }
  for (bool s : seen)
    if (!s) return fail("missing a pair");

  ProgressRecord r;
  // In the order of kRecordNames[2] to [5], which differs from the argument order of
  // counters_fault below.
  std::int32_t* counters[] = {&r.coins, &r.remove_ads, &r.total_coins, &r.video_ads};
  for (int c = 0; c < 4; ++c) {
    const auto v = parse_int32(values[2 + c]);
    if (!v) return fail("a counter is not a number");
    *counters[c] = *v;
  }
  if (const char* fault = common::counters_fault(r.coins, r.total_coins, r.video_ads, r.remove_ads))
    return fail(fault);
  if (!numbers_joined(values[6], common::kLevels))
    return fail("level_status needs 400 states from 0 to 3");
  if (!help_groups(values[7], common::kLevels))
    return fail("level_helps needs 400 groups of 3 helps in their ranges");
  // Entries may be empty, so only the bars are counted: 399 bars make 400 entries.
  if (bars(values[8]) != common::kLevels - 1) return fail("level_text needs 400 entries");
  // nlohmann::json throws by default when it dumps a string that is not UTF-8, so such text must
  // not get into a record.
  if (!common::utf8::valid_text(values[8])) return fail("level_text is not UTF-8 text");
  if (!common::utf8::valid_text(values[0]) || !common::utf8::valid_text(values[1]))
    return fail("id or token is not UTF-8 text");
  r.level_status = values[6];
  r.level_helps = values[7];
  r.level_text = values[8];
  *id = values[0];
  *token = values[1];
  return r;
}

void ProgressRecord::add_to(nlohmann::json& reply) const {
  reply["coins"] = coins;
  reply["total_coins"] = total_coins;
  reply["video_ads"] = video_ads;
  reply["remove_ads"] = remove_ads;
  auto numbers = [](std::string_view joined) {
    nlohmann::json list = nlohmann::json::array();
    // A piece that does not parse becomes 0 instead of failing the reply.
    for (auto p : split(joined, common::kListSeparator)) list.push_back(parse_int32(p).value_or(0));
    return list;
  };
  reply["level_status"] = numbers(level_status);
  nlohmann::json helps = nlohmann::json::array();
  // Groups are cut first, then their numbers: "0|3|0||1|2|0" becomes [[0,3,0],[1,2,0]].
  for (auto g : split(level_helps, common::kGroupSeparator)) helps.push_back(numbers(g));
  reply["level_helps"] = std::move(helps);
  nlohmann::json texts = nlohmann::json::array();
  for (auto t : split(level_text, common::kListSeparator)) texts.push_back(std::string(t));
  reply["level_text"] = std::move(texts);
}

}  // namespace server
