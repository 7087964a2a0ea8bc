// A real window under X (an Xvfb the test starts itself when no display is set): full club
// names in every script drawn and read back through a screenshot. The picture is kept as
// scripts_sample.png in the build directory for review.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/letterbox.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "render_test_util.h"

namespace {

using namespace render_test;
namespace fs = std::filesystem;

// Owns an Xvfb server started for this test process.
class Xvfb {
 public:
  Xvfb() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int n = 87; n < 140 && pid_ < 0; ++n) {
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      if (fs::exists(lock) || fs::exists(sock)) continue;
      pid_t pid = fork();
      if (pid == 0) {
        const std::string display = ":" + std::to_string(n);
        execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1200x2000x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
      }
      if (pid < 0) return;
      // Ready once its socket exists; give up after ~10 s or if it exits (display taken).
      for (int tries = 0; tries < 200; ++tries) {
        if (fs::exists(sock)) {
          pid_ = pid;
          display_ = ":" + std::to_string(n);
          break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        usleep(50 * 1000);
      }
      if (pid_ < 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Sample {
  const char* script;
  const char* name;
};

// Real full names of clubs, as the team information screen shows them (upper case where
// the script has case).
const Sample kSamples[] = {
    {"Latin", "FUSSBALL-CLUB GELSENKIRCHEN-SCHALKE 04"},
    {"Latin", "CLUB ATLÉTICO NEWELL'S OLD BOYS"},
    {"Latin", "BEŞİKTAŞ JİMNASTİK KULÜBÜ"},
    {"Greek", "ΟΛΥΜΠΙΑΚΟΣ ΣΥΝΔΕΣΜΟΣ ΦΙΛΑΘΛΩΝ ΠΕΙΡΑΙΩΣ"},
    {"Cyrillic", "ФУТБОЛЬНЫЙ КЛУБ «СПАРТАК-МОСКВА»"},
    {"Hebrew", "מועדון כדורגל מכבי תל אביב"},
    {"Arabic", "نادي الهلال السعودي"},
    {"Chinese", "北京国安足球俱乐部"},
    {"Japanese", "鹿島アントラーズ"},
    {"Korean", "전북 현대 모터스 FC"},
    {"Armenian", "«ՓՅՈՒՆԻԿ» ՖՈՒՏԲՈԼԱՅԻՆ ԱԿՈՒՄԲ"},
    {"Georgian", "საფეხბურთო კლუბი დინამო თბილისი"},
    {"Thai", "สโมสรฟุตบอลบุรีรัมย์ ยูไนเต็ด"},
};
constexpr int kRows = sizeof kSamples / sizeof kSamples[0];

constexpr int kWidth = 1080, kHeight = 1920;

float row_y(int i) {
  return 1150.f - i * 180.f;
}

std::unique_ptr<engine::Object> sample_tree() {
  auto root = canvas({24, 32, 64, 255});
  auto& panel = add_box(*root, "panel", {0, 0}, {1360, 2480}, {240, 240, 232, 255});
  panel.image->corner = 40;
  for (int i = 0; i < kRows; ++i) {
    auto& strip =
        add_box(*root, "strip" + std::to_string(i), {0, row_y(i)}, {1300, 160},
                i % 2 ? engine::Color{255, 255, 255, 255} : engine::Color{226, 232, 244, 255});
    strip.image->corner = 16;
    auto& tag = add_label(strip, "script", {-530, 0}, {220, 140}, kSamples[i].script, 38,
                          engine::Align::Left);
    tag.text->color = {120, 40, 40, 255};
    tag.text->bold = true;
    auto& name = add_label(strip, "name", {110, 0}, {1040, 150}, kSamples[i].name, 50);
    name.text->color = {10, 10, 10, 255};
  }
  return root;
}

fs::path output_dir() {
  const char* dir = std::getenv("TESSARO_BINARY_DIR");
  return dir ? fs::path(dir) : fs::temp_directory_path();
}

TEST(RenderWindow, FullNamesInEveryScriptShowInARealWindow) {
  // Our own Xvfb when there is one (a known 24-bit screen), else the display we were given.
  Xvfb xvfb;
  if (!xvfb.display().empty()) {
    setenv("DISPLAY", xvfb.display().c_str(), 1);
  } else {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display and no Xvfb";
  }
  const fs::path file = output_dir() / "scripts_sample.png";
  fs::remove(file);

  // The window lives in a child process: X and D-Bus keep process-wide state that is never
  // freed, which would read as leaks here; the parent checks the picture.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    int code = 0;
    {
      engine::SdlRendererOptions options;  // a window, twice the default size for review
      options.width = kWidth;
      options.height = kHeight;
      engine::SdlRenderer r(options);
      if (!r.ok() || !r.has_window()) {
        code = 2;
      } else {
        auto root = sample_tree();
        for (int i = 0; i < 3; ++i) {
          SDL_PumpEvents();
          r.render({root.get()});
        }
        code = r.screenshot(file) ? 0 : 1;
      }
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no window could be opened";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the window's screenshot failed";

  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto shot = engine::Sprite::decode(bytes, "shot");
  ASSERT_TRUE(shot);
  Frame f{shot->width, shot->height, shot->rgba};
  ASSERT_EQ(f.w, kWidth);
  ASSERT_EQ(f.h, kHeight);
  const auto box = engine::Letterbox::fit(f.w, f.h);

  // Not blank: many distinct colours (antialiased text in several colours).
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < f.rgba.size(); i += 4)
    colours.insert(f.rgba[i] << 16 | f.rgba[i + 1] << 8 | f.rgba[i + 2]);
  EXPECT_GT(colours.size(), 50u);

  // Each row's name has dark ink in its own rectangle.
  for (int i = 0; i < kRows; ++i) {
    SCOPED_TRACE(kSamples[i].script);
    int x0 = static_cast<int>(box.to_px_x(110 - 520)),
        x1 = static_cast<int>(box.to_px_x(110 + 520));
    int y0 = static_cast<int>(box.to_px_y(row_y(i) + 75)),
        y1 = static_cast<int>(box.to_px_y(row_y(i) - 75));
    int dark = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        auto c = f.at(x, y);
        if (c.r < 90 && c.g < 90 && c.b < 90) ++dark;
      }
    EXPECT_GT(dark, 600);
  }
}

}  // namespace
