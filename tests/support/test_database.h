// The database a server test runs on: a SQLite file in the test's directory, or, when
// TESSARO_TEST_POSTGRES holds a libpq URI (set by tests/server_pg/with_postgres.sh), that
// PostgreSQL database emptied for the test. One suite, two backends.
#pragma once

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_support {

inline const char* postgres_uri() {
  const char* uri = std::getenv("TESSARO_TEST_POSTGRES");
  return uri && *uri ? uri : nullptr;
}

// Runs SQL on the test's PostgreSQL database; throws with the server's message on failure.
inline void postgres_exec(const std::string& sql) {
  PGconn* c = PQconnectdb(postgres_uri());
  if (PQstatus(c) != CONNECTION_OK) {
    const std::string why = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("test database: " + why);
  }
  PQclear(PQexec(c, "SET client_min_messages = warning"));
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  const std::string why = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("test database: " + why);
}

// Everything the server created goes, so that it starts from an empty database.
inline void empty_postgres() {
  postgres_exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
}

// The --db of a test: the PostgreSQL URI (emptied) or <dir>/server.db.
inline std::filesystem::path test_database(const std::filesystem::path& dir) {
  if (!postgres_uri()) return dir / "server.db";
  empty_postgres();
  return postgres_uri();
}

}  // namespace test_support
