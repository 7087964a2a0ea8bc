/*
 * Turns text into integers with std::from_chars, accepting a value only if the whole text was
 * used.
 */
#include "server/numbers.h"

#include <charconv>
#include <limits>

namespace server {

std::optional<std::int64_t> parse_int64(std::string_view text) {
  if (text.empty() || text == "-") return std::nullopt;
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);  // rejects "+", spaces, "0x"
  // "12a" stops before the end and "9223372036854775808" is out of range; both give nullopt.
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// Parses in 64 bits first, so 2147483648 is read correctly and then refused by the range check.
std::optional<std::int32_t> parse_int32(std::string_view text) {
  const auto v = parse_int64(text);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
      *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

}  // namespace server
