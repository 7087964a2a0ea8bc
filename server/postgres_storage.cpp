// The PostgreSQL backend of Storage, for several server processes on one database. A pool of
// connections, each owned by a writer thread; callers queue their units and wait. A free writer
// takes everything that is waiting (up to a batch), runs it as one transaction with a savepoint
// per unit and commits once, so concurrent saves share one commit and one WAL flush.
//
// What must hold across processes is decided by the database: a save is one upsert, so the row
// lock orders saves of one account and a record is never mixed; the counters of the code limits
// are read with SELECT ... FOR UPDATE (the row is created first if missing), so two processes
// cannot both pass a limit. A unit that loses a race (deadlock, serialization failure, or a
// unique key another process took first) is undone and run again on its own.
#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/crypto.h"
#include "server/schema_migrations.h"
#include "server/storage.h"

namespace server {
namespace {

constexpr int kTokensPerAccount = 8;
// Devices whose newest save is remembered; an older one's next save merges by its own base.
constexpr int kDevicesPerAccount = 8;
constexpr std::size_t kMaxBatch = 128;
constexpr int kAttempts = 5;
// Any fixed number: the key of the advisory lock that makes starting servers migrate in turn.
constexpr long long kMigrationLock = 0x7e55a40;

class PgError : public std::runtime_error {
 public:
  PgError(const std::string& what, std::string state)
      : std::runtime_error(what), sqlstate(std::move(state)) {}
  // Lost a race with another transaction: running it again can succeed.
  bool retryable() const {
    return sqlstate == "40001" || sqlstate == "40P01" || sqlstate == "23505";
  }
  std::string sqlstate;
};

// A result, cleared when it goes out of scope.
class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  PGresult* get() const { return r_; }
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int rows() const { return PQntuples(r_); }
  std::int64_t integer(int row, int col) const {
    return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
  }
  std::string text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col),
                       static_cast<std::size_t>(PQgetlength(r_, row, col)));
  }
  std::string bytes(int row, int col) const {
    std::size_t n = 0;
    unsigned char* raw =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, col)), &n);
    if (!raw) throw std::runtime_error("database: cannot decode bytea");
    std::string out(reinterpret_cast<const char*>(raw), n);
    PQfreemem(raw);
    return out;
  }

 private:
  PGresult* r_;
};

// A record's seven columns of the first row, from column `first` on, in the order every
// record table keeps them: coins, remove_ads, total_coins, video_ads, level_status,
// level_helps, level_text.
ProgressRecord record_from(const Result& r, int first) {
  ProgressRecord p;
  p.coins = static_cast<std::int32_t>(r.integer(0, first));
  p.remove_ads = static_cast<std::int32_t>(r.integer(0, first + 1));
  p.total_coins = static_cast<std::int32_t>(r.integer(0, first + 2));
  p.video_ads = static_cast<std::int32_t>(r.integer(0, first + 3));
  p.level_status = r.text(0, first + 4);
  p.level_helps = r.text(0, first + 5);
  p.level_text = r.bytes(0, first + 6);
  return p;
}

// One parameter: text, or bytes sent in binary.
struct Param {
  Param(std::int64_t v) : value(std::to_string(v)) {}
  Param(int v) : value(std::to_string(v)) {}
  Param(const std::string& v) : value(v) {}
  Param(std::string_view v, bool binary = false) : value(v), binary(binary) {}
  static Param bytes(std::string_view v) { return Param(v, true); }
  std::string value;
  bool binary = false;
};

// The statements the store uses; each connection prepares them all once.
enum Stmt : int {
  kAccountByEmail,
  kCreateAccount,
  kAddToken,
  kTrimTokens,
  kTokenHashes,
  kLoadRecord,
  kSaveRecord,
  kPutCode,
  kGetCode,
  kWrongTry,
  kDeleteCode,
  kTouchLimit,
  kLockLimit,
  kPutLimit,
  kDeviceSave,
  kPutDeviceSave,
  kTrimDeviceSaves,
  kPutRevision,
  kTrimRevisions,
  kRecordAt,
  kStatementCount
};

const std::array<const char*, kStatementCount> kSql = {
    "SELECT id FROM accounts WHERE email = $1",
    "INSERT INTO accounts (email, lang, created) VALUES ($1, $2, $3) RETURNING id",
    "INSERT INTO tokens (account_id, hash, created) VALUES ($1, $2, $3)",
    "DELETE FROM tokens WHERE account_id = $1 AND id NOT IN "
    "(SELECT id FROM tokens WHERE account_id = $1 ORDER BY id DESC LIMIT $2)",
    "SELECT hash FROM tokens WHERE account_id = $1",
    // Locked: a save that merges reads the record it replaces, and another process's save of
    // the same account waits until this one is committed.
    "SELECT coins, remove_ads, total_coins, video_ads, level_status, level_helps, level_text, "
    "revision FROM records WHERE account_id = $1 FOR UPDATE",
    "INSERT INTO records (account_id, coins, remove_ads, total_coins, video_ads, level_status, "
    "level_helps, level_text, updated, revision) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, 1) "
    "ON CONFLICT (account_id) DO UPDATE SET coins = excluded.coins, "
    "remove_ads = excluded.remove_ads, total_coins = excluded.total_coins, "
    "video_ads = excluded.video_ads, level_status = excluded.level_status, "
    "level_helps = excluded.level_helps, level_text = excluded.level_text, "
    "updated = excluded.updated, revision = records.revision + 1 RETURNING revision",
    "INSERT INTO codes (email, salt, hash, expires, wrong_tries) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (email) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
    "expires = excluded.expires, wrong_tries = excluded.wrong_tries",
    "SELECT salt, hash, expires, wrong_tries FROM codes WHERE email = $1",
    "UPDATE codes SET wrong_tries = wrong_tries + 1 WHERE email = $1",
    "DELETE FROM codes WHERE email = $1",
    "INSERT INTO limits (subject, window_start, sent, failures, lockouts, locked_until, "
    "last_failure) VALUES ($1, 0, 0, 0, 0, 0, 0) ON CONFLICT (subject) DO NOTHING",
    "SELECT window_start, sent, failures, lockouts, locked_until, last_failure FROM limits "
    "WHERE subject = $1 FOR UPDATE",
    "UPDATE limits SET window_start = $2, sent = $3, failures = $4, lockouts = $5, "
    "locked_until = $6, last_failure = $7 WHERE subject = $1",
    "SELECT revision, coins, remove_ads, total_coins, video_ads, level_status, level_helps, "
    "level_text FROM device_saves WHERE account_id = $1 AND device = $2",
    "INSERT INTO device_saves (account_id, device, revision, coins, remove_ads, total_coins, "
    "video_ads, level_status, level_helps, level_text) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (account_id, device) DO UPDATE "
    "SET revision = excluded.revision, coins = excluded.coins, remove_ads = excluded.remove_ads, "
    "total_coins = excluded.total_coins, video_ads = excluded.video_ads, "
    "level_status = excluded.level_status, level_helps = excluded.level_helps, "
    "level_text = excluded.level_text",
    "DELETE FROM device_saves WHERE account_id = $1 AND device NOT IN "
    "(SELECT device FROM device_saves WHERE account_id = $1 ORDER BY revision DESC LIMIT $2)",
    "INSERT INTO record_revisions (account_id, revision, coins, remove_ads, total_coins, "
    "video_ads, level_status, level_helps, level_text) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (account_id, revision) DO UPDATE "
    "SET coins = excluded.coins, remove_ads = excluded.remove_ads, "
    "total_coins = excluded.total_coins, video_ads = excluded.video_ads, "
    "level_status = excluded.level_status, level_helps = excluded.level_helps, "
    "level_text = excluded.level_text",
    "DELETE FROM record_revisions WHERE account_id = $1 AND revision <= $2",
    "SELECT coins, remove_ads, total_coins, video_ads, level_status, level_helps, level_text "
    "FROM record_revisions WHERE account_id = $1 AND revision = $2",
};

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// One libpq connection with the store's statements prepared.
class Connection {
 public:
  // Without statements the connection can run the migrations that create their tables.
  Connection(const PostgresOptions& options, bool statements)
      : options_(options), statements_(statements) {
    open();
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A command without parameters (BEGIN, COMMIT, a migration); may hold several statements.
  void exec(const char* sql) { check(Result(PQexec(live(), sql))); }

  Result query(const char* sql, const std::vector<Param>& params) {
    return run(params, [&](int n, const char* const* v, const int* len, const int* fmt) {
      return PQexecParams(live(), sql, n, nullptr, v, len, fmt, 0);
    });
  }

  Result prepared(Stmt s, const std::vector<Param>& params) {
    return run(params, [&](int n, const char* const* v, const int* len, const int* fmt) {
      return PQexecPrepared(live(), name(s).c_str(), n, v, len, fmt, 0);
    });
  }

  void prepare_statements() {
    statements_ = true;
    prepare();
  }

  // After a failure: a connection that is gone is opened again on next use.
  void heal() {
    if (conn_ && PQstatus(conn_) != CONNECTION_OK) {
      PQfinish(conn_);
      conn_ = nullptr;
    }
  }

 private:
  static std::string name(Stmt s) { return "s" + std::to_string(static_cast<int>(s)); }

  PGconn* live() {
    if (!conn_) open();
    return conn_;
  }

  void open() {
    PGconn* c = PQconnectdb(options_.conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
      const std::string why = PQerrorMessage(c);
      PQfinish(c);
      throw std::runtime_error("cannot connect to the database: " + trimmed(why));
    }
    conn_ = c;
    try {
      query("SELECT set_config('synchronous_commit', $1, false)", {options_.synchronous_commit});
      if (statements_) prepare();
    } catch (...) {
      PQfinish(conn_);
      conn_ = nullptr;
      throw;
    }
  }

  void prepare() {
    for (int s = 0; s < kStatementCount; ++s)
      check(Result(PQprepare(conn_, name(Stmt(s)).c_str(), kSql[s], 0, nullptr)));
  }

  template <typename Exec>
  Result run(const std::vector<Param>& params, Exec exec) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Param& p : params) {
      values.push_back(p.value.data());
      lengths.push_back(static_cast<int>(p.value.size()));
      formats.push_back(p.binary ? 1 : 0);
    }
    Result r(exec(static_cast<int>(params.size()), values.data(), lengths.data(), formats.data()));
    check(r);
    return r;
  }

  void check(const Result& r) {
    const auto status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* state = r.get() ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    const char* msg = r.get() ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_);
    throw PgError("database: " + trimmed(msg ? msg : "no answer"), state ? state : "");
  }

  const PostgresOptions& options_;
  bool statements_;
  PGconn* conn_ = nullptr;
};

// Brings the schema to the newest migration, each recorded with its file's checksum. Servers
// that start together take turns on an advisory lock, so each migration runs once.
void migrate(Connection& c, const StorageLog& log) {
  c.exec("BEGIN");
  try {
    c.query("SELECT pg_advisory_xact_lock($1)", {static_cast<std::int64_t>(kMigrationLock)});
    c.exec(
        "CREATE TABLE IF NOT EXISTS schema_version (version integer PRIMARY KEY, "
        "name text NOT NULL, applied timestamptz NOT NULL DEFAULT now(), checksum text)");
    // Databases made before checksums were recorded.
    c.exec("ALTER TABLE schema_version ADD COLUMN IF NOT EXISTS checksum text");
    const Result r =
        c.query("SELECT version, coalesce(checksum, '') FROM schema_version ORDER BY version", {});
    std::vector<AppliedMigration> applied;
    for (int row = 0; row < r.rows(); ++row) applied.push_back({r.integer(row, 0), r.text(row, 1)});
    const auto& all = postgres_migrations();
    const auto pending = pending_migrations(all, applied);
    for (const AppliedMigration& a : applied) {
      if (!a.checksum.empty()) continue;
      for (const Migration& m : all)
        if (m.version == a.version) {
          c.query("UPDATE schema_version SET checksum = $2 WHERE version = $1",
                  {m.version, std::string_view(m.checksum)});
          if (log) log(std::string("database migration ") + m.name + ": its checksum recorded");
        }
    }
    for (const Migration* m : pending) {
      c.exec(m->sql);
      c.query("INSERT INTO schema_version (version, name, checksum) VALUES ($1, $2, $3)",
              {m->version, std::string_view(m->name), std::string_view(m->checksum)});
      if (log) log(std::string("database migrated to ") + m->name);
    }
    c.exec("COMMIT");
  } catch (...) {
    try {
      c.exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

class PgTransaction final : public Transaction {
 public:
  explicit PgTransaction(Connection& c) : c_(c) {}

  std::optional<std::int64_t> account_by_email(const std::string& email) override {
    const Result r = c_.prepared(kAccountByEmail, {email});
    if (r.rows() == 0) return std::nullopt;
    return r.integer(0, 0);
  }

  // Two processes creating one address: the second fails on the unique key, which is
  // retryable, and its second run finds the account.
  std::int64_t create_account(const std::string& email, const std::string& lang,
                              std::int64_t now) override {
    return c_.prepared(kCreateAccount, {email, lang, now}).integer(0, 0);
  }

  void add_token(std::int64_t account, const std::string& token_hash, std::int64_t now) override {
    c_.prepared(kAddToken, {account, Param::bytes(token_hash), now});
    c_.prepared(kTrimTokens, {account, kTokensPerAccount});
  }

  bool token_matches(std::int64_t account, const std::string& token_hash) override {
    const Result r = c_.prepared(kTokenHashes, {account});
    bool match = false;
    for (int i = 0; i < r.rows(); ++i) match |= crypto::equal(r.bytes(i, 0), token_hash);
    return match;
  }

  std::optional<ProgressRecord> load_record(std::int64_t account, std::int64_t* revision) override {
    const Result r = c_.prepared(kLoadRecord, {account});
    if (r.rows() == 0) return std::nullopt;
    ProgressRecord p = record_from(r, 0);
    if (revision) *revision = r.integer(0, 7);
    return p;
  }

  std::int64_t save_record(std::int64_t account, const ProgressRecord& p,
                           std::int64_t now) override {
    const std::int64_t revision =
        c_.prepared(kSaveRecord, {account, p.coins, p.remove_ads, p.total_coins, p.video_ads,
                                  std::string_view(p.level_status), std::string_view(p.level_helps),
                                  Param::bytes(p.level_text), now})
            .integer(0, 0);
    c_.prepared(kPutRevision, {account, revision, p.coins, p.remove_ads, p.total_coins, p.video_ads,
                               std::string_view(p.level_status), std::string_view(p.level_helps),
                               Param::bytes(p.level_text)});
    c_.prepared(kTrimRevisions, {account, revision - kRevisionsKept});
    return revision;
  }

  std::optional<ProgressRecord> record_at(std::int64_t account, std::int64_t revision) override {
    const Result r = c_.prepared(kRecordAt, {account, revision});
    if (r.rows() == 0) return std::nullopt;
    ProgressRecord p = record_from(r, 0);
    return p;
  }

  std::optional<DeviceSave> device_save(std::int64_t account, const std::string& device) override {
    const Result r = c_.prepared(kDeviceSave, {account, device});
    if (r.rows() == 0) return std::nullopt;
    DeviceSave d;
    d.revision = r.integer(0, 0);
    d.record = record_from(r, 1);
    return d;
  }

  void put_device_save(std::int64_t account, const std::string& device,
                       const DeviceSave& d) override {
    const ProgressRecord& p = d.record;
    c_.prepared(kPutDeviceSave, {account, device, d.revision, p.coins, p.remove_ads, p.total_coins,
                                 p.video_ads, std::string_view(p.level_status),
                                 std::string_view(p.level_helps), Param::bytes(p.level_text)});
    c_.prepared(kTrimDeviceSaves, {account, kDevicesPerAccount});
  }

  void put_code(const std::string& email, const PendingCode& code) override {
    c_.prepared(kPutCode, {email, Param::bytes(code.salt), Param::bytes(code.hash), code.expires,
                           code.wrong_tries});
  }

  std::optional<PendingCode> get_code(const std::string& email) override {
    const Result r = c_.prepared(kGetCode, {email});
    if (r.rows() == 0) return std::nullopt;
    return PendingCode{r.bytes(0, 0), r.bytes(0, 1), r.integer(0, 2),
                       static_cast<int>(r.integer(0, 3))};
  }

  void count_wrong_try(const std::string& email) override { c_.prepared(kWrongTry, {email}); }

  void delete_code(const std::string& email) override { c_.prepared(kDeleteCode, {email}); }

  // Locks the subject's row until the transaction ends: a second process reading the same
  // counters waits for this one's verdict.
  Limit limit(const std::string& subject) override {
    c_.prepared(kTouchLimit, {subject});
    const Result r = c_.prepared(kLockLimit, {subject});
    if (r.rows() == 0) return {};
    return Limit{r.integer(0, 0),
                 static_cast<int>(r.integer(0, 1)),
                 static_cast<int>(r.integer(0, 2)),
                 static_cast<int>(r.integer(0, 3)),
                 r.integer(0, 4),
                 r.integer(0, 5)};
  }

  void put_limit(const std::string& subject, const Limit& l) override {
    c_.prepared(kTouchLimit, {subject});
    c_.prepared(kPutLimit, {subject, l.window_start, l.sent, l.failures, l.lockouts, l.locked_until,
                            l.last_failure});
  }

 private:
  Connection& c_;
};

bool retryable(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const PgError& pg) {
    return pg.retryable();
  } catch (...) {
    return false;
  }
}

class PostgresStorage final : public Storage {
 public:
  PostgresStorage(const PostgresOptions& options, StorageLog log)
      : options_(options), log_(std::move(log)) {
    const int n = std::max(1, options_.connections);
    connections_.push_back(std::make_unique<Connection>(options_, false));
    migrate(*connections_.front(), log_);
    connections_.front()->prepare_statements();
    for (int i = 1; i < n; ++i)
      connections_.push_back(std::make_unique<Connection>(options_, true));
    for (int i = 0; i < n; ++i)
      writers_.emplace_back([this, c = connections_[i].get()] { write_loop(*c); });
  }

  ~PostgresStorage() override { close(); }

  void submit(Unit fn, Done done) override {
    auto unit = std::make_unique<Pending>(Pending{std::move(fn), std::move(done), nullptr});
    {
      std::lock_guard lock(mutex_);
      if (!closed_) {
        queue_.push_back(std::move(unit));
        wake_.notify_one();
        return;
      }
    }
    unit->done(std::make_exception_ptr(std::runtime_error("the store is closed")));
  }

  void close() override {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      closed_ = true;
    }
    wake_.notify_all();
    for (auto& w : writers_)
      if (w.joinable()) w.join();
  }

 private:
  struct Pending {
    Unit fn;
    Done done;
    std::exception_ptr error;
  };

  void write_loop(Connection& c) {
    std::vector<std::unique_ptr<Pending>> owned;
    std::vector<Pending*> batch;
    while (true) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !queue_.empty() || closed_; });
        if (queue_.empty()) return;
        const std::size_t n = std::min(queue_.size(), kMaxBatch);
        for (std::size_t i = 0; i < n; ++i) {
          owned.push_back(std::move(queue_.front()));
          queue_.pop_front();
          batch.push_back(owned.back().get());
        }
        if (!queue_.empty()) wake_.notify_one();  // another writer takes the rest
      }
      commit(c, batch);
      for (Pending* u : batch) {
        u->fn = nullptr;  // what the unit held goes with the report, to be freed where it ends
        u->done(u->error);
      }
      batch.clear();
      owned.clear();
    }
  }

  // Runs the batch in one transaction; units that lost a race run again alone afterwards.
  void commit(Connection& c, const std::vector<Pending*>& batch) {
    PgTransaction tx(c);
    std::vector<Pending*> again;
    if (batch.size() == 1) {
      again = batch;
    } else {
      // The savepoint commands between two units go in one round trip.
      const char* next = "BEGIN; SAVEPOINT unit";
      std::vector<Pending*> applied;
      for (Pending* u : batch) {
        try {
          c.exec(next);
        } catch (...) {
          // The connection itself failed: nothing of this batch is committed.
          rollback(c);
          fail(c, batch, std::current_exception());
          return;
        }
        try {
          u->fn(tx);
          applied.push_back(u);
          next = "RELEASE unit; SAVEPOINT unit";
        } catch (...) {
          const auto error = std::current_exception();
          if (retryable(error))
            again.push_back(u);
          else
            u->error = error;
          next = "ROLLBACK TO unit; RELEASE unit; SAVEPOINT unit";
        }
      }
      try {
        c.exec(applied.empty() || applied.back() != batch.back()
                   ? "ROLLBACK TO unit; RELEASE unit; COMMIT"
                   : "RELEASE unit; COMMIT");
      } catch (...) {
        const auto error = std::current_exception();
        rollback(c);
        if (!retryable(error)) {
          fail(c, batch, error);
          return;
        }
        again.insert(again.end(), applied.begin(), applied.end());
      }
    }
    for (Pending* u : again) run_alone(c, tx, *u);
  }

  void run_alone(Connection& c, PgTransaction& tx, Pending& u) {
    for (int attempt = 1;; ++attempt) {
      u.error = nullptr;
      try {
        c.exec("BEGIN");
        u.fn(tx);
        c.exec("COMMIT");
        return;
      } catch (...) {
        u.error = std::current_exception();
        rollback(c);
        c.heal();
        if (attempt >= kAttempts || !retryable(u.error)) return;
      }
    }
  }

  static void rollback(Connection& c) {
    try {
      c.exec("ROLLBACK");
    } catch (...) {
    }
  }

  void fail(Connection& c, const std::vector<Pending*>& batch, const std::exception_ptr& error) {
    for (Pending* u : batch)
      if (!u->error) u->error = error;
    c.heal();
  }

  PostgresOptions options_;
  StorageLog log_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<std::thread> writers_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Pending>> queue_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<Storage> open_postgres_storage(const PostgresOptions& options, StorageLog log) {
  return std::make_unique<PostgresStorage>(options, std::move(log));
}

}  // namespace server
