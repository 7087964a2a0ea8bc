/*
 * Carries seven settings between Exchange and one file, with to_nrbf and from_nrbf converting the
 * record and the atomic file functions doing the disk work. A load without a usable file turns
 * into a save, so the current values become the new file. A save in turn reads the old file first,
 * to carry over its layout.
 */
#include "persist/file_management.h"

#include <sys/types.h>

#include <optional>
#include <vector>

#include "engine/log.h"
#include "engine/paths.h"
#include "persist/atomic_file.h"
#include "persist/player_data.h"
#include "state/exchange.h"

namespace persist {
namespace {

using state::Exchange;

// A real file is well under 1 KiB; anything this large is not ours.
constexpr off_t kMaxFileSize = 1 << 20;

// Fills the path only while it is empty, so one assigned earlier is kept. Both public methods call
// this first, and layout_on_disk relies on that.
void ensure_path() {
  if (FileManagement::path.empty()) {
    FileManagement::path = engine::Paths::data_dir().string() + "/tessaro.vbk";
  }
}

// The layout of the file as it is, when a newer version wrote it: the members this game
// does not know are written back as they were.
std::optional<ForeignLayout> layout_on_disk() {
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Whatever prevents reading the old file, the save goes ahead without a foreign layout.
  if (read_file(FileManagement::path, kMaxFileSize, bytes, why) != ReadStatus::Ok)
    return std::nullopt;
  PlayerDataResult r = from_nrbf(bytes);
  return r.data ? r.data->layout : std::nullopt;
}

}  // namespace

void FileManagement::SaveData() {
  ensure_path();
  PlayerData data;
  // Has to run before replace_file, which puts the new contents where the old layout is read from.
  data.layout = layout_on_disk();
  data.email = Exchange::email;
  data.token = Exchange::token;
  data.id = Exchange::id;
  data.lang = Exchange::lang;
  data.audioOn = Exchange::audioOn;
  data.privacy_policy = Exchange::privacy_policy;
  data.npa = Exchange::npa;
  const std::string failed = replace_file(path, to_nrbf(data));
  if (!failed.empty()) {
    engine::log("FileManagement: could not save the settings file (" + failed + ")");
  }
}

void FileManagement::LoadData() {
  ensure_path();
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (read_file(path, kMaxFileSize, bytes, why)) {
    case ReadStatus::Missing:
      SaveData();
      return;
    case ReadStatus::Failed:
      engine::log("FileManagement: could not read the settings file (" + why +
                  "); writing it anew");
      SaveData();
      return;
    case ReadStatus::Ok:
      break;
  }
  PlayerDataResult r = from_nrbf(bytes);
  // Exchange is assigned only after the whole record has decoded, so a damaged file changes none
  // of the current values, and those are what gets saved.
  if (!r.data) {
    engine::log("FileManagement: the settings file is damaged (" + r.error + "); writing it anew");
    SaveData();
    return;
  }
  for (const std::string& name : r.dropped)
    engine::log("FileManagement: the settings member " + name +
                " of a newer version holds an object; it is not kept");
  const PlayerData& d = *r.data;
  // Strings absent from the record become "", except npa, whose fallback is "2". They do not keep
  // their earlier Exchange value.
  Exchange::email = d.email.value_or("");
  Exchange::token = d.token.value_or("");
  Exchange::id = d.id;
  Exchange::lang = d.lang.value_or("");
  Exchange::audioOn = d.audioOn;
  Exchange::privacy_policy = d.privacy_policy;
  Exchange::npa = d.npa.value_or("2");
}

}  // namespace persist
