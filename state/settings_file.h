// The local settings file as the scene layers see it. The file itself (its format, its
// place in the data directory) belongs to the persistence layer; screens of other layers
// store or reload Exchange's device-side settings (email, token, id, lang, audioOn,
// privacy_policy, npa) through these two calls instead of including persist/.
//
// Lifetime: the app wires `save`/`load` once, before the first scene opens
// (app::register_game), and never changes them. Until then the calls do nothing but log.
// Main thread only.
#pragma once

namespace state {

struct SettingsFile {
  using Hook = void (*)();
  static inline Hook save = nullptr;
  static inline Hook load = nullptr;

  // Writes the settings fields of Exchange to the file.
  static void SaveData();
  // Reads them back from the file (a missing or damaged file keeps the current values).
  static void LoadData();
};

}  // namespace state
