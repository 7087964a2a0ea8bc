// Where log lines and the libraries' own stderr output end up: the terminal, the log file, or
// the file only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/log_file.h"
#include "engine/audio.h"
#include "engine/log.h"

namespace engine {
namespace {

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Points the process's stderr at a file for the test's lifetime: what reached the terminal.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tessaro-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::cerr.flush();
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(terminal().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    LogSinks::set_stderr(true);
  }
  void TearDown() override {
    LogSinks::set_file({});
    std::cerr.flush();
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path terminal() const { return dir_ / "terminal"; }
  std::filesystem::path log_file() const { return dir_ / "tessaro.log"; }

  std::filesystem::path dir_;
  int saved_ = -1;
};

void library_noise(const char* text) {
  // As C libraries print: straight to the descriptor and through C's stderr.
  if (::write(STDERR_FILENO, text, std::char_traits<char>::length(text)) < 0) std::abort();
  std::fprintf(stderr, "%s", text);
}

TEST_F(LogTest, DetailLinesReachTheFileButNotTheTerminal) {
  LogSinks::set_file(log_file());
  log("for the player");
  log_detail("for the file");
  EXPECT_TRUE(LogSinks::contains("for the file"));
  std::cerr.flush();
  EXPECT_EQ(read(terminal()), "for the player\n");
  EXPECT_EQ(read(log_file()), "for the player\nfor the file\n");
}

TEST_F(LogTest, LibraryNoiseGoesToTheLogFileAndStderrComesBack) {
  LogSinks::set_file(log_file());
  struct stat before {
  }, after{};
  ASSERT_EQ(::fstat(STDERR_FILENO, &before), 0);
  {
    StderrToLogFile quiet;
    library_noise("ALSA lib pcm.c: Unknown PCM\n");
    log("logged meanwhile");
  }
  ASSERT_EQ(::fstat(STDERR_FILENO, &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  log("after");
  std::cerr.flush();
  EXPECT_EQ(read(terminal()), "after\n");
  const std::string file = read(log_file());
  EXPECT_NE(file.find("ALSA lib pcm.c: Unknown PCM\nALSA lib pcm.c: Unknown PCM\n"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("logged meanwhile\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("logged meanwhile\nlogged meanwhile"), std::string::npos) << "twice";
}

TEST_F(LogTest, WithoutALogFileTheNoiseGoesNowhere) {
  {
    StderrToLogFile quiet;
    library_noise("noise\n");
  }
  log("after");
  std::cerr.flush();
  EXPECT_EQ(read(terminal()), "after\n");
}

TEST_F(LogTest, AMissingSoundDeviceIsOneShortLine) {
  LogSinks::set_file(log_file());
  LogSinks::clear();
  // A device that cannot exist: ALSA searches for it and says so on stderr.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string saved_driver = driver ? driver : "";
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "tessaro_no_such_device", 1);
  { auto audio = make_sdl_audio(); }
  ::unsetenv("AUDIODEV");
  if (driver)
    ::setenv("SDL_AUDIODRIVER", saved_driver.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  std::cerr.flush();
  EXPECT_EQ(read(terminal()), "audio: no device, sound is off\n");
  EXPECT_TRUE(LogSinks::contains("audio: no device, sound is off"));
  // SDL's own reason comes first, in the file only.
  const std::string file = read(log_file());
  const auto line = file.find("audio: no device, sound is off\n");
  ASSERT_NE(line, std::string::npos) << file;
  EXPECT_LT(file.find("audio: "), line) << file;
}

// A line repeated in a row reaches the terminal and the file once, then as its count (when
// another line comes, and when the file closes); the capture keeps every line as logged.
TEST_F(LogTest, ALineRepeatedInARowIsWrittenOnceThenCounted) {
  LogSinks::set_file(log_file());
  LogSinks::clear();
  for (int i = 0; i < 5; ++i) log("wrong code");
  log("right code");
  log_detail("detail");
  log_detail("detail");
  LogSinks::set_file({});
  std::cerr.flush();
  EXPECT_EQ(read(terminal()), "wrong code\n\u2026 repeated 4 times\nright code\n");
  EXPECT_EQ(read(log_file()),
            "wrong code\n\u2026 repeated 4 times\nright code\ndetail\n\u2026 repeated 1 time\n");
  const auto lines = LogSinks::captured();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "wrong code"), 5);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "detail"), 2);
}

// A run that never ends is still counted, every thousand repeats.
TEST(RepeatFolder, ARunThatGoesOnIsSummarisedEveryThousand) {
  common::RepeatFolder f;
  std::vector<std::string> out;
  for (int i = 0; i < 2500; ++i)
    for (auto& l : f.feed("GET /probe")) out.push_back(l);
  out.push_back(f.flush());
  EXPECT_EQ(out,
            (std::vector<std::string>{"GET /probe", "\u2026 repeated 1000 times",
                                      "\u2026 repeated 1000 times", "\u2026 repeated 499 times"}));
  EXPECT_EQ(f.flush(), "");
}

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Past its size the file moves to FILE.1 (and on to FILE.3, the oldest then dropped): the
// files hold the newest lines, in order, none of them over the limit.
TEST_F(LogTest, TheFileIsRotatedBySizeKeepingThreeOld) {
  const auto file = dir_ / "server.log";
  {
    common::RotatingFile f;
    ASSERT_TRUE(f.open(file, 1000, 3));
    for (int i = 0; i < 200; ++i) f.write_line("line " + std::to_string(1000 + i) + " of the log");
  }
  std::vector<std::string> all;
  for (const char* suffix : {".3", ".2", ".1", ""}) {
    const auto part = file.string() + suffix;
    ASSERT_TRUE(std::filesystem::exists(part)) << part;
    EXPECT_LE(std::filesystem::file_size(part), 1000u) << part;
    for (auto& l : lines_of(part)) all.push_back(l);
  }
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".4"));
  ASSERT_GT(all.size(), 150u);
  ASSERT_LT(all.size(), 200u);
  for (std::size_t k = 0; k < all.size(); ++k)
    EXPECT_EQ(all[k], "line " + std::to_string(1200 - all.size() + k) + " of the log");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The game's own log: 1 MiB files, and a capture of the last lines only.
TEST_F(LogTest, TheGamesLogFileAndCaptureStayBounded) {
  LogSinks::set_file(log_file());
  LogSinks::clear();
  const std::string pad(60, '.');
  const int n = 40000;  // about 2.7 MB
  for (int i = 0; i < n; ++i) log_detail("level " + std::to_string(i) + " " + pad);
  LogSinks::set_file({});
  ASSERT_TRUE(std::filesystem::exists(log_file().string() + ".1"));
  ASSERT_TRUE(std::filesystem::exists(log_file().string() + ".2"));
  for (const char* suffix : {"", ".1", ".2"})
    EXPECT_LE(std::filesystem::file_size(log_file().string() + suffix), 1u << 20) << suffix;
  EXPECT_EQ(lines_of(log_file()).back(), "level " + std::to_string(n - 1) + " " + pad);
  const auto lines = LogSinks::captured();
  ASSERT_EQ(lines.size(), LogSinks::kCapturedLines);
  EXPECT_EQ(lines.back(), "level " + std::to_string(n - 1) + " " + pad);
  EXPECT_EQ(lines.front(), "level " + std::to_string(n - LogSinks::kCapturedLines) + " " + pad);
  EXPECT_FALSE(LogSinks::contains("level 0 " + pad));
}

}  // namespace
}  // namespace engine
