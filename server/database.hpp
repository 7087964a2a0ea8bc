// The server's SQLite store: accounts, their token hashes, progress records and pending
// validation codes. One connection in WAL mode, every statement prepared once and bound.
// Thread safety: callers wrap their work in transaction(), which serialises on one mutex and
// commits the whole or nothing; the other members must be called only inside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/progress_record.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

struct PendingCode {
  std::string salt, hash;  // hash = SHA-256(salt + code)
  std::int64_t expires = 0;
  int wrong_tries = 0;
};

class Database {
 public:
  // Opens or creates the file and its tables; throws std::runtime_error on failure.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs fn inside BEGIN IMMEDIATE ... COMMIT; an exception from fn rolls back and is rethrown.
  void transaction(const std::function<void()>& fn);

  std::optional<std::int64_t> account_by_email(const std::string& email);
  std::int64_t create_account(const std::string& email, const std::string& lang, std::int64_t now);
  // Keeps the newest few tokens per account (one per device that signed in).
  void add_token(std::int64_t account, const std::string& token_hash, std::int64_t now);
  bool token_matches(std::int64_t account, const std::string& token_hash);

  std::optional<ProgressRecord> load_record(std::int64_t account);
  void save_record(std::int64_t account, const ProgressRecord& record, std::int64_t now);

  void put_code(const std::string& email, const PendingCode& code);
  std::optional<PendingCode> get_code(const std::string& email);
  void count_wrong_try(const std::string& email);
  void delete_code(const std::string& email);

 private:
  class Statement;
  Statement& statement(const char* sql);
  void exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace server
