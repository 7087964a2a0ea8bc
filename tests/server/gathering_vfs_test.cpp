// The VFS that gathers a commit's WAL writes: what it leaves on disk must be exactly what
// SQLite's own VFS leaves, every commit must be readable by another connection as soon as it is
// done, and a write the file system refuses must fail the commit, not vanish.
#include "server/gathering_vfs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/server/server_client.h"

namespace {

struct Db {
  Db(const std::filesystem::path& file, const char* vfs) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs),
              SQLITE_OK);
  }
  ~Db() { sqlite3_close(db); }
  int exec(const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // The store's own settings.
  void set_up() {
    for (const char* sql :
         {"PRAGMA page_size=8192", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "PRAGMA cache_spill=OFF", "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT NOT NULL)"})
      ASSERT_EQ(exec(sql), SQLITE_OK) << sql;
  }
  // id:length of every row, in order.
  std::string rows() {
    std::string out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, length(v), substr(v, 1, 8) FROM t ORDER BY id", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      out += std::to_string(sqlite3_column_int64(s, 0)) + ":" +
             std::to_string(sqlite3_column_int64(s, 1)) + ":" +
             reinterpret_cast<const char*>(sqlite3_column_text(s, 2)) + " ";
    sqlite3_finalize(s);
    return out;
  }
  sqlite3* db = nullptr;
};

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Rows of `size` bytes whose text differs by `tag`.
std::string upsert(int first, int count, int size, char tag) {
  std::string sql;
  for (int i = first; i < first + count; ++i)
    sql += "INSERT INTO t VALUES(" + std::to_string(i) + ", printf('%c%.*c', '" + tag + "', " +
           std::to_string(size - 1) + ", 'x')) ON CONFLICT(id) DO UPDATE SET v = excluded.v;";
  return sql;
}

// Small and large commits (past the 1 MiB the VFS gathers at most, in writes of 64 KiB),
// rewrites of the same pages, a rolled-back transaction and a rolled-back savepoint.
const std::vector<std::string> kSteps = {
    "BEGIN IMMEDIATE;" + upsert(1, 3, 100, 'a') + "COMMIT",
    "BEGIN IMMEDIATE;" + upsert(1, 200, 4200, 'b') + "COMMIT",
    "BEGIN IMMEDIATE;" + upsert(50, 2500, 4200, 'c') + "COMMIT",
    "BEGIN IMMEDIATE;" + upsert(7, 1, 9000, 'd') + "ROLLBACK",
    "BEGIN IMMEDIATE;" + upsert(7, 1, 300, 'e') + "SAVEPOINT s;" + upsert(8, 40, 4200, 'f') +
        "ROLLBACK TO s; RELEASE s; COMMIT",
    "BEGIN IMMEDIATE; DELETE FROM t WHERE id % 3 = 0; COMMIT",
    "PRAGMA wal_checkpoint(PASSIVE)",
    "BEGIN IMMEDIATE;" + upsert(1, 60, 4200, 'g') + "COMMIT",
};

TEST(GatheringVfs, LeavesTheSameFilesAsSqlitesOwnAndEveryCommitIsReadableAtOnce) {
  const char* vfs = server::gathering_vfs();
  ASSERT_NE(vfs, nullptr);
  server_test::TempDir dir;
  const auto gathered = dir.path / "gathered.db", plain = dir.path / "plain.db";
  {
    Db g(gathered, vfs), p(plain, nullptr);
    g.set_up();
    p.set_up();
    for (const auto& step : kSteps) {
      ASSERT_EQ(g.exec(step), SQLITE_OK) << step.substr(0, 60) << ": " << sqlite3_errmsg(g.db);
      ASSERT_EQ(p.exec(step), SQLITE_OK) << step.substr(0, 60);
      // Another connection, through SQLite's own VFS, as an operator's shell would read it.
      Db outside(gathered, nullptr);
      EXPECT_EQ(outside.rows(), p.rows()) << step.substr(0, 60);
    }
    ASSERT_EQ(g.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    ASSERT_EQ(p.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
  }
  const std::string a = bytes_of(gathered), b = bytes_of(plain);
  EXPECT_GT(a.size(), 10u << 20);
  EXPECT_TRUE(a == b) << "the database files differ";
  Db check(gathered, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(check.db, "PRAGMA integrity_check", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
}

// A child process whose files may not grow past what the WAL holds (RLIMIT_FSIZE) tries a
// commit larger than that: the commit must fail, and the last good commit must be what stays.
TEST(GatheringVfs, AWriteTheFileSystemRefusesFailsTheCommit) {
  const char* vfs = server::gathering_vfs();
  ASSERT_NE(vfs, nullptr);
  server_test::TempDir dir;
  const auto file = dir.path / "refused.db";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a refused write then fails with EFBIG
    Db db(file, vfs);
    db.set_up();
    if (db.exec("BEGIN IMMEDIATE;" + upsert(1, 20, 4200, 'a') + "COMMIT") != SQLITE_OK) _exit(2);
    const auto wal = std::filesystem::file_size(file.string() + "-wal");
    const rlimit limit{wal + 100'000, wal + 100'000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    const int rc = db.exec("BEGIN IMMEDIATE;" + upsert(1, 200, 4200, 'b') + "COMMIT");
    db.exec("ROLLBACK");
    _exit(rc == SQLITE_OK ? 4 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "2: set-up failed, 3: no limit, 4: the commit succeeded";
  Db after(file, nullptr);
  const std::string rows = after.rows();
  EXPECT_NE(rows.find("20:4200:axxxxxxx"), std::string::npos) << rows.substr(0, 200);
  EXPECT_EQ(rows.find(":b"), std::string::npos) << rows.substr(0, 200);
}

}  // namespace
