/*
 * Keeps a folder of the in-memory file system mirrored in IndexedDB. mount_storage() wraps the FS
 * calls that change files so that they mark the folder dirty, mounts it and reads the stored copy
 * in; flush_storage() then writes it back when it is dirty and no copy is running. The page script
 * reports back through the two exported functions, and a refusal stops further copying for the
 * rest of the visit.
 */
#include "engine/web/browser_storage.h"

#include <emscripten.h>

#include <utility>

#include "engine/log.h"

namespace engine::web {
namespace {

std::function<void()>& ready_callback() {
  static std::function<void()> cb;
  return cb;
}
bool g_refused = false;

}  // namespace

// clang-format off
EM_JS(void, tessaro_storage_mount, (const char* dir_ptr), {
  const dir = UTF8ToString(dir_ptr);
  const state = {dir : dir, dirty : false, busy : false, again : false, refused : false};
  Module.tessaroStorage = state;
  const touched = (path) => {
    if (path === dir || path.startsWith(dir + '/')) state.dirty = true;
  };
  // Every change under the folder goes through one of these (the system calls look them up
  // on FS at each call).
  const wrap = (name, paths) => {
    const inner = FS[name];
    FS[name] = function() {
      // The real call goes first: if it throws, nothing is marked dirty.
      const result = inner.apply(this, arguments);
      for (const p of paths(arguments)) touched(p);
      return result;
    };
  };
  wrap('write', (a) => [a[0] && a[0].path || ""]);
  wrap('rename', (a) => [ a[0], a[1] ]);
  wrap('unlink', (a) => [a[0]]);
  wrap('rmdir', (a) => [a[0]]);
  wrap('mkdir', (a) => [a[0]]);
  wrap('truncate', (a) => [typeof a[0] === 'string' ? a[0] : ""]);
  wrap('ftruncate', (a) => [(FS.getStream(a[0]) || {}).path || ""]);
  const refuse = (why) => {
    if (state.refused) return;
    state.refused = true;
    _tessaro_storage_refused();
    if (Module.onStorageRefused) Module.onStorageRefused(String(why));
  };
  state.refuse = refuse;
  try {
    try {
      FS.mkdir(dir);
    } catch (e) {
      // there already
    }
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    refuse(e);
    // A failed mount still reports ready, so the caller can go on with files in memory.
    _tessaro_storage_ready();
    return;
  }
  FS.syncfs(
      true, (err) => {
        if (err) refuse(err);
        state.dirty = false;
        _tessaro_storage_ready();
      });
});
// clang-format on

// clang-format off
EM_JS(void, tessaro_storage_flush, (), {
  const state = Module.tessaroStorage;
  if (!state || state.refused || !state.dirty) return;
  if (state.busy) {
    // Only noted here; once the running copy ends the folder is marked dirty, and the next flush
    // starts another.
    state.again = true;
    return;
  }
  state.dirty = false;
  state.busy = true;
  FS.syncfs(
      false, (err) => {
        state.busy = false;
        if (err) {
          state.refuse(err);
          return;
        }
        if (state.again) {
          state.again = false;
          state.dirty = true;
        }
      });
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE void tessaro_storage_ready() {
  // The slot is emptied before the call, so the callback runs once and may itself store a new one.
  auto cb = std::exchange(ready_callback(), nullptr);
  if (cb) cb();
}

EMSCRIPTEN_KEEPALIVE void tessaro_storage_refused() {
  if (g_refused) return;
  g_refused = true;
  log("storage: the browser refuses to keep the game's files; this visit plays from memory");
}

}  // extern "C"

void mount_storage(const std::string& dir, std::function<void()> ready) {
  // Stored before mounting, because a failed mount calls tessaro_storage_ready() before
  // tessaro_storage_mount() returns.
  ready_callback() = std::move(ready);
  tessaro_storage_mount(dir.c_str());
}

void flush_storage() {
  tessaro_storage_flush();
}

bool storage_refused() {
  return g_refused;
}

}  // namespace engine::web
