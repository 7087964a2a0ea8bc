// The schema migrations of the two backends: the SQL files of server/migrations (PostgreSQL)
// and server/migrations/sqlite, compiled in at build time in the order of their numbers, each
// with its file's SHA-256. A database records the version, name and checksum of every
// migration it ran, so that a file edited after it ran is noticed instead of silently
// differing from what the database holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct Migration {
  int version;           // the number the file name starts with
  const char* name;      // the file name
  const char* checksum;  // SHA-256 of the file, in hex
  const char* sql;
};

const std::vector<Migration>& postgres_migrations();
const std::vector<Migration>& sqlite_migrations();

// A row of a database's schema_version; checksum "" for one recorded before checksums were.
struct AppliedMigration {
  std::int64_t version;
  std::string checksum;
};

// The migrations of `all` that a database which ran `applied` still needs, in order. Throws
// std::runtime_error with a line naming the fault when the database cannot be brought up to
// date by them: a migration it ran was edited since (its checksum differs), it ran one this
// server has no file for or one newer than all of them, or a file is numbered below the
// newest one it ran but never ran.
std::vector<const Migration*> pending_migrations(const std::vector<Migration>& all,
                                                 const std::vector<AppliedMigration>& applied);

}  // namespace server
