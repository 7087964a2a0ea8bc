// Bytes as lower-case hex and back: tokens, file names and the games-service proof's MAC.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

std::string to_hex(std::string_view bytes);
// nullopt for an odd length or a character that is not a hex digit (either case).
std::optional<std::string> from_hex(std::string_view hex);

}  // namespace common
