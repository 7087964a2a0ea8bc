// FileManagement: the local settings file "tessaro.vbk" in the private data directory,
// which keeps Exchange's email, token, id, lang, audioOn, privacy_policy and npa across
// restarts. Main thread only; holds no state but the file's path.
//
// The file is replaced atomically (a temporary file in the same directory, flushed to disk,
// renamed over the old one), so a crash mid-write never loses the account. File 0600, a
// directory we create 0700. A file that is not one valid PlayerData record is logged and
// treated like a missing one. A record a newer version wrote (members we do not know, or ours
// in another order) is read, not damaged: the game takes its seven members, and every save
// writes the others back as they were, in the file's order. Failures are logged, never
// thrown; the values stay in Exchange for the next save.
#pragma once

#include <string>

namespace persist {

struct FileManagement {
  // The full file name; "" until first use, then the data directory + "/tessaro.vbk".
  static inline std::string path;

  // Writes the seven Exchange fields to the file.
  static void SaveData();
  // Loads the seven fields from the file; writes the current values when the file is
  // missing or damaged.
  static void LoadData();
};

}  // namespace persist
