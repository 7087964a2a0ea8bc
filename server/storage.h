// What the server keeps: accounts and their token hashes, progress records, pending validation
// codes and the counters that limit code guessing, behind one interface so that a deployment can
// swap the backend (SQLite by default).
//
// Work is handed to the store as a unit: a function that reads and writes through a
// Transaction. A unit is applied whole or not at all, units are applied in the order they were
// handed over, and a unit is reported done only once it is durable (or has failed). A backend
// may let concurrent units share one transaction and one sync to disk, and may run a unit again
// after undoing its first run (what a unit tells its caller must come from the run that counts:
// set it, never accumulate it). Safe from any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/progress_record.h"

namespace server {

struct PendingCode {
  std::string salt, hash;  // hash = SHA-256(salt + code)
  std::int64_t expires = 0;
  int wrong_tries = 0;
};

// Counters of one subject ("email:<address>", "client:<peer address>" or
// "client-email:<peer address> <address>") for the code limits.
struct Limit {
  std::int64_t window_start = 0;  // start of the current hour of sent codes
  int sent = 0;                   // codes asked for in that hour
  int failures = 0;               // wrong codes since the last success, across codes
  int lockouts = 0;               // lock-outs since the last success; each one lasts longer
  std::int64_t locked_until = 0;
  std::int64_t last_failure = 0;

  bool operator==(const Limit&) const = default;
};

// The operations a unit may use. Valid only inside the run() call that passed it.
class Transaction {
 public:
  virtual ~Transaction() = default;

  virtual std::optional<std::int64_t> account_by_email(const std::string& email) = 0;
  virtual std::int64_t create_account(const std::string& email, const std::string& lang,
                                      std::int64_t now) = 0;
  // Keeps the newest few tokens per account (one per device that signed in).
  virtual void add_token(std::int64_t account, const std::string& token_hash, std::int64_t now) = 0;
  virtual bool token_matches(std::int64_t account, const std::string& token_hash) = 0;

  virtual std::optional<ProgressRecord> load_record(std::int64_t account) = 0;
  virtual void save_record(std::int64_t account, const ProgressRecord& record,
                           std::int64_t now) = 0;

  virtual void put_code(const std::string& email, const PendingCode& code) = 0;
  virtual std::optional<PendingCode> get_code(const std::string& email) = 0;
  virtual void count_wrong_try(const std::string& email) = 0;
  virtual void delete_code(const std::string& email) = 0;

  // A subject without counters reads as Limit{}.
  virtual Limit limit(const std::string& subject) = 0;
  virtual void put_limit(const std::string& subject, const Limit& limit) = 0;
};

class Storage {
 public:
  using Unit = std::function<void(Transaction&)>;
  // Receives null once the unit is committed to disk, else why it is not: the unit's own
  // exception (which undid that unit alone) or the failed commit's std::runtime_error.
  using Done = std::function<void(std::exception_ptr)>;

  virtual ~Storage() = default;

  // Hands the unit over without waiting for other units. done is called exactly once, after the
  // unit has been destroyed, from the store's own thread, or from this call: when the store is
  // closed, or when it was idle and applied the unit at once on the calling thread (a backend
  // may). done must be quick, since the next batch may wait for it, must not take a lock the
  // caller holds around submit, and hands any real work to another thread.
  virtual void submit(Unit unit, Done done) = 0;

  // Runs unit and returns once it is committed to disk; rethrows what done would receive.
  void run(const Unit& unit);

  // Finishes the units already handed over, then refuses new ones (they throw).
  virtual void close() = 0;
};

using StorageLog = std::function<void(const std::string&)>;

// The SQLite store in WAL mode with synchronous=FULL; the file, its WAL and SHM are created
// 0600. Throws std::runtime_error when the file cannot be opened.
std::unique_ptr<Storage> open_sqlite_storage(const std::filesystem::path& file, StorageLog log);

// The PostgreSQL store for several server processes on one database. The password comes the
// way libpq looks for it (PGPASSWORD, PGPASSFILE, ~/.pgpass), never from the connection text.
struct PostgresOptions {
  std::string conninfo;                   // a libpq connection URI, postgresql://...
  int connections = 4;                    // the pool: each connection commits batches of its own
  std::string synchronous_commit = "on";  // "on": a save is answered once it is on disk
};
// Creates or migrates the schema, then opens the pool. Throws std::runtime_error when the
// database cannot be reached or its schema is newer than this server knows.
std::unique_ptr<Storage> open_postgres_storage(const PostgresOptions& options, StorageLog log);

}  // namespace server
