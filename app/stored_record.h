// A run that opens a scene directly (--scene) skips the start-up flow, which is what loads the
// player's progress from the data server. Before such a scene opens, the stored record is
// loaded here instead (with the account of the settings file, and merged with progress an
// earlier run kept), so the scene plays, and saves, the player's own record. When it cannot
// be loaded, the run saves nothing (persist::JsonHandler::hold_saves) until the start-up scene
// loads it: a new player's progress must never reach the server over the stored one.
//
// The load waits for its reply (at most 10 seconds) before the first frame; it is meant for
// the developer flag only, never for the start-up scene.
#pragma once

#include <string>

namespace app {

// True when the record was loaded into Exchange, or when there is no account yet (nothing
// stored to load). False, with the reason in `why`, when it could not be loaded.
bool load_stored_record(std::string* why);

}  // namespace app
