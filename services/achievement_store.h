// The games-service stand-in's record of completed achievements: one identifier a line in
// a file of the player's data directory, so unlocks survive a restart. Reporting an
// achievement that is already complete changes nothing. The file is replaced atomically
// (temporary file, flush, rename; mode 0600); lines that are not identifiers are ignored,
// so a damaged file loses at most its damaged lines.
//
// Lifetime: owned by the games service; reads the file once, when made. Main thread only.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace services {

class AchievementStore {
 public:
  // `file` empty: kept in memory only.
  explicit AchievementStore(std::filesystem::path file);

  bool unlocked(const std::string& id) const { return done_.count(id) > 0; }
  std::size_t size() const { return done_.size(); }
  // Marks `id` complete and stores the record. True when it is stored, also when it was
  // complete already; false (and nothing changes) when the file cannot be written.
  bool Complete(const std::string& id);

  // What the file holds: 1 to 64 letters, digits, '_' or '-'.
  static bool valid_id(const std::string& id);

 private:
  bool write(const std::set<std::string>& ids) const;

  std::filesystem::path file_;
  std::set<std::string> done_;
};

}  // namespace services
