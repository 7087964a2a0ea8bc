/*
 * Each call forwards to a function pointer; while that is null it logs and returns, and the caller
 * is not told.
 */
#include "state/settings_file.h"

#include "engine/log.h"

namespace state {

void SettingsFile::SaveData() {
  if (save)
    save();
  else
    engine::log("settings file: no store wired, settings not saved");
}

void SettingsFile::LoadData() {
  if (load)
    load();
  else
    engine::log("settings file: no store wired, settings not loaded");
}

}  // namespace state
