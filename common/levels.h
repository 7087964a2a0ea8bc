// How many levels the game has, for the game, the server and the crest generator alike: level
// L (1 to 400) has the index L - 1 everywhere (team table row, record entry, crest file).
#pragma once

namespace common {

inline constexpr int kLevels = 400;

}  // namespace common
