// Where log lines and the libraries' own stderr output end up: the terminal, the log file, or
// the file only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace engine
