/*
 * Runs sprite and sound lookup against real files in a temporary folder. The fixture points two
 * environment variables at its generated and content subfolders, so each test writes its files
 * first and then asks Resources for names without extensions. Failures are checked through the
 * captured log as well as the null result.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "engine/log.h"
#include "tests/engine_io/test_images.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine_io_test::make_jpeg;
using engine_io_test::make_png;
using engine_io_test::write_file;

// Points both content roots at fresh temporary folders for one test.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and neighbouring tests out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("tessaro_res_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* var : {"TESSARO_GENERATED_DIR", "TESSARO_CONTENT_DIR"}) {
      const char* v = std::getenv(var);
      saved_.emplace_back(var, v ? v : "");
    }
    ::setenv("TESSARO_GENERATED_DIR", (root_ / "generated").c_str(), 1);
    ::setenv("TESSARO_CONTENT_DIR", (root_ / "content").c_str(), 1);
    // The capture is shared by the whole process, so lines from earlier tests would upset the
    // counts below.
    LogSinks::clear();
  }
  void TearDown() override {
    for (const auto& [var, value] : saved_) ::setenv(var.c_str(), value.c_str(), 1);
    fs::remove_all(root_);
  }
  // Counts captured lines that contain the text anywhere, so a name must not be part of another
  // one logged in the same test.
  static int log_lines_with(const std::string& part) {
    auto lines = LogSinks::captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ResourcesTest, FindsPngAndCaches) {
  write_file(root_ / "generated/loghi/12.png", make_png(4, 4));
  write_file(root_ / "content/flags/ita.png", make_png(8, 6));
  write_file(root_ / "content/flags/fra.jpg", make_jpeg(8, 6));  // not a sprite of ours
  Resources res;
  auto crest = res.sprite("loghi/12");
  ASSERT_TRUE(crest);
  EXPECT_EQ(crest->width, 4);
  EXPECT_EQ(crest->name, "loghi/12");
  EXPECT_EQ(res.sprite("loghi/12"), crest);  // same object from the cache
  auto flag = res.sprite("flags/ita");
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->width, 8);
  EXPECT_EQ(res.sprite("flags/fra"), nullptr);
  res.clear();
  // The old sprite is still held by crest, so its address cannot be reused and a different pointer
  // proves a fresh load.
  EXPECT_NE(res.sprite("loghi/12"), crest);  // reloaded after clear()
}

TEST_F(ResourcesTest, GeneratedArtWinsOverContent) {
  write_file(root_ / "generated/texture/audio.png", make_png(2, 2));
  write_file(root_ / "content/texture/audio.png", make_png(3, 3));
  Resources res;
  ASSERT_TRUE(res.sprite("texture/audio"));
  EXPECT_EQ(res.sprite("texture/audio")->width, 2);
}

TEST_F(ResourcesTest, MissingOrBadSpriteIsNullAndLoggedOnce) {
  // The file exists but holds four bytes that are no PNG, which separates a failed decode from a
  // missing file.
  write_file(root_ / "content/loghi/7.png", {'n', 'o', 'p', 'e'});
  Resources res;
  EXPECT_EQ(res.sprite("loghi/999"), nullptr);
  EXPECT_EQ(res.sprite("loghi/999"), nullptr);
  // Two failed lookups leave one line, so a sprite asked for again and again does not flood the
  // log.
  EXPECT_EQ(log_lines_with("loghi/999"), 1);
  EXPECT_EQ(res.sprite("loghi/7"), nullptr);
  EXPECT_EQ(res.sprite("loghi/7"), nullptr);
  EXPECT_EQ(log_lines_with("loghi/7"), 1);
}

TEST_F(ResourcesTest, PathsLeavingTheRootsAreRefused) {
  // This file really exists one level above both roots, so a null result comes from refusing the
  // path and not from a missing file.
  write_file(root_ / "secret.png", make_png(1, 1));
  Resources res;
  EXPECT_EQ(res.sprite("../secret"), nullptr);
  EXPECT_EQ(res.sprite((root_ / "secret").string()), nullptr);
  EXPECT_EQ(res.sprite(""), nullptr);
  EXPECT_EQ(Resources::sound("../secret"), std::nullopt);
}

TEST_F(ResourcesTest, SoundTriesOgaOggWav) {
  // One byte is enough because sound() only finds a path and decodes nothing. Click has two
  // candidates, and the .oga wins over the .wav.
  write_file(root_ / "content/sounds/click.wav", {0});
  write_file(root_ / "content/sounds/click.oga", {0});
  write_file(root_ / "content/sounds/music.ogg", {0});
  write_file(root_ / "content/sounds/wrong.wav", {0});
  EXPECT_EQ(Resources::sound("sounds/click")->filename(), "click.oga");
  EXPECT_EQ(Resources::sound("sounds/music")->filename(), "music.ogg");
  EXPECT_EQ(Resources::sound("sounds/wrong")->filename(), "wrong.wav");
  EXPECT_EQ(Resources::sound("sounds/none"), std::nullopt);
}

TEST_F(ResourcesTest, SpriteFromBytesAcceptsImagesOnly) {
  auto png = make_png(2, 3);
  auto s = Resources::sprite_from_bytes(png);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "download");
  // Decoding the same bytes twice gives two ids.
  EXPECT_NE(Resources::sprite_from_bytes(png)->id, s->id);  // downloads are not cached
  std::string why;
  std::vector<std::uint8_t> html = {'<', 'h', 't', 'm', 'l', '>'};
  EXPECT_EQ(Resources::sprite_from_bytes(html, "crest", &why), nullptr);
  EXPECT_NE(why, "");
  EXPECT_EQ(log_lines_with("image crest rejected"), 1);
}

}  // namespace
}  // namespace engine
