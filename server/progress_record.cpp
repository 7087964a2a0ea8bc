#include "server/progress_record.hpp"

#include <string_view>
#include <vector>

#include "server/numbers.hpp"

namespace server {
namespace {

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

bool all_numbers(const std::vector<std::string_view>& parts) {
  for (auto p : parts)
    if (!parse_int32(p)) return false;
  return true;
}

// Well-formed UTF-8 without overlong forms or surrogates; JSON replies need it.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    for (int k = 1; k <= n; ++k) {
      if (i + static_cast<std::size_t>(k) >= s.size()) return false;
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

ProgressRecord ProgressRecord::initial() {
  ProgressRecord r;
  r.coins = 50;
  r.total_coins = 50;
  for (int i = 0; i < kLevels; ++i) {
    if (i) {
      r.level_status += '|';
      r.level_helps += "||";
      r.level_text += '|';
    }
    r.level_status += i < 50 ? '1' : '0';
    r.level_helps += "0|3|0";
  }
  return r;
}

std::optional<ProgressRecord> ProgressRecord::from_arguments(const Arguments& args,
                                                             std::string* why) {
  auto fail = [why](const char* reason) {
    *why = reason;
    return std::nullopt;
  };
  ProgressRecord r;
  struct Counter {
    const char* name;
    std::int32_t* field;
  } counters[] = {{"coins", &r.coins},
                  {"remove_ads", &r.remove_ads},
                  {"total_coins", &r.total_coins},
                  {"video_ads", &r.video_ads}};
  for (const auto& c : counters) {
    const auto v = parse_int32(args.get(c.name));
    if (!v) return fail("a counter is not a number");
    *c.field = *v;
  }

  r.level_status = args.get("level_status");
  const auto status = split(r.level_status, "|");
  if (status.size() != kLevels) return fail("level_status needs 400 values");
  if (!all_numbers(status)) return fail("level_status holds a non-number");

  r.level_helps = args.get("level_helps");
  const auto groups = split(r.level_helps, "||");
  if (groups.size() != kLevels) return fail("level_helps needs 400 groups");
  for (auto g : groups) {
    const auto helps = split(g, "|");
    if (helps.size() != 3) return fail("a level_helps group needs 3 values");
    if (!all_numbers(helps)) return fail("level_helps holds a non-number");
  }

  r.level_text = args.get("level_text");
  if (split(r.level_text, "|").size() != kLevels) return fail("level_text needs 400 entries");
  if (!valid_utf8(r.level_text)) return fail("level_text is not UTF-8");
  return r;
}

void ProgressRecord::add_to(nlohmann::json& reply) const {
  reply["coins"] = coins;
  reply["total_coins"] = total_coins;
  reply["video_ads"] = video_ads;
  reply["remove_ads"] = remove_ads;
  auto numbers = [](std::string_view joined) {
    nlohmann::json list = nlohmann::json::array();
    for (auto p : split(joined, "|")) list.push_back(parse_int32(p).value_or(0));
    return list;
  };
  reply["level_status"] = numbers(level_status);
  nlohmann::json helps = nlohmann::json::array();
  for (auto g : split(level_helps, "||")) helps.push_back(numbers(g));
  reply["level_helps"] = std::move(helps);
  nlohmann::json texts = nlohmann::json::array();
  for (auto t : split(level_text, "|")) texts.push_back(std::string(t));
  reply["level_text"] = std::move(texts);
}

}  // namespace server
