// The window's desktop manners: the stored geometry's form, the fullscreen chords, where a
// window is placed on the screens there are, and a real (SDL dummy-driver) window that is
// restored, moved on screen, toggled and saved.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/window_state.h"

namespace {

// Checks window geometry first as plain functions, for the stored text, the key chords and the
// placement arithmetic, then through WindowState on windows of SDL's dummy driver. There the usual
// path is to open a window, attach the state with a store path, pass events to handle() and call
// save(); a second window with a new state plays the next run. handle() returns true when it has
// used an event up and false when the game should see it. Tests that need fullscreen or audio skip
// themselves where the driver cannot provide it.
TEST(WindowGeometry, StoredFormRoundTripsAndDamagedFormsAreRefused) {
  const engine::WindowGeometry g{-40, 25, 600, 1066, true};
  const auto back = engine::parse_window_geometry(engine::format_window_geometry(g));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, -40);
  EXPECT_EQ(back->y, 25);
  EXPECT_EQ(back->w, 600);
  EXPECT_EQ(back->h, 1066);
  EXPECT_TRUE(back->fullscreen);

  // Besides broken JSON, these cover a missing height, a width given as text or as a fraction, and
  // numbers out of range: a width of 10, a height of 99999, and an x of 9999999 or 1e12, the last
  // too large for a 32-bit integer. One bad member refuses the whole geometry.
  for (const char* bad :
       {"", "{", "[]", "null", R"({"x":0,"y":0,"w":600})", R"({"x":0,"y":0,"w":"600","h":900})",
        R"({"x":0,"y":0,"w":1.5,"h":900})", R"({"x":0,"y":0,"w":10,"h":900})",
        R"({"x":0,"y":0,"w":600,"h":99999})", R"({"x":1e12,"y":0,"w":600,"h":900})",
        R"({"x":9999999,"y":0,"w":600,"h":900})"})
    EXPECT_FALSE(engine::parse_window_geometry(bad)) << bad;
  // Without the flag the window opens windowed.
  const auto plain = engine::parse_window_geometry(R"({"x":1,"y":2,"w":540,"h":960})");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->fullscreen);
}

TEST(WindowGeometry, FullscreenChords) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    bool chord;
  };
  // F11 counts even with Shift held. Return and keypad Enter need either Alt key, and adding Ctrl
  // cancels the chord.
  const Case cases[] = {
      {SDLK_F11, KMOD_NONE, true},
      {SDLK_F11, KMOD_LSHIFT, true},
      {SDLK_RETURN, KMOD_LALT, true},
      {SDLK_RETURN, KMOD_RALT, true},
      {SDLK_KP_ENTER, KMOD_LALT, true},
      {SDLK_RETURN, KMOD_NONE, false},
      {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, false},
      {SDLK_a, KMOD_LALT, false},
      {SDLK_F10, KMOD_NONE, false},
  };
  for (const auto& c : cases) {
    SDL_Keysym k{};
    k.sym = c.sym;
    k.mod = c.mod;
    EXPECT_EQ(engine::is_fullscreen_chord(k), c.chord) << SDL_GetKeyName(c.sym) << " " << c.mod;
  }
}

TEST(WindowGeometry, APlaceOffTheUsableAreaIsMovedInside) {
  // A 1920x1200 screen with a 40-pixel panel at the bottom, and a second 1280x1024 screen to
  // its right.
  const engine::DisplayArea one{{0, 0, 1920, 1200}, {0, 0, 1920, 1160}};
  // The first rectangle is the whole screen and the second the part left free by panels. This
  // screen has no panel, so the two are equal.
  const engine::DisplayArea two{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    SDL_Rect window;
    std::vector<engine::DisplayArea> displays;
    // Height of the title bar, which sits above the window's own y. With 30, the smallest y on a
    // screen that starts at 0 is 30.
    int top_border;
    SDL_Point place;
  };
  // The usable area less the window's size gives the furthest place: x is at most 1920 - 540 =
  // 1380 and y at most 1160 - 960 = 200, or 1024 - 960 = 64 on the second screen. A window too
  // large for an axis is put at that axis's start, so its top or left edge stays reachable. With
  // no displays there is nothing to fit into and the place is returned unchanged.
  const Case cases[] = {
      {"inside stays", {100, 80, 540, 960}, {one}, 0, {100, 80}},
      {"inside with its title bar stays", {100, 30, 540, 960}, {one}, 30, {100, 30}},
      {"title bar above the top edge", {100, 10, 540, 960}, {one}, 30, {100, 30}},
      {"taller than the screen, centred on it", {600, -40, 720, 1280}, {one}, 0, {600, 0}},
      {"taller, with a title bar", {600, -40, 720, 1280}, {one}, 28, {600, 28}},
      {"over the bottom panel", {100, 400, 540, 960}, {one}, 0, {100, 200}},
      {"past the right edge", {1700, 100, 540, 960}, {one}, 0, {1380, 100}},
      {"on a screen that is gone", {2500, 100, 540, 960}, {one}, 0, {1380, 100}},
      {"far above and left", {-9000, -9000, 540, 960}, {one}, 0, {0, 0}},
      {"on the second screen stays there", {2000, 20, 540, 960}, {one, two}, 0, {2000, 20}},
      {"mostly on the second screen, too low", {2000, 300, 540, 960}, {one, two}, 0, {2000, 64}},
      {"wider than the screen", {-50, 10, 2400, 600}, {one}, 0, {0, 10}},
      {"no displays known", {-9000, 5, 540, 960}, {}, 0, {-9000, 5}},
  };
  for (const auto& c : cases) {
    const SDL_Point p = engine::fit_window_place(c.window, c.displays, c.top_border);
    EXPECT_EQ(p.x, c.place.x) << c.what;
    EXPECT_EQ(p.y, c.place.y) << c.what;
  }
}

// Gives each test a video subsystem, an empty directory and a store path inside it that does not
// exist yet. The fixture owns window_, so a test that replaces it must destroy the old one first.
class DummyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL chooses its driver while the video subsystem starts, so the hint has to come first. The
    // dummy driver needs no real screen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    dir_ = std::filesystem::temp_directory_path() /
           ("tessaro-window-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a directory left by an interrupted run could otherwise supply an
    // old store.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = dir_ / "window.json";
  }
  void TearDown() override {
    // The window has to go before the video subsystem that it belongs to.
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::filesystem::remove_all(dir_);
  }
  // Replaces the current window with a fresh one at a fixed place and size. A WindowState attached
  // to the earlier window must no longer be in use, which is why tests that play two runs keep the
  // first state in an inner block.
  SDL_Window* open() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow("t", 10, 20, 540, 960, SDL_WINDOW_RESIZABLE);
    return window_;
  }
  static SDL_Event key(SDL_Keycode sym, Uint16 mod, Uint32 type = SDL_KEYDOWN) {
    // Zeroing the event leaves repeat at 0, so it stands for a first press unless a test changes
    // that.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  }

  std::filesystem::path dir_, store_;
  SDL_Window* window_ = nullptr;
};

TEST_F(DummyWindow, SizeIsKeptAcrossRunsAndDamagedStoreIsIgnored) {
  {
    engine::WindowState ws;
    ASSERT_TRUE(open());
    ws.attach(window_, store_, std::nullopt);
    // No event is passed to handle() after this resize, yet save() must store 600x1000 and not the
    // size seen at attach.
    SDL_SetWindowSize(window_, 600, 1000);
    ws.save();
  }
  ASSERT_TRUE(std::filesystem::exists(store_));
  {
    engine::WindowState ws;
    ASSERT_TRUE(open());
    ws.attach(window_, store_, std::nullopt);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 1000);
  }
  // Cut off in the middle of an object, so it cannot be parsed; the window must keep the 540x960
  // it was opened with.
  std::ofstream(store_) << "{\"x\": 1, \"w\"";
  engine::WindowState ws;
  ASSERT_TRUE(open());
  ws.attach(window_, store_, std::nullopt);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
}

TEST_F(DummyWindow, ARememberedPlaceOffTheScreensIsMovedInside) {
  SDL_Rect usable;
  // The expected corner is worked out from the driver's own screen, so the test does not depend on
  // its resolution.
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  // x lies far to the right and y far above, so one window tests both directions: it should end
  // flush with the right edge and at the top.
  std::ofstream(store_) << R"({"x": 30000, "y": -30000, "w": 300, "h": 200})";
  engine::WindowState ws;
  ASSERT_TRUE(open());
  ws.attach(window_, store_, std::nullopt);
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  EXPECT_EQ(x, usable.x + usable.w - 300);
  EXPECT_EQ(y, usable.y);
}

TEST_F(DummyWindow, AWindowTallerThanTheScreenStartsBelowItsTopEdge) {
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  engine::WindowState ws;
  if (window_) SDL_DestroyWindow(window_);
  // Created directly because open() has a fixed size. Centring a window 200 pixels taller than the
  // usable area starts it about 100 pixels above the top, which attach() must correct even without
  // a store.
  window_ =
      SDL_CreateWindow("t", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 300, usable.h + 200, 0);
  ASSERT_TRUE(window_);
  ws.attach(window_, "", std::nullopt);
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  EXPECT_EQ(y, usable.y);
}

TEST_F(DummyWindow, ASizeGivenForTheRunWinsOverTheRememberedOneAndIsNotKept) {
  const std::string remembered = R"({"x": 40, "y": 30, "w": 600, "h": 700, "fullscreen": true})";
  std::ofstream(store_) << remembered;
  engine::WindowState ws;
  ASSERT_TRUE(open());  // 540x960, as the command line asked
  // size_given sets aside the remembered size and the remembered fullscreen flag, but not the
  // remembered place.
  ws.attach(window_, store_, std::nullopt, /*size_given=*/true);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  EXPECT_EQ(x, 40);  // the remembered place is still used
  ws.save();
  std::ifstream in(store_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Comparing the exact text shows that save() left the store alone: a size meant for one run must
  // not replace the lasting one.
  EXPECT_EQ(text, remembered);
}

TEST_F(DummyWindow, ChordsToggleFullscreenAndTheWindowedSizeIsWhatIsKept) {
  engine::WindowState ws;
  ASSERT_TRUE(open());
  ws.attach(window_, store_, std::nullopt);
  SDL_Event f11 = key(SDLK_F11, KMOD_NONE);
  EXPECT_TRUE(ws.handle(f11));
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  // The chord is used up even where the driver cannot go fullscreen, so the window's flag decides
  // whether the rest can be tested.
  if (!full) GTEST_SKIP() << "this video driver has no fullscreen";
  // Without this the game would receive a key release whose press it never saw.
  EXPECT_TRUE(ws.handle(key(SDLK_F11, KMOD_NONE, SDL_KEYUP)));  // the release is used up too
  // Saved while still fullscreen, when the window may report the screen's size. The state has to
  // use the windowed size it had before the switch.
  ws.save();
  {
    std::ifstream in(store_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto g = engine::parse_window_geometry(text);
    ASSERT_TRUE(g) << text;
    EXPECT_TRUE(g->fullscreen);
    EXPECT_EQ(g->w, 540);  // the windowed size, not the screen's
    EXPECT_EQ(g->h, 960);
  }
  // Alt with Return undoes what F11 did: the chords share one toggle.
  EXPECT_TRUE(ws.handle(key(SDLK_RETURN, KMOD_LALT)));
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  // Other keys are the game's.
  EXPECT_FALSE(ws.handle(key(SDLK_RETURN, KMOD_NONE)));
  EXPECT_FALSE(ws.handle(key(SDLK_a, KMOD_NONE)));
}

// Escape first gives the desktop back; in a window it is the game's back key again. A run
// that ended in fullscreen starts the next one in fullscreen.
TEST_F(DummyWindow, EscapeLeavesFullscreenBeforeItIsTheBackKeyAndFullscreenIsKept) {
  {
    engine::WindowState ws;
    ASSERT_TRUE(open());
    ws.attach(window_, store_, std::nullopt);
    EXPECT_FALSE(ws.handle(key(SDLK_ESCAPE, KMOD_NONE)));  // windowed: the game's
    ASSERT_TRUE(ws.handle(key(SDLK_F11, KMOD_NONE)));
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
      GTEST_SKIP() << "this video driver has no fullscreen";
    // Leaves a store with the fullscreen flag set for the second state to read.
    ws.save();
  }
  engine::WindowState next;
  ASSERT_TRUE(open());
  next.attach(window_, store_, std::nullopt);
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  SDL_Event held = key(SDLK_ESCAPE, KMOD_NONE);
  // A key held down sends repeats. If one of them counted as a new press, a single long Escape
  // could leave fullscreen and then also reach the game as its back key.
  held.key.repeat = 1;
  EXPECT_TRUE(next.handle(held));  // a repeat of a press that began in fullscreen: used up
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(next.handle(key(SDLK_ESCAPE, KMOD_NONE)));
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  // Now windowed, so the same key is passed on again.
  EXPECT_FALSE(next.handle(key(SDLK_ESCAPE, KMOD_NONE)));
}

TEST_F(DummyWindow, TheIconComesFromTheGeneratedArtAndABadOneIsOnlyLogged) {
  engine::WindowState ws;
  ASSERT_TRUE(open());
  const auto icon = engine::Paths::find("icons/64x64.png");
  ASSERT_TRUE(icon) << "the build draws the icons into the generated art";
  // Earlier messages would otherwise count in the checks below.
  engine::LogSinks::clear();
  ws.attach(window_, "", icon);
  EXPECT_FALSE(engine::LogSinks::contains("window: no icon from " + icon->string()));
  std::ofstream(dir_ / "bad.png") << "not a png";
  // A file that exists but is no image must not stop attach(); the log line is the only sign of
  // it.
  ws.attach(window_, "", dir_ / "bad.png");
  EXPECT_TRUE(engine::LogSinks::contains("window: no icon from " + (dir_ / "bad.png").string()));
  ws.save();  // no store: nothing written
  EXPECT_FALSE(std::filesystem::exists(store_));
}

TEST_F(DummyWindow, SoundPausesWhileTheWindowIsMinimised) {
  // Set before the audio subsystem starts, for the same reason as the video hint.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0) {
    // GTEST_SKIP returns at once and the fixture only shuts down video, so audio is closed here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    GTEST_SKIP() << "no audio device: " << Mix_GetError();
  }
  std::vector<Uint8> silence(4096, 0);
  // The chunk points into silence and does not copy it, so the vector must live until the channel
  // is halted.
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
  ASSERT_NE(chunk, nullptr);
  // The buffer lasts only about 46 ms (4096 bytes at 22050 x 4 bytes a second), so it loops
  // without end; otherwise the channel could finish before the checks on it.
  const int channel = Mix_PlayChannel(-1, chunk, -1);
  ASSERT_GE(channel, 0);

  engine::WindowState ws;
  ASSERT_TRUE(open());
  ws.attach(window_, "", std::nullopt);
  // SDL_mixer marks a paused channel with SDL_GetTicks(), so a pause in SDL's first
  // millisecond reads as no pause at all; a game is never minimised that early.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  auto window_event = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The event carries the real window's id, so it is addressed to the window the state is
    // attached to.
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = what;
    EXPECT_FALSE(ws.handle(e));  // the game sees window events too
  };
  window_event(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(ws.audio_paused());
  EXPECT_EQ(Mix_Paused(channel), 1);
  // Pauses must not add up: after two minimise events a single restore has to bring the sound
  // back.
  window_event(SDL_WINDOWEVENT_MINIMIZED);  // twice is still once
  window_event(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(ws.audio_paused());
  EXPECT_EQ(Mix_Paused(channel), 0);
  // Still playing after the restore, so the channel was paused and resumed, not stopped.
  EXPECT_EQ(Mix_Playing(channel), 1);

  // Undone in reverse order: the mixer must stop reading the chunk before it is freed, and the
  // device closes before its subsystem.
  Mix_HaltChannel(-1);
  Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
