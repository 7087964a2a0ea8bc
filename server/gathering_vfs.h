// An SQLite VFS over the default one that gathers the writes of a WAL file and hands them to
// the file system in writes of 64 KiB when SQLite syncs, reads or resizes it. SQLite writes each
// frame of a commit with two calls (its header, then its page); a batch of saves is hundreds of
// frames, and each call costs the kernel a lock, a time stamp and a dirty inode. What is on disk
// after each sync is byte for byte what the default VFS leaves.
//
// It relies on every transaction that writes the WAL ending in a sync of it: use it with
// synchronous=FULL and cache_spill=OFF (the server's store sets both), so that no gathered write
// is left over when the write lock goes to another connection.
#pragma once

namespace server {

// Registers the VFS on first use (not as the default) and returns its name, for
// sqlite3_open_v2; null if SQLite has no default VFS to build on.
const char* gathering_vfs();

}  // namespace server
