// Copying a progress record received from the data server into the game state. A record
// is applied whole or not at all: every member must be well-formed first, because a half
// applied record from a damaged reply would be saved back over the player's progress.
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "persist/json_handler.h"
#include "state/exchange.h"

namespace persist {

using nlohmann::json;
using state::Exchange;

namespace {

// A number or a numeric string read as a decimal 32-bit integer.
std::optional<int> integer(const json& v) {
  if (v.is_number_integer()) {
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
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    if (s.empty() || ec != std::errc() || p != end) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

const json* array_member(const json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_array() || it->size() > static_cast<std::size_t>(state::kLevels))
    return nullptr;
  return &*it;
}

}  // namespace

bool JsonHandler::loadData(const json& j) {
  if (!reply_ok(j)) return false;

  int scalars[4] = {};
  const char* names[4] = {"coins", "total_coins", "video_ads", "remove_ads"};
  for (int k = 0; k < 4; ++k) {
    const auto it = j.find(names[k]);
    if (it == j.end()) return false;
    const auto v = integer(*it);
    if (!v) return false;
    scalars[k] = *v;
  }

  const json* status = array_member(j, "level_status");
  const json* helps = array_member(j, "level_helps");
  const json* texts = array_member(j, "level_text");
  if (!status || !helps || !texts) return false;

  std::vector<int> new_status;
  for (const auto& v : *status) {
    const auto n = integer(v);
    if (!n) return false;
    new_status.push_back(*n);
  }
  std::vector<std::array<int, 3>> new_helps;
  for (const auto& row : *helps) {
    if (!row.is_array() || row.size() < 3) return false;
    std::array<int, 3> r{};
    for (std::size_t k = 0; k < 3; ++k) {
      const auto n = integer(row[k]);
      if (!n) return false;
      r[k] = *n;
    }
    new_helps.push_back(r);
  }
  std::vector<std::string> new_texts;
  for (const auto& v : *texts) {
    // A "|" would break the save form's "|"-joined list.
    if (!v.is_string() || v.get_ref<const std::string&>().find('|') != std::string::npos)
      return false;
    new_texts.push_back(v.get<std::string>());
  }

  Exchange::coins = scalars[0];
  Exchange::total_coins = scalars[1];
  Exchange::videoads_counter = scalars[2];
  Exchange::remove_ads = scalars[3];
  for (std::size_t i = 0; i < new_status.size(); ++i) Exchange::level_status[i] = new_status[i];
  for (std::size_t i = 0; i < new_helps.size(); ++i) Exchange::level_helps[i] = new_helps[i];
  for (std::size_t i = 0; i < new_texts.size(); ++i) Exchange::level_text[i] = new_texts[i];
  return true;
}

}  // namespace persist
