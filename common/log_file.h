// What keeps a log bounded, for the game's log and the server's: a file rotated by size, and
// the folding of a line repeated many times in a row into one summary line.
//
// RotatingFile appends lines to FILE; a line that would take FILE past `max_bytes` first moves
// FILE to FILE.1 (FILE.1 to FILE.2, and so on; the oldest of `keep` is dropped) and starts
// FILE again, so the log never takes more than about (keep + 1) * max_bytes. The file is
// created 0600 and written unbuffered, so what a killed process logged is in it.
//
// RepeatFolder turns a run of one line into the line once and then "… repeated N times"
// when another line ends the run (or at flush(), and every kEvery repeats of a run that goes
// on), so a client that makes the server write the same line without end costs a few bytes.
//
// Neither class locks: their owner serialises the calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace common {

class RotatingFile {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = std::uintmax_t{1} << 20;
  static constexpr int kDefaultKeep = 3;

  RotatingFile() = default;
  ~RotatingFile();
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  // Opens `file` for appending; false when it cannot be opened (the error in errno).
  bool open(const std::filesystem::path& file, std::uintmax_t max_bytes = kDefaultMaxBytes,
            int keep = kDefaultKeep);
  void close();
  bool is_open() const { return fd_ >= 0; }
  // Writes `line` and a line break, rotating first when the line would not fit.
  void write_line(std::string_view line);

 private:
  void rotate();

  int fd_ = -1;
  std::filesystem::path path_;
  std::uintmax_t max_bytes_ = kDefaultMaxBytes;
  int keep_ = kDefaultKeep;
};

class RepeatFolder {
 public:
  static constexpr long kEvery = 1000;

  // The lines to write for `line`: none while it repeats the line before it (but the summary
  // every kEvery repeats); else the summary of the run it ends, if any, then the line.
  std::vector<std::string> feed(std::string_view line);
  // The summary of the run still open, or "" when there is none; the run then ends.
  std::string flush();

  static std::string summary(long repeats);

 private:
  std::string last_;
  bool any_ = false;
  long repeats_ = 0;   // repeats of last_ not yet summarised
  long reported_ = 0;  // repeats of last_ already summarised (every kEvery)
};

}  // namespace common
