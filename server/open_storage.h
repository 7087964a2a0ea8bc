// Picks the store the settings name: a libpq URI (postgresql://... or postgres://...) selects
// PostgreSQL, anything else is a SQLite file.
#pragma once

#include <memory>
#include <string_view>

#include "server/settings.h"
#include "server/storage.h"

namespace server {

bool is_postgres_uri(std::string_view db);

// Throws std::runtime_error when the store cannot be opened, or when a PostgreSQL URI carries
// a password (that belongs in PGPASSWORD or a PGPASSFILE, out of the process list and logs).
std::unique_ptr<Storage> open_storage(const Settings& settings, StorageLog log);

}  // namespace server
