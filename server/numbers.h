// Strict decimal parsing of request values: an optional "-" and digits only, in range.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

std::optional<std::int64_t> parse_int64(std::string_view text);
std::optional<std::int32_t> parse_int32(std::string_view text);

}  // namespace server
