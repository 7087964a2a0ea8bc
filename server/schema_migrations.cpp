/*
 * Compares the migrations compiled in with those a database has recorded, and runs no SQL itself.
 * Recorded rows are checked first, which also finds the newest version among them; the files are
 * then walked to collect those that never ran.
 */
#include "server/schema_migrations.h"

#include <algorithm>
#include <stdexcept>

namespace server {

std::vector<const Migration*> pending_migrations(const std::vector<Migration>& all,
                                                 const std::vector<AppliedMigration>& applied) {
  // Relies on `all` being in ascending order; with no files this is 0, so a recorded version 1
  // already counts as too new.
  const int newest_file = all.empty() ? 0 : all.back().version;
  std::int64_t newest_applied = 0;
  for (const AppliedMigration& a : applied) {
    newest_applied = std::max(newest_applied, a.version);
    if (a.version > newest_file)
      throw std::runtime_error("the database's schema version " + std::to_string(a.version) +
                               " is newer than this server knows (" + std::to_string(newest_file) +
                               ")");
    const auto m = std::find_if(all.begin(), all.end(),
                                [&](const Migration& f) { return f.version == a.version; });
    if (m == all.end())
      throw std::runtime_error("the database ran migration " + std::to_string(a.version) +
                               ", which this server has no file for");
    // An empty checksum has nothing to compare with, so that row passes on its version alone.
    if (!a.checksum.empty() && a.checksum != m->checksum)
      throw std::runtime_error(std::string("database migration ") + m->name +
                               " was edited after the database ran it (checksum then " +
                               a.checksum + ", now " + m->checksum +
                               "): restore the file and put the change in a new migration");
  }
  std::vector<const Migration*> pending;
  for (const Migration& m : all) {
    const bool ran = std::any_of(applied.begin(), applied.end(),
                                 [&](const AppliedMigration& a) { return a.version == m.version; });
    if (ran) continue;
    // With files 1, 2, 4 and rows 1, 4, file 2 throws since 2 < 4; with rows 1, 2, only 4 is
    // pending.
    if (m.version < newest_applied)
      throw std::runtime_error(std::string("database migration ") + m.name +
                               " never ran, but the database ran newer ones (up to " +
                               std::to_string(newest_applied) + "): renumber it above them");
    // Points into `all`, which must outlive the result unchanged.
    pending.push_back(&m);
  }
  return pending;
}

}  // namespace server
