// The back key in a real window: Escape on the physical keyboard, held down, acts once: the
// settings screen asks the platform to quit, the menu asks the player first, and "Yes"
// (reached with the keys, or a gamepad's A) quits; the game loop then ends (the window
// closes with the App).
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

enum Outcome { kOk = 0, kQuitCount = 1, kScene = 2, kNoWindow = 3, kNoEvent = 4, kNoQuestion = 5 };

bool push_key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  return SDL_PushEvent(&e) == 1;
}

bool push_pad_button(Uint8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  e.cbutton.state = SDL_PRESSED;
  return SDL_PushEvent(&e) == 1;
}

// In a child process: SDL and the display keep process-wide state that is never freed,
// which would read as leaks here.
int escape_in_a_window(const char* scene) {
  menu_test::Game g(/*scripted=*/true, /*window=*/true);
  if (!g.app->renderer().has_window()) return kNoWindow;
  g.net->on("index.php").reply(R"({"error": "0", "version": "1.0.0", "mandatory": "0"})");
  g.open(scene);
  if (!push_key(SDLK_ESCAPE)) return kNoEvent;
  // Held (no key-up) over several frames.
  for (int i = 0; i < 5; ++i) g.app->frame(1.0f / 60);
  if (std::string(scene) == "MainMenu") {
    if (g.app->platform().quit_requests() != 0) return kQuitCount;
    if (!g.driver->expect_visible("quit_dialog")) return kNoQuestion;
    // The focus starts on "No": up to "Yes", then A presses it.
    for (SDL_Keycode k : {SDLK_TAB, SDLK_UP})
      if (!push_key(k)) return kNoEvent;
    g.app->frame(1.0f / 60);
    if (!push_pad_button(SDL_CONTROLLER_BUTTON_A)) return kNoEvent;
    g.app->frame(1.0f / 60);
  }
  if (g.app->platform().quit_requests() != 1) return kQuitCount;
  g.app->run();  // returns at once: the quit has been asked for
  if (g.app->platform().quit_requests() != 1) return kQuitCount;
  return g.scene_name() == scene ? kOk : kScene;
}

TEST(WindowQuit, EscapeHeldActsOnceAndTheRunEnds) {
  for (const char* scene : {"MainMenu", "Settings"}) {
    SCOPED_TRACE(scene);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(escape_in_a_window(scene));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoWindow) GTEST_SKIP() << "no window could be opened";
    EXPECT_EQ(WEXITSTATUS(status), kOk);
  }
}

}  // namespace
