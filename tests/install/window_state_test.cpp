// The window's desktop manners: the stored geometry's form, the fullscreen chords, and a
// real (SDL dummy-driver) window that is restored, toggled and saved.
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

TEST(WindowGeometry, StoredFormRoundTripsAndDamagedFormsAreRefused) {
  const engine::WindowGeometry g{-40, 25, 600, 1066, true};
  const auto back = engine::parse_window_geometry(engine::format_window_geometry(g));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, -40);
  EXPECT_EQ(back->y, 25);
  EXPECT_EQ(back->w, 600);
  EXPECT_EQ(back->h, 1066);
  EXPECT_TRUE(back->fullscreen);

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

class DummyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    dir_ = std::filesystem::temp_directory_path() /
           ("tessaro-window-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = dir_ / "window.json";
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::filesystem::remove_all(dir_);
  }
  SDL_Window* open() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow("t", 10, 20, 540, 960, SDL_WINDOW_RESIZABLE);
    return window_;
  }
  static SDL_Event key(SDL_Keycode sym, Uint16 mod, Uint32 type = SDL_KEYDOWN) {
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
  std::ofstream(store_) << "{\"x\": 1, \"w\"";
  engine::WindowState ws;
  ASSERT_TRUE(open());
  ws.attach(window_, store_, std::nullopt);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
}

TEST_F(DummyWindow, ChordsToggleFullscreenAndTheWindowedSizeIsWhatIsKept) {
  engine::WindowState ws;
  ASSERT_TRUE(open());
  ws.attach(window_, store_, std::nullopt);
  SDL_Event f11 = key(SDLK_F11, KMOD_NONE);
  EXPECT_TRUE(ws.handle(f11));
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  if (!full) GTEST_SKIP() << "this video driver has no fullscreen";
  EXPECT_TRUE(ws.handle(key(SDLK_F11, KMOD_NONE, SDL_KEYUP)));  // the release is used up too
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
  EXPECT_TRUE(ws.handle(key(SDLK_RETURN, KMOD_LALT)));
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  // Other keys are the game's.
  EXPECT_FALSE(ws.handle(key(SDLK_RETURN, KMOD_NONE)));
  EXPECT_FALSE(ws.handle(key(SDLK_a, KMOD_NONE)));
}

TEST_F(DummyWindow, TheIconComesFromTheGeneratedArtAndABadOneIsOnlyLogged) {
  engine::WindowState ws;
  ASSERT_TRUE(open());
  const auto icon = engine::Paths::find("icons/64x64.png");
  ASSERT_TRUE(icon) << "the build draws the icons into the generated art";
  engine::LogSinks::clear();
  ws.attach(window_, "", icon);
  EXPECT_FALSE(engine::LogSinks::contains("window: no icon from " + icon->string()));
  std::ofstream(dir_ / "bad.png") << "not a png";
  ws.attach(window_, "", dir_ / "bad.png");
  EXPECT_TRUE(engine::LogSinks::contains("window: no icon from " + (dir_ / "bad.png").string()));
  ws.save();  // no store: nothing written
  EXPECT_FALSE(std::filesystem::exists(store_));
}

TEST_F(DummyWindow, SoundPausesWhileTheWindowIsMinimised) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    GTEST_SKIP() << "no audio device: " << Mix_GetError();
  }
  std::vector<Uint8> silence(4096, 0);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
  ASSERT_NE(chunk, nullptr);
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
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = what;
    EXPECT_FALSE(ws.handle(e));  // the game sees window events too
  };
  window_event(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(ws.audio_paused());
  EXPECT_EQ(Mix_Paused(channel), 1);
  window_event(SDL_WINDOWEVENT_MINIMIZED);  // twice is still once
  window_event(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(ws.audio_paused());
  EXPECT_EQ(Mix_Paused(channel), 0);
  EXPECT_EQ(Mix_Playing(channel), 1);

  Mix_HaltChannel(-1);
  Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
