// The build's generated tree: every file the game and the image server load is there, in the
// sizes they expect, and the sounds are what the audio layer can play.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "common/levels.h"
#include "tests/tools/art_test_support.h"
#include "tools/art/tables.h"

namespace {

using art_test::generated;

constexpr int kLevels = common::kLevels;

TEST(GeneratedTree, HasEveryCrestInEveryFolderAndEverySprite) {
  struct Folder {
    std::string dir;
    int size;
  };
  // One size serves as width and height. The side of loghi is a quarter of that of crests/0, so
  // one of its pixels stands for a block of 4 by 4 there.
  const Folder folders[] = {
      {"crests/0", 512}, {"crests/1", 256}, {"crests/2", 256}, {"crests/3", 256}, {"loghi", 128}};
  for (const auto& f : folders) {
    for (int i = 0; i < kLevels; ++i) {
      const auto p = generated() / f.dir / (std::to_string(i) + ".png");
      int w = 0, h = 0;
      ASSERT_TRUE(art_test::png_size(p, w, h)) << p;
      EXPECT_EQ(w, f.size) << p;
      EXPECT_EQ(h, f.size) << p;
    }
  }
}

TEST(GeneratedTree, HasTheUiSprites) {
  const char* names[] = {"audio",       "audio_off",   "coin",       "lock",        "button",
                         "panel",       "box",         "key",        "back",        "arrow_left",
                         "arrow_right", "help_nation", "help_crest", "help_letter", "video",
                         "star",        "shield",      "background"};
  for (const char* name : names) {
    art_test::Image img;
    ASSERT_TRUE(art_test::load_png(generated() / "texture" / (std::string(name) + ".png"), img))
        << name;
    // Not blank: some pixels are drawn.
    size_t drawn = 0;
    // Starting at byte 3 and stepping by 4 visits the alpha of each RGBA pixel.
    for (size_t i = 3; i < img.rgba.size(); i += 4) drawn += img.rgba[i] > 0;
    // Size / 4 is the number of pixels, and more than a twentieth of them must be drawn: for an
    // image of 128 by 128 that is more than 819.
    EXPECT_GT(drawn, img.rgba.size() / 4 / 20) << name;
  }
}

TEST(GeneratedTree, MuteSpriteDiffersFromTheSoundOnSprite) {
  EXPECT_NE(art_test::read_file(generated() / "texture/audio.png"),
            art_test::read_file(generated() / "texture/audio_off.png"));
}

TEST(GeneratedTree, EffectSoundsAreOggFilesFromTheTheme) {
  for (const char* name : {"click.ogg", "wrong.ogg", "correct.ogg"}) {
    const std::string bytes = art_test::read_file(generated() / "sounds" / name);
    // An ASSERT, so that the four bytes read next are sure to exist. OggS is the mark at the start
    // of an Ogg page.
    ASSERT_GT(bytes.size(), 1000u) << name;
    EXPECT_EQ(bytes.substr(0, 4), "OggS") << name;
  }
}

// Puts a little-endian 32-bit number together from its highest byte down, whatever the host's byte
// order. The bytes 22 56 00 00 (hex) give 0x5622, which is 22050. The caller must make sure that
// at + 3 lies inside the string.
uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[at + k]);
  return v;
}

TEST(GeneratedTree, MusicIsAShortSeamlessMonoLoop) {
  const std::string wav = art_test::read_file(generated() / "sounds/music.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // Two 16-bit fields are read in one go: the format is the low half of the word at 20, the
  // channel count its high half. In the same way the bits per sample are the high half of the word
  // at 32.
  EXPECT_EQ(le32(wav, 20) & 0xffff, 1u);  // PCM
  EXPECT_EQ(le32(wav, 20) >> 16, 1u);     // mono
  EXPECT_EQ(le32(wav, 24), 22050u);       // rate
  EXPECT_EQ(le32(wav, 32) >> 16, 16u);    // bits
  EXPECT_EQ(wav.substr(36, 4), "data");
  const uint32_t bytes = le32(wav, 40);
  // The samples must fill the file to its end, with no chunk after them.
  ASSERT_EQ(wav.size(), 44u + bytes);
  // Two bytes a sample at 22050 samples a second, so 8 seconds are 352800 bytes.
  const double seconds = bytes / 2.0 / 22050;
  EXPECT_GE(seconds, 8.0);
  EXPECT_LE(seconds, 16.0);

  std::vector<int16_t> s(bytes / 2);
  std::memcpy(s.data(), wav.data() + 44, bytes);
  int peak = 0, largest_step = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    // The difference is formed in int, so a step between the extremes of int16_t does not
    // overflow.
    if (i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
  }
  EXPECT_GT(peak, 8000);   // audible
  EXPECT_LT(peak, 32000);  // not clipped
  // The jump from the last sample back to the first is no larger than any step inside the loop.
  EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
}

}  // namespace
