#include "engine/audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/log.h"
#include "tests/support/scoped_env.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;

int log_lines_with(const std::string& part) {
  auto lines = LogSinks::captured();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(part) != std::string::npos;
  }));
}

// A short silent 16-bit mono WAV file.
void write_wav(const fs::path& file) {
  fs::create_directories(file.parent_path());
  const std::uint32_t samples = 4410, rate = 44100, data = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  std::string zeros(data, '\0');
  out.write(zeros.data(), data);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tessaro_audio_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    write_wav(root_ / "sounds/click.wav");
    const char* v = std::getenv("TESSARO_GENERATED_DIR");
    saved_ = v ? v : "";
    ::setenv("TESSARO_GENERATED_DIR", root_.c_str(), 1);
    LogSinks::clear();
  }
  void TearDown() override {
    ::setenv("TESSARO_GENERATED_DIR", saved_.c_str(), 1);
    fs::remove_all(root_);
  }

  // Behaviour both back ends share.
  static void plays_counts_and_logs_missing_once(Audio& audio) {
    AudioSource click{.clip = "sounds/click"};
    AudioSource ghost{.clip = "sounds/ghost"};
    AudioSource music{.clip = "sounds/click", .mute = true, .loop = true};
    audio.play(click);
    audio.play(ghost);
    audio.play(ghost);
    audio.play(music);
    audio.update();
    music.mute = false;
    music.volume = 0.5f;
    audio.update();
    audio.stop(music);
    audio.forget(click);
    audio.update();
    EXPECT_EQ(click.play_count, 1);
    EXPECT_EQ(ghost.play_count, 2);
    EXPECT_EQ(music.play_count, 1);
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"sounds/click", "sounds/ghost",
                                                        "sounds/ghost", "sounds/click"}));
    EXPECT_EQ(log_lines_with("sounds/ghost"), 1);
    EXPECT_EQ(log_lines_with("sounds/click"), 0);
  }

  fs::path root_;
  std::string saved_;
};

TEST_F(AudioTest, NullAudioRecords) {
  auto audio = make_null_audio();
  plays_counts_and_logs_missing_once(*audio);
}

TEST_F(AudioTest, SdlAudioPlaysOrFallsBack) {
  // Under the test environment SDL's dummy driver opens; elsewhere null audio stands in.
  auto audio = make_sdl_audio();
  plays_counts_and_logs_missing_once(*audio);
}

// A looped source that is destroyed: forget() stops its channel, and the next update does not
// reach the freed source (the sanitizers would report the read). A looped clip never ends on
// its own, so the channel counts do not depend on how fast the device plays.
TEST_F(AudioTest, SdlAudioForgetsADestroyedLoopingSource) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto audio = make_sdl_audio();
  ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no mixer device opened";
  ASSERT_EQ(Mix_Playing(-1), 0);
  auto looped = std::make_unique<AudioSource>(AudioSource{.clip = "sounds/click", .loop = true});
  audio->play(*looped);
  audio->update();
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->forget(*looped);
  looped.reset();
  EXPECT_EQ(Mix_Playing(-1), 0);
  audio->update();
  EXPECT_EQ(audio->played(), std::vector<std::string>{"sounds/click"});
}

}  // namespace
}  // namespace engine
