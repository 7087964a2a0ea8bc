// The PostgreSQL schema's migrations: the SQL files of server/migrations, compiled in at build
// time, in the order of their numbers.
#pragma once

#include <vector>

namespace server {

struct Migration {
  int version;       // the number the file name starts with
  const char* name;  // the file name
  const char* sql;
};

const std::vector<Migration>& postgres_migrations();

}  // namespace server
