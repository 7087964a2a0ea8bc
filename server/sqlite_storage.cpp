// The SQLite backend of Storage. One connection, used by one thread at a time: callers queue
// their units; the writer thread takes everything that is waiting, runs it as one transaction
// (each unit inside a savepoint of its own, so a failing unit undoes only itself) and commits
// once, which with synchronous=FULL is one sync of the WAL for the whole batch. A caller that
// finds the store idle applies its unit itself. The WAL is written through the gathering VFS, in
// a few large writes per commit. Every statement is prepared once, and reset as soon as it has
// been used, so that no statement keeps a read snapshot open between batches.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/crypto.h"
#include "server/gathering_vfs.h"
#include "server/schema_migrations.h"
#include "server/storage.h"

namespace server {
namespace {

constexpr int kTokensPerAccount = 8;
// Devices whose newest save is remembered; an older one's next save merges by its own base.
constexpr int kDevicesPerAccount = 8;

// A prepared statement, kept for the life of the connection.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3* db() const { return db_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One use of a statement: binds in order, steps, and resets the statement (results and
// bindings) when it goes out of scope, whatever happened.
class Query {
 public:
  explicit Query(Statement& s) : db_(s.db()), stmt_(s.get()) {}
  ~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(std::int64_t v) {
    check(sqlite3_bind_int64(stmt_, next_++, v));
    return *this;
  }
  Query& bind_text(const std::string& v) {
    check(sqlite3_bind_text(stmt_, next_++, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
    return *this;
  }  // A record's seven columns, in the order every record table keeps them (see record_from).
  Query& bind_record(const ProgressRecord& r) {
    return bind(r.coins)
        .bind(r.remove_ads)
        .bind(r.total_coins)
        .bind(r.video_ads)
        .bind_text(r.level_status)
        .bind_text(r.level_helps)
        .bind_text(r.level_text);
  }

  Query& bind_blob(const std::string& v) {
    check(sqlite3_bind_blob(stmt_, next_++, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
    return *this;
  }
  // True while a row is available.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("step: ") + sqlite3_errmsg(db_));
  }
  void run() {
    while (step()) {
    }
  }
  std::int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string bytes(int col) {
    const void* p = sqlite3_column_blob(stmt_, col);
    const int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : "";
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("bind: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  int next_ = 1;
};

// A record's seven columns, from column `first` of the current row on, in the order every
// record table keeps them: coins, remove_ads, total_coins, video_ads, level_status,
// level_helps, level_text.
ProgressRecord record_from(Query& q, int first) {
  ProgressRecord r;
  r.coins = static_cast<std::int32_t>(q.integer(first));
  r.remove_ads = static_cast<std::int32_t>(q.integer(first + 1));
  r.total_coins = static_cast<std::int32_t>(q.integer(first + 2));
  r.video_ads = static_cast<std::int32_t>(q.integer(first + 3));
  r.level_status = q.bytes(first + 4);
  r.level_helps = q.bytes(first + 5);
  r.level_text = q.bytes(first + 6);
  return r;
}

// Creates the file (and tightens existing ones) 0600 before SQLite opens it; SQLite gives the
// WAL and SHM files the mode of the database file.
void make_private(const std::filesystem::path& file, const StorageLog& log) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open database " + file.string());
  ::fchmod(fd, 0600);
  ::close(fd);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = file.string() + suffix;
    if (::access(side.c_str(), F_OK) == 0) ::chmod(side.c_str(), 0600);
  }
  struct stat dir {};
  const auto parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (::stat(parent.c_str(), &dir) == 0 && (dir.st_mode & 077) != 0 && log)
    log("the database directory " + parent.string() +
        " is open to other users; it should be mode 0700");
}

class SqliteStorage final : public Storage, private Transaction {
 public:
  SqliteStorage(const std::filesystem::path& file, StorageLog log) {
    make_private(file, log);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, gathering_vfs()) != SQLITE_OK) {
      const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open database " + file.string() + ": " + msg);
    }
    try {
      // An outside writer (an operator's shell, a backup) is waited for, not failed on.
      sqlite3_busy_timeout(db_, 5000);
      // A whole record fits in one 8 KiB page, so that a save rewrites one page instead of a
      // leaf, an overflow page and the free list. Only a new database takes it.
      exec("PRAGMA page_size=8192");
      exec("PRAGMA journal_mode=WAL");
      // An answered save must survive a crash of the process or of the machine.
      exec("PRAGMA synchronous=FULL");
      // Room for the records of the players playing now and for a large batch's pages, which
      // would otherwise spill to the WAL before the commit (32 MiB at most).
      exec("PRAGMA cache_size=-32768");
      // A batch's pages go to the WAL only at its commit, which the commit's sync follows: the
      // gathering VFS relies on that to hold no write past the end of a transaction.
      exec("PRAGMA cache_spill=OFF");
      // A checkpoint every 4,000 pages (32 MiB of WAL) instead of every 1,000: a record saved
      // again and again in between is copied to the database once.
      exec("PRAGMA wal_autocheckpoint=4000");
      exec("PRAGMA foreign_keys=ON");
      migrate(log);
      begin_ = &statement("BEGIN IMMEDIATE");
      commit_ = &statement("COMMIT");
      rollback_ = &statement("ROLLBACK");
      savepoint_ = &statement("SAVEPOINT unit");
      release_ = &statement("RELEASE unit");
      rollback_unit_ = &statement("ROLLBACK TO unit");
    } catch (...) {
      statements_.clear();
      sqlite3_close(db_);
      throw;
    }
    writer_ = std::thread([this] { write_loop(); });
  }

  ~SqliteStorage() override {
    close();
    statements_.clear();
    sqlite3_close(db_);
  }

  void submit(Unit fn, Done done) override {
    std::unique_lock lock(mutex_);
    if (closed_) {
      lock.unlock();
      done(std::make_exception_ptr(std::runtime_error("the store is closed")));
      return;
    }
    if (!busy_ && queue_.empty()) {
      // The store is idle: the caller applies its unit itself, which spares a lone save two
      // thread wake-ups (the writer's, then the caller's for the report).
      busy_ = true;
      lock.unlock();
      Batch one;
      one.push_back(Pending{std::move(fn), std::move(done), nullptr});
      apply(one);
      return;
    }
    queue_.push_back(Pending{std::move(fn), std::move(done), nullptr});
    if (queue_.size() == 1) wake_.notify_one();
  }

  void close() override {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      closed_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
  }

 private:
  struct Pending {
    Unit fn;
    Done done;
    std::exception_ptr error;
  };
  using Batch = std::vector<Pending>;

  void write_loop() {
    Batch batch;
    while (true) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !busy_ && (!queue_.empty() || closed_); });
        if (queue_.empty()) return;
        batch.swap(queue_);
        busy_ = true;
      }
      apply(batch);
      batch.clear();
    }
  }

  // Commits the batch, gives the connection back, then reports; with busy_ set by the caller.
  void apply(Batch& batch) {
    commit(batch);
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
      // What arrived meanwhile is the writer's: it may be asleep after a caller's own commit.
      if (!queue_.empty() || closed_) wake_.notify_one();
    }
    for (auto& u : batch) {
      u.fn = nullptr;  // what the unit held goes with the report, to be freed where it ends
      u.done(u.error);
    }
  }

  void commit(Batch& batch) {
    try {
      Query(*begin_).run();
    } catch (...) {
      for (auto& u : batch) u.error = std::current_exception();
      return;
    }
    for (auto& u : batch) {
      try {
        Query(*savepoint_).run();
        u.fn(*this);
        Query(*release_).run();
      } catch (...) {
        u.error = std::current_exception();
        try {
          Query(*rollback_unit_).run();
          Query(*release_).run();
        } catch (...) {
        }
      }
    }
    try {
      Query(*commit_).run();
    } catch (...) {
      const auto error = std::current_exception();
      try {
        Query(*rollback_).run();
      } catch (...) {
      }
      for (auto& u : batch)
        if (!u.error) u.error = error;
    }
  }

  // Brings the schema to the newest migration, each recorded with its file's checksum, in
  // one transaction: a second process opening the database waits for it.
  void migrate(const StorageLog& log) {
    exec("BEGIN IMMEDIATE");
    try {
      exec(
          "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, "
          "name TEXT NOT NULL, checksum TEXT NOT NULL, applied INTEGER NOT NULL)");
      std::vector<AppliedMigration> applied;
      {
        auto q = query("SELECT version, checksum FROM schema_version ORDER BY version");
        while (q.step()) applied.push_back({q.integer(0), q.bytes(1)});
      }
      for (const Migration* m : pending_migrations(sqlite_migrations(), applied)) {
        exec(m->sql);
        query(
            "INSERT INTO schema_version (version, name, checksum, applied) "
            "VALUES (?, ?, ?, unixepoch())")
            .bind(m->version)
            .bind_text(m->name)
            .bind_text(m->checksum)
            .run();
        // Said when a database is brought up to date, not when it is made.
        if (log && !applied.empty()) log(std::string("database migrated to ") + m->name);
      }
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      const std::string msg = err ? err : "unknown error";
      sqlite3_free(err);
      throw std::runtime_error("database: " + msg);
    }
  }

  Statement& statement(const char* sql) {
    auto& s = statements_[sql];
    if (!s) s = std::make_unique<Statement>(db_, sql);
    return *s;
  }
  Query query(const char* sql) { return Query(statement(sql)); }

  // Transaction, used by the writer thread only.
  std::optional<std::int64_t> account_by_email(const std::string& email) override {
    auto q = query("SELECT id FROM accounts WHERE email = ?");
    q.bind_text(email);
    if (!q.step()) return std::nullopt;
    return q.integer(0);
  }

  std::int64_t create_account(const std::string& email, const std::string& lang,
                              std::int64_t now) override {
    query("INSERT INTO accounts(email, lang, created) VALUES (?, ?, ?)")
        .bind_text(email)
        .bind_text(lang)
        .bind(now)
        .run();
    return sqlite3_last_insert_rowid(db_);
  }

  void add_token(std::int64_t account, const std::string& token_hash, std::int64_t now) override {
    query("INSERT INTO tokens(account_id, hash, created) VALUES (?, ?, ?)")
        .bind(account)
        .bind_blob(token_hash)
        .bind(now)
        .run();
    query(
        "DELETE FROM tokens WHERE account_id = ?1 AND rowid NOT IN "
        "(SELECT rowid FROM tokens WHERE account_id = ?1 ORDER BY rowid DESC LIMIT ?2)")
        .bind(account)
        .bind(kTokensPerAccount)
        .run();
  }

  bool token_matches(std::int64_t account, const std::string& token_hash) override {
    auto q = query("SELECT hash FROM tokens WHERE account_id = ?");
    q.bind(account);
    bool match = false;
    while (q.step()) match |= crypto::equal(q.bytes(0), token_hash);
    return match;
  }

  std::optional<ProgressRecord> load_record(std::int64_t account, std::int64_t* revision) override {
    auto q = query(
        "SELECT coins, remove_ads, total_coins, video_ads, level_status, level_helps, level_text, "
        "revision FROM records WHERE account_id = ?");
    q.bind(account);
    if (!q.step()) return std::nullopt;
    ProgressRecord r = record_from(q, 0);
    if (revision) *revision = q.integer(7);
    return r;
  }

  std::int64_t save_record(std::int64_t account, const ProgressRecord& r,
                           std::int64_t now) override {
    auto q = query(
        "INSERT INTO records(account_id, coins, remove_ads, total_coins, video_ads, level_status, "
        "level_helps, level_text, updated, revision) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1) "
        "ON CONFLICT(account_id) DO UPDATE SET coins = excluded.coins, "
        "remove_ads = excluded.remove_ads, total_coins = excluded.total_coins, "
        "video_ads = excluded.video_ads, level_status = excluded.level_status, "
        "level_helps = excluded.level_helps, level_text = excluded.level_text, "
        "updated = excluded.updated, revision = records.revision + 1 RETURNING revision");
    q.bind(account).bind_record(r).bind(now);
    if (!q.step()) throw std::runtime_error("save: no revision returned");
    const std::int64_t revision = q.integer(0);
    while (q.step()) {
    }
    query(
        "INSERT OR REPLACE INTO record_revisions(account_id, revision, coins, remove_ads, "
        "total_coins, video_ads, level_status, level_helps, level_text) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(account)
        .bind(revision)
        .bind_record(r)
        .run();
    query("DELETE FROM record_revisions WHERE account_id = ? AND revision <= ?")
        .bind(account)
        .bind(revision - kRevisionsKept)
        .run();
    return revision;
  }

  std::optional<ProgressRecord> record_at(std::int64_t account, std::int64_t revision) override {
    auto q = query(
        "SELECT coins, remove_ads, total_coins, video_ads, level_status, level_helps, level_text "
        "FROM record_revisions WHERE account_id = ? AND revision = ?");
    q.bind(account).bind(revision);
    if (!q.step()) return std::nullopt;
    ProgressRecord r = record_from(q, 0);
    return r;
  }

  std::optional<DeviceSave> device_save(std::int64_t account, const std::string& device) override {
    auto q = query(
        "SELECT revision, coins, remove_ads, total_coins, video_ads, level_status, level_helps, "
        "level_text FROM device_saves WHERE account_id = ? AND device = ?");
    q.bind(account).bind_text(device);
    if (!q.step()) return std::nullopt;
    DeviceSave d;
    d.revision = q.integer(0);
    d.record = record_from(q, 1);
    return d;
  }

  void put_device_save(std::int64_t account, const std::string& device,
                       const DeviceSave& d) override {
    const ProgressRecord& r = d.record;
    query(
        "INSERT INTO device_saves(account_id, device, revision, coins, remove_ads, total_coins, "
        "video_ads, level_status, level_helps, level_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(account_id, device) DO UPDATE SET revision = excluded.revision, "
        "coins = excluded.coins, remove_ads = excluded.remove_ads, "
        "total_coins = excluded.total_coins, video_ads = excluded.video_ads, "
        "level_status = excluded.level_status, level_helps = excluded.level_helps, "
        "level_text = excluded.level_text")
        .bind(account)
        .bind_text(device)
        .bind(d.revision)
        .bind_record(r)
        .run();
    query(
        "DELETE FROM device_saves WHERE account_id = ?1 AND device NOT IN "
        "(SELECT device FROM device_saves WHERE account_id = ?1 ORDER BY revision DESC LIMIT ?2)")
        .bind(account)
        .bind(kDevicesPerAccount)
        .run();
  }

  void put_code(const std::string& email, const PendingCode& c) override {
    query(
        "INSERT INTO codes(email, salt, hash, expires, wrong_tries) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT(email) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
        "expires = excluded.expires, wrong_tries = excluded.wrong_tries")
        .bind_text(email)
        .bind_blob(c.salt)
        .bind_blob(c.hash)
        .bind(c.expires)
        .bind(c.wrong_tries)
        .run();
  }

  std::optional<PendingCode> get_code(const std::string& email) override {
    auto q = query("SELECT salt, hash, expires, wrong_tries FROM codes WHERE email = ?");
    q.bind_text(email);
    if (!q.step()) return std::nullopt;
    return PendingCode{q.bytes(0), q.bytes(1), q.integer(2), static_cast<int>(q.integer(3))};
  }

  void count_wrong_try(const std::string& email) override {
    query("UPDATE codes SET wrong_tries = wrong_tries + 1 WHERE email = ?").bind_text(email).run();
  }

  void delete_code(const std::string& email) override {
    query("DELETE FROM codes WHERE email = ?").bind_text(email).run();
  }

  Limit limit(const std::string& subject) override {
    auto q = query(
        "SELECT window_start, sent, failures, lockouts, locked_until, last_failure FROM limits "
        "WHERE subject = ?");
    q.bind_text(subject);
    if (!q.step()) return {};
    return Limit{q.integer(0),
                 static_cast<int>(q.integer(1)),
                 static_cast<int>(q.integer(2)),
                 static_cast<int>(q.integer(3)),
                 q.integer(4),
                 q.integer(5)};
  }

  void put_limit(const std::string& subject, const Limit& l) override {
    query(
        "INSERT INTO limits(subject, window_start, sent, failures, lockouts, locked_until, "
        "last_failure) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(subject) DO UPDATE SET "
        "window_start = excluded.window_start, sent = excluded.sent, "
        "failures = excluded.failures, lockouts = excluded.lockouts, "
        "locked_until = excluded.locked_until, last_failure = excluded.last_failure")
        .bind_text(subject)
        .bind(l.window_start)
        .bind(l.sent)
        .bind(l.failures)
        .bind(l.lockouts)
        .bind(l.locked_until)
        .bind(l.last_failure)
        .run();
  }

  sqlite3* db_ = nullptr;
  std::map<const char*, std::unique_ptr<Statement>> statements_;
  Statement *begin_ = nullptr, *commit_ = nullptr, *rollback_ = nullptr, *savepoint_ = nullptr,
            *release_ = nullptr, *rollback_unit_ = nullptr;

  std::mutex mutex_;
  std::condition_variable wake_;
  Batch queue_;
  bool busy_ = false;  // a thread is using the connection: the writer, or a caller of submit()
  bool closed_ = false;
  std::thread writer_;
};

}  // namespace

std::unique_ptr<Storage> open_sqlite_storage(const std::filesystem::path& file, StorageLog log) {
  return std::make_unique<SqliteStorage>(file, std::move(log));
}

}  // namespace server
