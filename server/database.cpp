/*
 * Stores accounts, tokens, records and codes in SQLite through cached prepared statements. A
 * caller passes a function to transaction(), which holds the mutex while that function calls the
 * other members. Each of these gets its statement from statement(), binds values in placeholder
 * order and steps through the result. SQLite errors become exceptions, which make transaction()
 * roll back.
 */
#include "server/database.hpp"

#include <sqlite3.h>

#include <stdexcept>

#include "server/crypto.hpp"

namespace server {
namespace {

constexpr int kTokensPerAccount = 8;

// Runs at every start, so each command must tolerate existing tables. IF NOT EXISTS also means
// that a column edited here does not reach a table already on disk. Codes are keyed by e-mail
// without a reference to accounts, so one can be stored before its account exists.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL UNIQUE,
  lang TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  hash BLOB NOT NULL,
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_account ON tokens(account_id);
CREATE TABLE IF NOT EXISTS records (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  coins INTEGER NOT NULL, remove_ads INTEGER NOT NULL,
  total_coins INTEGER NOT NULL, video_ads INTEGER NOT NULL,
  level_status TEXT NOT NULL, level_helps TEXT NOT NULL, level_text TEXT NOT NULL,
  updated INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS codes (
  email TEXT PRIMARY KEY,
  salt BLOB NOT NULL, hash BLOB NOT NULL,
  expires INTEGER NOT NULL, wrong_tries INTEGER NOT NULL);
)sql";

}  // namespace

// Owns one prepared statement. The order of a use is use(), the binds from left to right, then
// step() or run(); columns may be read only after step() has returned true.
class Database::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }

  // Starts a new use: clears the previous results and bindings.
  Statement& use() {
    // Bindings can only be changed on a reset statement, and clearing them turns a forgotten value
    // into NULL instead of one left from the previous call.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    next_ = 1;
    return *this;
  }
  Statement& bind(std::int64_t v) {
    check(sqlite3_bind_int64(stmt_, next_++, v));
    return *this;
  }
  Statement& bind_text(const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before step().
    check(
        sqlite3_bind_text(stmt_, next_++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& bind_blob(const std::string& v) {
    check(
        sqlite3_bind_blob(stmt_, next_++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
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
    // The pointer is fetched before the length, the order SQLite advises, since fetching a blob
    // may convert the value. A zero-length blob comes back as a null pointer and becomes "".
    const void* p = sqlite3_column_blob(stmt_, col);
    const int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : "";
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("bind: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int next_ = 1;
};

Database::Database(const std::filesystem::path& file) {
  // NOMUTEX leaves out SQLite's own locking of the connection; mutex_ in transaction() does that
  // work.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. It carries the message and still
    // has to be closed, so the text is copied first.
    const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + file.string() + ": " + msg);
  }
  // A constructor that throws does not run the destructor, so the connection is closed here by
  // hand.
  try {
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    // An answered save must survive a crash of the process or of the machine.
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    exec(kSchema);
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() {
  // Statements must be finalized first: sqlite3_close refuses to close a connection that still has
  // some.
  statements_.clear();
  sqlite3_close(db_);
}

void Database::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw std::runtime_error("database: " + msg);
  }
}

Database::Statement& Database::statement(const char* sql) {
  // The key is the address of the text, not its content, so pass string literals, which live as
  // long as the program. If preparing throws, the entry stays empty and the next call tries again.
  auto& s = statements_[sql];
  if (!s) s = std::make_unique<Statement>(db_, sql);
  return s->use();
}

void Database::transaction(const std::function<void()>& fn) {
  // The mutex is not recursive: fn must not call transaction() itself.
  std::lock_guard lock(mutex_);
  // IMMEDIATE takes the write lock at once, so work that reads and then writes cannot fail halfway
  // for want of it. Outside the try, as a failed BEGIN leaves nothing to roll back.
  exec("BEGIN IMMEDIATE");
  try {
    fn();
    exec("COMMIT");
  } catch (...) {
    // Calls sqlite3_exec directly because exec() could throw and replace the exception being
    // passed on.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::optional<std::int64_t> Database::account_by_email(const std::string& email) {
  auto& s = statement("SELECT id FROM accounts WHERE email = ?");
  s.bind_text(email);
  if (!s.step()) return std::nullopt;
  return s.integer(0);
}

std::int64_t Database::create_account(const std::string& email, const std::string& lang,
                                      std::int64_t now) {
  statement("INSERT INTO accounts(email, lang, created) VALUES (?, ?, ?)")
      .bind_text(email)
      .bind_text(lang)
      .bind(now)
      .run();
  // The id belongs to the latest insert on this connection, which is the one above because
  // transaction() keeps other threads out.
  return sqlite3_last_insert_rowid(db_);
}

void Database::add_token(std::int64_t account, const std::string& token_hash, std::int64_t now) {
  statement("INSERT INTO tokens(account_id, hash, created) VALUES (?, ?, ?)")
      .bind(account)
      .bind_blob(token_hash)
      .bind(now)
      .run();
  // Trims after the insert, so the new token counts among the eight: a ninth sign-in drops the
  // oldest. Ordering by rowid also separates tokens created in the same second. ?1 appears twice
  // but is bound once.
  statement(
      "DELETE FROM tokens WHERE account_id = ?1 AND rowid NOT IN "
      "(SELECT rowid FROM tokens WHERE account_id = ?1 ORDER BY rowid DESC LIMIT ?2)")
      .bind(account)
      .bind(kTokensPerAccount)
      .run();
}

bool Database::token_matches(std::int64_t account, const std::string& token_hash) {
  auto& s = statement("SELECT hash FROM tokens WHERE account_id = ?");
  s.bind(account);
  // Goes through all rows without stopping at a match, so the time does not tell which token
  // matched.
  bool match = false;
  while (s.step()) match |= crypto::equal(s.bytes(0), token_hash);
  return match;
}

std::optional<ProgressRecord> Database::load_record(std::int64_t account) {
  auto& s = statement(
      "SELECT coins, remove_ads, total_coins, video_ads, level_status, level_helps, level_text "
      "FROM records WHERE account_id = ?");
  s.bind(account);
  if (!s.step()) return std::nullopt;
  ProgressRecord r;
  r.coins = static_cast<std::int32_t>(s.integer(0));
  r.remove_ads = static_cast<std::int32_t>(s.integer(1));
  r.total_coins = static_cast<std::int32_t>(s.integer(2));
  r.video_ads = static_cast<std::int32_t>(s.integer(3));
  r.level_status = s.bytes(4);
  r.level_helps = s.bytes(5);
  r.level_text = s.bytes(6);
  return r;
}

void Database::save_record(std::int64_t account, const ProgressRecord& r, std::int64_t now) {
  // Inserts the first record of an account and overwrites it later. With foreign keys on, an
  // unknown account makes this throw.
  statement(
      "INSERT INTO records(account_id, coins, remove_ads, total_coins, video_ads, level_status, "
      "level_helps, level_text, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(account_id) DO UPDATE SET coins = excluded.coins, "
      "remove_ads = excluded.remove_ads, total_coins = excluded.total_coins, "
      "video_ads = excluded.video_ads, level_status = excluded.level_status, "
      "level_helps = excluded.level_helps, level_text = excluded.level_text, "
      "updated = excluded.updated")
      .bind(account)
      .bind(r.coins)
      .bind(r.remove_ads)
      .bind(r.total_coins)
      .bind(r.video_ads)
      .bind_text(r.level_status)
      .bind_text(r.level_helps)
      .bind_text(r.level_text)
      .bind(now)
      .run();
}

void Database::put_code(const std::string& email, const PendingCode& c) {
  // One code per address: a new one replaces the old, including its count of wrong tries.
  statement(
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

std::optional<PendingCode> Database::get_code(const std::string& email) {
  auto& s = statement("SELECT salt, hash, expires, wrong_tries FROM codes WHERE email = ?");
  s.bind_text(email);
  if (!s.step()) return std::nullopt;
  // Expiry is not checked here; an old code is returned like a fresh one.
  return PendingCode{s.bytes(0), s.bytes(1), s.integer(2), static_cast<int>(s.integer(3))};
}

void Database::count_wrong_try(const std::string& email) {
  // Adds within SQL, so no earlier read is needed; an address without a code changes nothing.
  statement("UPDATE codes SET wrong_tries = wrong_tries + 1 WHERE email = ?")
      .bind_text(email)
      .run();
}

void Database::delete_code(const std::string& email) {
  statement("DELETE FROM codes WHERE email = ?").bind_text(email).run();
}

}  // namespace server
