// The page's private data directory: a folder of Emscripten's file system kept in the
// browser's IndexedDB (IDBFS), so the settings file and the kept progress survive a reload.
//
// The game writes its files as on the desktop (temporary file, then rename); the folder is
// copied to IndexedDB between frames, never inside one, and one copy is one IndexedDB
// transaction, so the stored folder is always the state at the end of some frame: a file is
// either its old or its new content. flush() starts a copy when something under the folder
// changed since the last one (at most one at a time; a change during a copy starts the next).
//
// Storage the browser refuses (private mode, quota, IndexedDB switched off) is reported once
// (the log and the page's own message) and the game plays on from memory.
#pragma once

#include <functional>
#include <string>

namespace engine::web {

// Mounts `dir` and reads what IndexedDB holds into it; `ready` runs once that is done (or
// failed), from a later browser task.
void mount_storage(const std::string& dir, std::function<void()> ready);
// Copies the folder to IndexedDB when it changed; call once per frame.
void flush_storage();
// True once the browser refused the storage (the game then keeps everything in memory).
bool storage_refused();

}  // namespace engine::web
