// The progress record that the data server has not acknowledged yet, kept in the private
// data directory ("tessaro.pending") so that it survives the end of the run and is sent at
// the next start. It holds the account id it belongs to, the record, and the server's
// record it grew from (for the merge, common/record_merge.h); never the token. Written
// atomically with mode 0600 (persist/atomic_file.h); a damaged file, or one whose records
// hold impossible values (ProgressRecord::fault), is logged and removed.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "persist/progress_record.h"

namespace persist {

struct PendingRecord {
  int id = 0;
  ProgressRecord record;
  std::optional<ProgressRecord> base;
  // The server's revision of `base` and the run's device name, when the server numbers its
  // records: the next start then lets the server merge, which knows what this device had
  // already delivered.
  std::optional<std::int64_t> base_revision = std::nullopt;
  std::string device = {};

  // The data directory + "/tessaro.pending".
  static std::string path();
  // The kept record; nullopt when there is none (or it was damaged).
  static std::optional<PendingRecord> read();
  // Replaces the file; false (logged) when it could not be written.
  bool write() const;
  static void remove();
};

}  // namespace persist
