// What wins when a record meets a newer one it did not grow from: the game's kept progress
// meets the server's record at start-up, and the data server meets a save based on an older
// revision than the one it holds (the player went on on another device). The one rule both
// sides link, so that nothing the player earned on either side is lost:
//
//   - The server still holds the record `mine` grew from: `mine` wins whole. The server
//     already holds `mine`: it stays. (Callers that know this by revision skip the merge.)
//     A caller that knows the server has seen nothing of `mine` beyond the base says so
//     (Unseen::Yes): then two equal records are two sides that made the same progress apart
//     (a video watched on each), and both count.
//   - With the whole base known, a field only one side changed takes that side's value
//     (merge_from_base); the rest, and every field when only the base's counters are known:
//     * level status: the higher of the two (solved beats open beats locked);
//     * helps: every help used on either side stays used (the nation revealed, the lower
//       crest step, the more letters added);
//     * saved boxes: "" for a solved level, else those of the side with more added letters,
//       on a tie `mine` unless it has none;
//     * total coins and videos: the server's plus what `mine` earned since its base; coins
//       the same way (the server's balance plus this side's gains less its spending, so
//       what both sides spent is spent twice, never refunded), never below 0 nor above the
//       total. Without a base that belongs to the server's account (a new account after a
//       reset), or when the server's total is below the base's (it lost data), the larger
//       total wins, with its balance;
//     * no-ads: on when either side has it.
//
// Plain values, no engine and no storage: the game converts its record to and from Record,
// the server its joined texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace common {

struct Record {
  int coins = 0;
  int total_coins = 0;
  int video_ads = 0;
  int remove_ads = 0;
  // One entry per level, in level order; the two sides of a merge hold as many.
  std::vector<int> level_status;
  std::vector<std::array<int, 3>> level_helps;  // nation, crest step, letters added
  std::vector<std::string> level_text;

  bool operator==(const Record&) const = default;
};

// What a merge needs of the record `mine` grew from: its counters.
struct BaseTotals {
  int coins = 0;
  int total_coins = 0;
  int video_ads = 0;

  bool operator==(const BaseTotals&) const = default;
};

BaseTotals totals_of(const Record& r);

// Whether the caller knows that `server` holds nothing of `mine` beyond the base: the data
// server, which keeps each device's newest save, and the game for what changed after the
// save it sent. Without that knowledge a server record equal to `mine` is `mine` delivered.
enum class Unseen { Maybe, Yes };

// `server`: the record the server holds; `mine`: the one that grew from `base` without
// knowing `server`. Merges whenever the two differ, and with a base also when they are equal
// if `unseen` says so (the caller has ruled out that the server still holds the base).
Record merge_records(const Record& server, const Record& mine,
                     const std::optional<BaseTotals>& base, Unseen unseen = Unseen::Maybe);

// The same, for a caller that holds the whole record `mine` grew from (the game's kept
// progress; the server for a device that never heard its own newest save's answer): a
// three-way merge. Per field, the side that changed it since the base wins, also when the
// change takes something back (a help undone and its coins refunded); only a field both
// changed goes by the rule above. So `mine` wins whole over an unchanged server, and an
// unchanged `mine` takes the server's record whole.
Record merge_from_base(const Record& server, const Record& mine, const std::optional<Record>& base,
                       Unseen unseen = Unseen::Maybe);

}  // namespace common
