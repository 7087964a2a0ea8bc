/*
 * Wraps SQLite's default VFS so that small writes to a WAL file are collected in memory and passed
 * on in larger pieces. gathering_vfs registers the wrapper; x_open then builds a File in SQLite's
 * memory with the default VFS's file object behind it, and the function table sends each later
 * call to the wrappers here. x_write fills the buffer of a WAL file, and flush empties it before a
 * call whose result depends on those bytes. Other files use the same table, but their buffer stays
 * empty and their calls go straight through.
 */
#include "server/gathering_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace server {
namespace {

constexpr const char* kName = "tessaro-gather";
// Past this (128 frames), gathered writes go to the file system before more are taken, so that a
// large batch does not keep megabytes of copies.
constexpr std::size_t kMaxGathered = 1u << 20;

// The default VFS, stored in pAppData at registration. Calls forwarded to it must pass it as their
// first argument, not our VFS, because it may read its own pAppData.
sqlite3_vfs* real_vfs(sqlite3_vfs* vfs) {
  return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Our file: the default VFS's own file object follows it in the same allocation.
struct File {
  // Must stay the first member: SQLite holds a pointer to it, and of() casts that pointer back to
  // the whole File.
  sqlite3_file base;
  sqlite3_file* real;
  // Set once at open; only a file with this set ever has gathered bytes.
  bool wal;
  sqlite3_int64 start = 0;     // offset of gathered[0] in the file
  std::vector<char> gathered;  // writes not yet handed to the file system
};

File* of(sqlite3_file* f) {
  return reinterpret_cast<File*>(f);
}
const sqlite3_io_methods* real_methods(File* f) {
  return f->real->pMethods;
}

// Hands the gathered bytes over in order, starting at f->start, and stops at the first error.
// 150000 bytes go out as 65536, 65536 and 18928. With an empty buffer it does nothing and returns
// SQLITE_OK, so callers need not test first.
int flush(File* f) {
  int rc = SQLITE_OK;
  // The default VFS takes at most 128 KiB - 1 bytes per write.
  constexpr std::size_t kChunk = 64u << 10;
  for (std::size_t at = 0; at < f->gathered.size() && rc == SQLITE_OK; at += kChunk) {
    const std::size_t n = std::min(kChunk, f->gathered.size() - at);
    rc = real_methods(f)->xWrite(f->real, f->gathered.data() + at, static_cast<int>(n),
                                 f->start + static_cast<sqlite3_int64>(at));
  }
  // The buffer is emptied after an error too, so callers must pass the error code on to SQLite.
  f->gathered.clear();
  return rc;
}

int x_close(sqlite3_file* file) {
  File* f = of(file);
  // The real file is closed even when the flush fails, and the flush error, being the earlier one,
  // is the one reported.
  const int flushed = flush(f);
  const int rc = real_methods(f)->xClose(f->real);
  // x_open built the File with placement new, so the destructor is called by hand to free the
  // vector; the memory itself belongs to SQLite.
  f->~File();
  return flushed != SQLITE_OK ? flushed : rc;
}

int x_read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  File* f = of(file);
  const auto end = f->start + static_cast<sqlite3_int64>(f->gathered.size());
  // Flushes only when the read overlaps the gathered range. With 4120 bytes gathered from offset
  // 32, the range ends at 4152: a read of 24 bytes at 4128 flushes first, one at 4152 does not.
  if (!f->gathered.empty() && offset < end && offset + amount > f->start) {
    if (const int rc = flush(f); rc != SQLITE_OK) return rc;
  }
  return real_methods(f)->xRead(f->real, out, amount, offset);
}

// Gathers one contiguous range per file. A 24-byte frame header at offset 32 starts the range; a
// 4096-byte page at 56 meets its end and joins it, making 4120 bytes. A write that begins before
// the range or leaves a gap after it flushes the range and starts a new one.
int x_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  File* f = of(file);
  if (!f->wal) return real_methods(f)->xWrite(f->real, data, amount, offset);
  const auto end = f->start + static_cast<sqlite3_int64>(f->gathered.size());
  const bool joins = !f->gathered.empty() && offset >= f->start && offset <= end;
  // After the flush the buffer is empty, so the new start makes the position 0 and this write
  // opens the next range.
  if (!joins || f->gathered.size() + static_cast<std::size_t>(amount) > kMaxGathered) {
    if (const int rc = flush(f); rc != SQLITE_OK) return rc;
    f->start = offset;
  }
  // An append, or a rewrite of gathered bytes (SQLite rewrites a frame's checksum in place).
  const auto at = static_cast<std::size_t>(offset - f->start);
  // Grows only when the write runs past the end; a rewrite inside the range keeps its length and
  // the bytes after it.
  if (at + static_cast<std::size_t>(amount) > f->gathered.size())
    f->gathered.resize(at + static_cast<std::size_t>(amount));
  std::memcpy(f->gathered.data() + at, data, static_cast<std::size_t>(amount));
  return SQLITE_OK;
}

int x_truncate(sqlite3_file* file, sqlite3_int64 size) {
  File* f = of(file);
  // Flushing first keeps gathered bytes from being written after the cut, which would make the
  // file grow again.
  if (const int rc = flush(f); rc != SQLITE_OK) return rc;
  return real_methods(f)->xTruncate(f->real, size);
}

int x_sync(sqlite3_file* file, int flags) {
  File* f = of(file);
  // The sync can only make durable what the file system already has, so the gathered bytes must go
  // first, and the sync is skipped if they could not be written.
  if (const int rc = flush(f); rc != SQLITE_OK) return rc;
  return real_methods(f)->xSync(f->real, flags);
}

int x_file_size(sqlite3_file* file, sqlite3_int64* size) {
  File* f = of(file);
  // The real file is shorter than SQLite believes while bytes are still gathered.
  if (const int rc = flush(f); rc != SQLITE_OK) return rc;
  return real_methods(f)->xFileSize(f->real, size);
}

// The lock, control and shared-memory calls pass straight through and do not flush, so gathered
// bytes survive an unlock.
int x_lock(sqlite3_file* file, int level) {
  return real_methods(of(file))->xLock(of(file)->real, level);
}
int x_unlock(sqlite3_file* file, int level) {
  return real_methods(of(file))->xUnlock(of(file)->real, level);
}
int x_check_reserved_lock(sqlite3_file* file, int* out) {
  return real_methods(of(file))->xCheckReservedLock(of(file)->real, out);
}
int x_file_control(sqlite3_file* file, int op, void* arg) {
  return real_methods(of(file))->xFileControl(of(file)->real, op, arg);
}
int x_sector_size(sqlite3_file* file) {
  return real_methods(of(file))->xSectorSize(of(file)->real);
}
int x_device_characteristics(sqlite3_file* file) {
  return real_methods(of(file))->xDeviceCharacteristics(of(file)->real);
}
int x_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  // The shared-memory methods exist from version 2 of the method table on; in an older table those
  // fields must not be read.
  const auto* m = real_methods(of(file));
  return m->iVersion >= 2 ? m->xShmMap(of(file)->real, region, size, extend, out) : SQLITE_IOERR;
}
int x_shm_lock(sqlite3_file* file, int offset, int n, int flags) {
  const auto* m = real_methods(of(file));
  return m->iVersion >= 2 ? m->xShmLock(of(file)->real, offset, n, flags) : SQLITE_IOERR;
}
void x_shm_barrier(sqlite3_file* file) {
  const auto* m = real_methods(of(file));
  if (m->iVersion >= 2) m->xShmBarrier(of(file)->real);
}
int x_shm_unmap(sqlite3_file* file, int delete_flag) {
  const auto* m = real_methods(of(file));
  return m->iVersion >= 2 ? m->xShmUnmap(of(file)->real, delete_flag) : SQLITE_OK;
}
int x_fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  const auto* m = real_methods(of(file));
  // A mapping of a WAL file would not show the gathered bytes, so it is never mapped. A null page
  // with SQLITE_OK tells SQLite to use x_read.
  if (m->iVersion >= 3 && !of(file)->wal) return m->xFetch(of(file)->real, offset, amount, out);
  *out = nullptr;  // no mapping: SQLite reads instead
  return SQLITE_OK;
}
int x_unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  const auto* m = real_methods(of(file));
  // Uses the same condition as x_fetch, so only calls that could have come from a real mapping
  // reach the default VFS.
  return m->iVersion >= 3 && !of(file)->wal ? m->xUnfetch(of(file)->real, offset, page) : SQLITE_OK;
}

// The entries are positional and must keep the order of sqlite3_io_methods. The table claims
// version 3 whatever the wrapped file supports, which is why the wrappers above check the real
// version.
const sqlite3_io_methods kMethods = {
    3,
    x_close,
    x_read,
    x_write,
    x_truncate,
    x_sync,
    x_file_size,
    x_lock,
    x_unlock,
    x_check_reserved_lock,
    x_file_control,
    x_sector_size,
    x_device_characteristics,
    x_shm_map,
    x_shm_lock,
    x_shm_barrier,
    x_shm_unmap,
    x_fetch,
    x_unfetch,
};

// The size of File rounded up to the strictest basic alignment, so that the object behind it is
// properly aligned. With an alignment of 16, a size of 56 gives (56 + 15) / 16 * 16 = 64.
std::size_t real_offset() {
  return (sizeof(File) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
         alignof(std::max_align_t);
}

int x_open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  auto* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + real_offset());
  // Zeroed so that pMethods is reliably null if the real open fails before setting it.
  std::memset(real, 0, static_cast<std::size_t>(real_vfs(vfs)->szOsFile));
  const int rc = real_vfs(vfs)->xOpen(real_vfs(vfs), name, real, flags, out_flags);
  if (rc != SQLITE_OK || !real->pMethods) {
    // The default VFS may need its close even after a failed open.
    if (real->pMethods) real->pMethods->xClose(real);
    // Null methods tell SQLite that there is nothing to close; no File has been built at this
    // point.
    file->pMethods = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  File* f = new (file) File{};
  f->real = real;
  f->wal = (flags & SQLITE_OPEN_WAL) != 0;
  f->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int x_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  return real_vfs(vfs)->xDelete(real_vfs(vfs), name, sync_dir);
}
int x_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return real_vfs(vfs)->xAccess(real_vfs(vfs), name, flags, out);
}
int x_full_pathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  return real_vfs(vfs)->xFullPathname(real_vfs(vfs), name, n, out);
}
void* x_dl_open(sqlite3_vfs* vfs, const char* name) {
  return real_vfs(vfs)->xDlOpen(real_vfs(vfs), name);
}
void x_dl_error(sqlite3_vfs* vfs, int n, char* out) {
  real_vfs(vfs)->xDlError(real_vfs(vfs), n, out);
}
void (*x_dl_sym(sqlite3_vfs* vfs, void* lib, const char* sym))(void) {
  return real_vfs(vfs)->xDlSym(real_vfs(vfs), lib, sym);
}
void x_dl_close(sqlite3_vfs* vfs, void* lib) {
  real_vfs(vfs)->xDlClose(real_vfs(vfs), lib);
}
int x_randomness(sqlite3_vfs* vfs, int n, char* out) {
  return real_vfs(vfs)->xRandomness(real_vfs(vfs), n, out);
}
int x_sleep(sqlite3_vfs* vfs, int micros) {
  return real_vfs(vfs)->xSleep(real_vfs(vfs), micros);
}
int x_current_time(sqlite3_vfs* vfs, double* out) {
  return real_vfs(vfs)->xCurrentTime(real_vfs(vfs), out);
}
int x_get_last_error(sqlite3_vfs* vfs, int n, char* out) {
  return real_vfs(vfs)->xGetLastError ? real_vfs(vfs)->xGetLastError(real_vfs(vfs), n, out) : 0;
}
int x_current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  sqlite3_vfs* r = real_vfs(vfs);
  // Without the integer clock, the Julian day number is turned into milliseconds: 2440587.5 days,
  // the Unix epoch, gives 210866760000000.
  if (r->iVersion >= 2 && r->xCurrentTimeInt64) return r->xCurrentTimeInt64(r, out);
  double days = 0;
  const int rc = r->xCurrentTime(r, &days);
  *out = static_cast<sqlite3_int64>(days * 86400000.0);
  return rc;
}

}  // namespace

// The outcome of the first call is kept for the life of the process, a failure included. Threads
// that call at the same time wait in call_once until it is settled.
const char* gathering_vfs() {
  // Static because SQLite keeps the pointer after registration.
  static sqlite3_vfs vfs{};
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real) return;
    // Version 2 adds xCurrentTimeInt64; the system-call hooks of version 3 are not offered.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes per open file: our File with its padding, then the default
    // VFS's object.
    vfs.szOsFile = static_cast<int>(real_offset()) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = kName;
    vfs.pAppData = real;
    vfs.xOpen = x_open;
    vfs.xDelete = x_delete;
    vfs.xAccess = x_access;
    vfs.xFullPathname = x_full_pathname;
    vfs.xDlOpen = x_dl_open;
    vfs.xDlError = x_dl_error;
    vfs.xDlSym = x_dl_sym;
    vfs.xDlClose = x_dl_close;
    vfs.xRandomness = x_randomness;
    vfs.xSleep = x_sleep;
    vfs.xCurrentTime = x_current_time;
    vfs.xGetLastError = x_get_last_error;
    vfs.xCurrentTimeInt64 = x_current_time_int64;
    ok = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  });
  return ok ? kName : nullptr;
}

}  // namespace server
