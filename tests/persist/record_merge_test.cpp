// The merge rule that the game and the data server share (what wins when a record meets one
// it did not grow from), and the file that keeps the game's undelivered record across runs.
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/record_merge.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "persist/pending_record.h"
#include "tests/support/temp_dir.h"

namespace {

using persist::PendingRecord;
using persist::ProgressRecord;

// The rule on the game's records, with the whole base as the game keeps it.
ProgressRecord merge_records(const ProgressRecord& server, const ProgressRecord& mine,
                             const std::optional<ProgressRecord>& base) {
  return ProgressRecord::from_common(common::merge_from_base(
      server.to_common(), mine.to_common(),
      base ? std::optional<common::Record>(base->to_common()) : std::nullopt));
}

// A record reached from the new player's one by `change`.
template <class F>
ProgressRecord made(F change) {
  ProgressRecord r;
  change(r);
  return r;
}

TEST(RecordMerge, AnUnchangedServerTakesThisDevicesRecordWhole) {
  const ProgressRecord base = made([](ProgressRecord& r) {
    r.coins = 500;
    r.total_coins = 900;
  });
  // Spending on this device must not come back: the whole record wins, coins included.
  const ProgressRecord mine = made([](ProgressRecord& r) {
    r.coins = 150;
    r.total_coins = 900;
    r.level_helps[4][0] = 1;
    r.level_text[5] = "A!_";
  });
  EXPECT_EQ(merge_records(base, mine, base), mine);
  // Already delivered: nothing is added twice.
  EXPECT_EQ(merge_records(mine, mine, base), mine);
}

TEST(RecordMerge, BothSidesProgressAndNothingEarnedIsLost) {
  const ProgressRecord base = made([](ProgressRecord& r) {
    r.coins = 400;
    r.total_coins = 600;
  });
  const ProgressRecord mine = made([](ProgressRecord& r) {
    r.coins = 400 + 50 - 100;  // solved level 7, bought a better crest on level 9
    r.total_coins = 650;
    r.level_status[7] = 2;
    r.level_helps[9][1] = 2;
    r.level_text[9] = "B!_";
    r.level_text[8] = "C!_";
  });
  const ProgressRecord server = made([](ProgressRecord& r) {
    r.coins = 400 + 50 + 20 - 350;  // solved level 8, a video, the nation help of level 9
    r.total_coins = 670;
    r.videoads_counter = 1;
    r.level_status[8] = 2;
    r.level_status[60] = 1;
    r.level_helps[9][0] = 1;
    r.level_helps[10][2] = 2;
    r.level_text[10] = "D!D";
    r.remove_ads = 1;
  });
  const ProgressRecord out = merge_records(server, mine, base);
  EXPECT_EQ(out.level_status[7], 2);
  EXPECT_EQ(out.level_status[8], 2);
  EXPECT_EQ(out.level_status[60], 1);
  EXPECT_EQ(out.level_status[61], 0);
  EXPECT_EQ(out.level_helps[9], (std::array<int, 3>{1, 2, 0}));
  EXPECT_EQ(out.level_helps[10], (std::array<int, 3>{0, 3, 2}));
  EXPECT_EQ(out.level_text[8], "");      // solved on the server
  EXPECT_EQ(out.level_text[9], "B!_");   // this device's boxes
  EXPECT_EQ(out.level_text[10], "D!D");  // the side with the added letters
  EXPECT_EQ(out.total_coins, 600 + 50 + 20 + 50);
  EXPECT_EQ(out.coins, 120 + 350 - 400);
  EXPECT_EQ(out.videoads_counter, 1);
  EXPECT_EQ(out.remove_ads, 1);
}

TEST(RecordMerge, CoinsStayBetweenZeroAndTheTotal) {
  const ProgressRecord base = made([](ProgressRecord& r) {
    r.coins = 1000;
    r.total_coins = 1000;
  });
  // The same group unlocked on both devices.
  const ProgressRecord spent = made([](ProgressRecord& r) {
    r.coins = 0;
    r.total_coins = 1000;
    for (int i = 50; i < 100; ++i) r.level_status[i] = 1;
  });
  ProgressRecord server = spent;
  server.level_status[3] = 2;
  server.coins = 50;
  server.total_coins = 1050;
  const ProgressRecord out = merge_records(server, spent, base);
  EXPECT_EQ(out.coins, 0);
  EXPECT_EQ(out.total_coins, 1050);
}

TEST(RecordMerge, WithoutABaseTheLargerTotalWinsWithItsBalance) {
  // The server lost the account and gave a new one: its record is a new player's.
  const ProgressRecord server;
  const ProgressRecord mine = made([](ProgressRecord& r) {
    r.coins = 300;
    r.total_coins = 2000;
    r.videoads_counter = 4;
    r.level_status[0] = 2;
  });
  // The same when the server went back behind the record this device grew from.
  const ProgressRecord base = made([](ProgressRecord& r) {
    r.coins = 250;
    r.total_coins = 1900;
  });
  for (const auto& b : {std::optional<ProgressRecord>(), std::optional<ProgressRecord>(base)}) {
    const ProgressRecord out = merge_records(server, mine, b);
    EXPECT_EQ(out.coins, 300);
    EXPECT_EQ(out.total_coins, 2000);
    EXPECT_EQ(out.videoads_counter, 4);
    EXPECT_EQ(out.level_status[0], 2);
    EXPECT_EQ(out.level_status[1], 1);
  }
}

// The server knows the base by its revision and holds only its counters: the same merge, but an
// unchanged server is the caller's to see (by revision), so every difference is merged.
TEST(RecordMerge, ABaseOfCountersMergesLikeTheWholeBase) {
  const ProgressRecord base = made([](ProgressRecord& r) {
    r.coins = 100;
    r.total_coins = 100;
  });
  const ProgressRecord server = made([](ProgressRecord& r) {
    r.coins = 150;  // level 2 solved on the other device
    r.total_coins = 150;
    r.level_status[1] = 2;
  });
  const ProgressRecord mine = made([](ProgressRecord& r) {
    r.coins = 100 + 20 - 50;  // a video, then a better crest for level 5
    r.total_coins = 120;
    r.videoads_counter = 1;
    r.level_helps[4][1] = 2;
    r.level_text[4] = "A__";
  });
  const common::Record by_counters =
      common::merge_records(server.to_common(), mine.to_common(),
                            std::optional<common::BaseTotals>(common::totals_of(base.to_common())));
  EXPECT_EQ(by_counters, merge_records(server, mine, base).to_common());
  const ProgressRecord out = ProgressRecord::from_common(by_counters);
  EXPECT_EQ(out.level_status[1], 2);
  EXPECT_EQ(out.level_helps[4][1], 2);
  EXPECT_EQ(out.level_text[4], "A__");
  EXPECT_EQ(out.total_coins, 170);
  EXPECT_EQ(out.coins, 120);
  EXPECT_EQ(out.videoads_counter, 1);
  // Already stored: nothing is added twice.
  EXPECT_EQ(
      common::merge_records(server.to_common(), server.to_common(),
                            std::optional<common::BaseTotals>(common::totals_of(base.to_common()))),
      server.to_common());
}

// Two sides that made the same progress apart from one base (a video each) hold equal records.
// A caller that knows the server has seen nothing of `mine` since the base counts both, by the
// whole base and by its counters alike; a caller that cannot tell takes it as delivered.
TEST(RecordMerge, EqualProgressMadeApartCountsOnBothSidesWhenMineIsUnseen) {
  const ProgressRecord base = made([](ProgressRecord& r) {
    r.coins = 60;
    r.total_coins = 100;
    r.level_helps[2][0] = 1;
  });
  ProgressRecord one_video = base;
  one_video.videoads_counter = 1;
  one_video.coins += 20;
  one_video.total_coins += 20;
  one_video.level_status[6] = 2;  // solved on both sides: paid on both
  one_video.coins += 50;
  one_video.total_coins += 50;
  ProgressRecord both = one_video;
  both.videoads_counter = 2;
  both.coins += 70;
  both.total_coins += 70;
  const common::Record s = one_video.to_common(), b = base.to_common();
  const auto totals = std::optional<common::BaseTotals>(common::totals_of(b));
  EXPECT_EQ(common::merge_from_base(s, s, b, common::Unseen::Yes), both.to_common());
  EXPECT_EQ(common::merge_records(s, s, totals, common::Unseen::Yes), both.to_common());
  EXPECT_EQ(common::merge_from_base(s, s, b), s);
  EXPECT_EQ(common::merge_records(s, s, totals), s);
  // Without a base there are no gains to add: the record stays.
  EXPECT_EQ(common::merge_records(s, s, std::nullopt, common::Unseen::Yes), s);
}

// With the whole base known the merge is three-way: a field only one side changed since the base
// takes that side's value, also when the change takes something back; only a field both sides
// changed goes by the two-sided rule. The server meets this when a device never heard the
// answer to a save it stored: the base is what that save sent.
struct ThreeWayCase {
  const char* name;
  ProgressRecord server, mine, base, expected;
};

ProgressRecord start_of_three_way() {
  return made([](ProgressRecord& r) {
    r.coins = 200;
    r.total_coins = 300;
  });
}

// The nation help of level 5 (-40), as a save sends it.
ProgressRecord with_help(ProgressRecord r) {
  r.level_helps[4][0] = 1;
  r.coins -= 40;
  return r;
}

// Level 2 solved (+50) on the other device.
ProgressRecord with_solve(ProgressRecord r) {
  r.level_status[1] = 2;
  r.coins += 50;
  r.total_coins += 50;
  return r;
}

std::vector<ThreeWayCase> three_way_cases() {
  const ProgressRecord start = start_of_three_way();
  const ProgressRecord helped = with_help(start);
  std::vector<ThreeWayCase> cases;
  // The help's save failed and the game undid it and refunded it, while the server took the
  // other device's solve: the undo and the solve both stay.
  cases.push_back(
      {"an undo by refund propagates", with_solve(helped), start, helped, with_solve(start)});
  // Both sides used helps of the same level and earned: the union, and both earnings.
  {
    ProgressRecord mine = helped;
    mine.level_helps[4][1] = 2;
    mine.level_helps[4][2] = 1;
    mine.coins -= 50 + 30;
    mine.level_text[4] = "A__";
    ProgressRecord server = with_solve(start);
    server.level_helps[4][2] = 2;
    server.coins -= 60;
    server.level_text[4] = "AB_";
    ProgressRecord expected = with_solve(start);
    expected.level_helps[4] = {1, 2, 2};
    expected.coins += -40 - 50 - 30 - 60;
    expected.level_text[4] = "AB_";  // the side with more added letters
    cases.push_back(
        {"both changed: helps are a union, coins add up", server, mine, start, expected});
  }
  // The server stored the help's save but its answer was lost; the game refunded the help and
  // its next save names the old base. The merge's base is what the stored save sent: the help
  // is undone and paid back, not kept for free.
  {
    ProgressRecord mine = start;
    mine.level_text[7] = "C__";  // typed after the refund
    ProgressRecord expected = mine;
    cases.push_back({"a stored but unanswered save, then a refunded one: no free help", helped,
                     mine, helped, expected});
  }
  // The same with the other device's solve saved in between.
  {
    ProgressRecord mine = start;
    mine.level_text[7] = "C__";
    ProgressRecord expected = with_solve(start);
    expected.level_text[7] = "C__";
    cases.push_back({"the same with the other device's save in between", with_solve(helped), mine,
                     helped, expected});
  }
  // An unchanged side takes the other's record whole.
  cases.push_back({"an unchanged device takes the server's record", with_solve(helped), helped,
                   helped, with_solve(helped)});
  return cases;
}

TEST(RecordMerge, WithTheWholeBaseTheSideThatChangedAFieldWins) {
  for (const ThreeWayCase& c : three_way_cases()) {
    SCOPED_TRACE(c.name);
    const ProgressRecord out = merge_records(c.server, c.mine, c.base);
    EXPECT_EQ(out.coins, c.expected.coins);
    EXPECT_EQ(out.total_coins, c.expected.total_coins);
    EXPECT_EQ(out.level_helps[4], c.expected.level_helps[4]);
    EXPECT_EQ(out.level_status[1], c.expected.level_status[1]);
    EXPECT_EQ(out, c.expected);
    // Never a help kept without its price: the counted coins follow the helps.
    EXPECT_LE(out.coins, out.total_coins);
  }
}

TEST(RecordMerge, SidesOfDifferentLengthsKeepEveryLevel) {
  common::Record server, mine;
  server.level_status = {2, 1};
  server.level_helps = {{0, 3, 0}, {1, 3, 0}};
  server.level_text = {"", "B_"};
  mine.level_status = {1, 1, 2};
  mine.level_helps = {{0, 2, 0}, {0, 3, 0}, {0, 3, 1}};
  mine.level_text = {"A_", "", ""};
  const common::Record out = common::merge_records(server, mine, std::nullopt);
  EXPECT_EQ(out.level_status, (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(out.level_helps, (std::vector<std::array<int, 3>>{{0, 2, 0}, {1, 3, 0}, {0, 3, 1}}));
  EXPECT_EQ(out.level_text, (std::vector<std::string>{"", "B_", ""}));
}

class PendingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Paths::set_data_dir(dir.path);
    engine::LogSinks::set_stderr(false);
    engine::LogSinks::clear();
  }
  test_support::TempDir dir{"pending"};
};

TEST_F(PendingFile, KeepsTheRecordAndItsBasePrivately) {
  EXPECT_FALSE(PendingRecord::read());
  PendingRecord p;
  p.id = 12;
  p.record.level_status[399] = 2;
  p.record.level_text[3] = "X!_!!Y!Y";
  p.base = ProgressRecord{};
  ASSERT_TRUE(p.write());
  struct stat st {};
  ASSERT_EQ(::stat(PendingRecord::path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto back = PendingRecord::read();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->id, 12);
  EXPECT_EQ(back->record, p.record);
  EXPECT_EQ(back->base, p.base);

  p.base.reset();
  ASSERT_TRUE(p.write());
  EXPECT_FALSE(PendingRecord::read()->base);
  PendingRecord::remove();
  EXPECT_FALSE(std::filesystem::exists(PendingRecord::path()));
  PendingRecord::remove();  // nothing left: no error
}

TEST_F(PendingFile, ADamagedFileIsDroppedNotApplied) {
  for (const std::string& body :
       {std::string("{\"id\":3,\"record\":{\"coins\":1}}"), std::string("not json"),
        std::string("{\"id\":3,\"record\":") + ProgressRecord{}.to_json().dump().substr(0, 100)}) {
    std::ofstream(PendingRecord::path()) << body;
    EXPECT_FALSE(PendingRecord::read()) << body;
    EXPECT_FALSE(std::filesystem::exists(PendingRecord::path())) << body;
  }
}

}  // namespace
