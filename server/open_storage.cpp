/*
 * Chooses the storage backend from the form of the db setting and opens it. A PostgreSQL URI is
 * first parsed by libpq to refuse one that holds a password, before any connection is tried.
 */
#include "server/open_storage.h"

#include <libpq-fe.h>

#include <stdexcept>

namespace server {
namespace {

// Lets libpq parse the URI, so a password is found both before the host and as a query parameter.
// PGPASSWORD does not count, as the parser reports only what the string sets.
bool has_password(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (!options) {
    // Copied before the free, because the exception needs the text afterwards.
    const std::string why = error ? error : "cannot parse";
    PQfreemem(error);
    throw std::runtime_error("database URI not valid: " + why);
  }
  bool found = false;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::string_view(o->keyword) == "password" && o->val && *o->val) found = true;
  PQconninfoFree(options);
  return found;
}

}  // namespace

bool is_postgres_uri(std::string_view db) {
  return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::unique_ptr<Storage> open_storage(const Settings& settings, StorageLog log) {
  const std::string db = settings.db.string();
  if (!is_postgres_uri(db)) return open_sqlite_storage(settings.db, std::move(log));
  if (has_password(db))
    throw std::runtime_error(
        "the database URI carries a password: give it in PGPASSWORD or a PGPASSFILE instead");
  PostgresOptions options;
  options.conninfo = db;
  options.connections = settings.db_connections;
  options.synchronous_commit = settings.db_synchronous_commit;
  return open_postgres_storage(options, std::move(log));
}

}  // namespace server
