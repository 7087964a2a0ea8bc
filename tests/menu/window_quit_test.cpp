// The back key in a real window: Escape on the physical keyboard, held down, asks the
// platform to quit once, and the game loop then ends (the window closes with the App).
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

enum Outcome { kOk = 0, kQuitCount = 1, kScene = 2, kNoWindow = 3, kNoEvent = 4 };

// In a child process: SDL and the display keep process-wide state that is never freed,
// which would read as leaks here.
int escape_in_a_window(const char* scene) {
  menu_test::Game g(/*scripted=*/true, /*window=*/true);
  if (!g.app->renderer().has_window()) return kNoWindow;
  g.net->on("index.php").reply(R"({"error": "0", "version": "1.0.0", "mandatory": "0"})");
  g.open(scene);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  if (SDL_PushEvent(&e) != 1) return kNoEvent;
  // Held (no key-up) over several frames.
  for (int i = 0; i < 5; ++i) g.app->frame(1.0f / 60);
  if (g.app->platform().quit_requests() != 1) return kQuitCount;
  g.app->run();  // returns at once: the quit has been asked for
  if (g.app->platform().quit_requests() != 1) return kQuitCount;
  return g.scene_name() == scene ? kOk : kScene;
}

TEST(WindowQuit, EscapeHeldEndsTheRunOnce) {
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
