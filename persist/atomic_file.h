// Whole-file writes and reads for the small private files of the data directory: a file
// is replaced atomically (a temporary file in the same directory, mode 0600, flushed to
// disk, renamed over the old one, the directory flushed), so a crash mid-write leaves
// either the old file or the new one. A directory we create is 0700.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace persist {

// Writes `bytes` to `target`. "" on success, else what failed.
std::string replace_file(const std::string& target, const std::vector<std::uint8_t>& bytes);

enum class ReadStatus { Ok, Missing, Failed };

// Reads a regular file of at most `max_size` bytes into `out`; `why` says what failed.
ReadStatus read_file(const std::string& file, off_t max_size, std::vector<std::uint8_t>& out,
                     std::string& why);

}  // namespace persist
