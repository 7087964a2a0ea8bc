// What wins when this device's undelivered record meets the server's, and the file that
// keeps the undelivered record across runs.
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/paths.h"
#include "persist/pending_record.h"
#include "persist/record_merge.h"
#include "tests/support/temp_dir.h"

namespace {

using persist::merge_records;
using persist::PendingRecord;
using persist::ProgressRecord;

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
