// Which migrations a database still needs, from what its schema_version records, and the
// records that stop a start: an edited migration, one without a file, one out of order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hex.h"
#include "server/crypto.h"
#include "server/schema_migrations.h"

namespace {

using server::AppliedMigration;
using server::Migration;

// Version 3 is left out on purpose of the sequence 1, 2, 4: a record of 3 lies below the highest
// known version yet has no entry, while a record of 5 lies above it. The checksums are plain
// labels compared as text, not hashes of the SQL beside them.
const std::vector<Migration> kFiles = {
    {1, "001_schema.sql", "aaaa", "CREATE TABLE a (x int)"},
    {2, "002_more.sql", "bbbb", "CREATE TABLE b (x int)"},
    {4, "004_later.sql", "dddd", "CREATE TABLE d (x int)"},
};

// Reduces the result to version numbers, so one vector comparison checks which migrations are
// pending, their count and their order.
std::vector<int> versions(const std::vector<const Migration*>& pending) {
  std::vector<int> out;
  for (const Migration* m : pending) out.push_back(m->version);
  return out;
}

TEST(Migrations, ADatabaseRunsWhatItHasNotRunInOrder) {
  struct Case {
    std::vector<AppliedMigration> applied;
    std::vector<int> pending;
  };
  const Case cases[] = {
      {{}, {1, 2, 4}},
      {{{1, "aaaa"}}, {2, 4}},
      {{{1, "aaaa"}, {2, "bbbb"}}, {4}},
      {{{1, "aaaa"}, {2, "bbbb"}, {4, "dddd"}}, {}},
      // Recorded before checksums were kept: taken as it is.
      {{{1, ""}, {2, "bbbb"}}, {4}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(versions(server::pending_migrations(kFiles, c.applied)), c.pending)
        << c.applied.size() << " applied";
  EXPECT_TRUE(server::pending_migrations({}, {}).empty());
}

TEST(Migrations, RecordsThatStopTheStartAreNamed) {
  struct Case {
    std::vector<AppliedMigration> applied;
    const char* message;
  };
  // Each record set breaks one rule after a valid version 1. With {1, 5}, versions 2 and 4 are
  // unrecorded too, but the expected message is the one about the newer schema. With {1, 4}, the
  // gap at 2 is the error, since 4 already ran.
  const Case cases[] = {
      {{{1, "aaaa"}, {2, "b0b0"}},
       "database migration 002_more.sql was edited after the database ran it (checksum then "
       "b0b0, now bbbb): restore the file and put the change in a new migration"},
      {{{1, "aaaa"}, {3, "cccc"}},
       "the database ran migration 3, which this server has no file for"},
      {{{1, "aaaa"}, {5, "eeee"}},
       "the database's schema version 5 is newer than this server knows (4)"},
      {{{1, "aaaa"}, {4, "dddd"}},
       "database migration 002_more.sql never ran, but the database ran newer ones (up to 4): "
       "renumber it above them"},
  };
  for (const auto& c : cases) {
    // A normal return reaches ADD_FAILURE, so accepting a bad record fails the test. The whole
    // message is compared, so any rewording must be repeated in the table above.
    try {
      server::pending_migrations(kFiles, c.applied);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Migrations, EveryBackendsFilesAreCompiledInWithTheirChecksums) {
  for (const auto* all : {&server::postgres_migrations(), &server::sqlite_migrations()}) {
    ASSERT_FALSE(all->empty());
    EXPECT_EQ(all->front().version, 1);
    // The hash is recomputed from the embedded SQL, so text and checksum must change together.
    for (const Migration& m : *all)
      EXPECT_EQ(std::string(m.checksum), common::to_hex(server::crypto::sha256(m.sql))) << m.name;
    EXPECT_TRUE(server::pending_migrations(*all, {}).size() == all->size());
  }
}

}  // namespace
