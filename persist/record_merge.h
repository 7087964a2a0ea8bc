// What wins when a record this device could not deliver meets a newer one on the server
// (the player went on on another device, or the server lost its data): nothing the player
// earned on either side is lost.
//
//   - The server still holds the record this device last had from it (`base`): this
//     device's record wins whole. The server already holds this device's record: it stays.
//   - Otherwise the two are merged:
//     * level status: the higher of the two (solved beats open beats locked);
//     * helps: every help used on either side stays used (the nation revealed, the lower
//       crest step, the more letters added);
//     * saved boxes: "" for a solved level, else those of the side with more added letters,
//       on a tie this device's unless it has none;
//     * total coins and videos: the server's plus what this device earned since `base`;
//       coins the same way (the server's balance plus this device's gains less its
//       spending), never below 0 nor above the total. Without a base that belongs to the
//       server's account (a new account after a reset), or when the server's total is
//       below the base's (it lost data), the larger total wins, with its balance;
//     * no-ads: on when either side has it.
#pragma once

#include <optional>

#include "persist/progress_record.h"

namespace persist {

// `server`: the record just loaded from the server; `mine`: the one this device has not
// had acknowledged; `base`: the server's record that `mine` grew from, when it belongs to
// the same account.
ProgressRecord merge_records(const ProgressRecord& server, const ProgressRecord& mine,
                             const std::optional<ProgressRecord>& base);

}  // namespace persist
