// The back key in a real window: Escape on the physical keyboard, held down, asks the
// platform to quit once, and the game loop then ends (the window closes with the App).
#include <SDL.h>
#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

void press_escape() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = 0;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(WindowQuit, EscapeHeldEndsTheRunOnce) {
  for (const char* scene : {"MainMenu", "Settings"}) {
    SCOPED_TRACE(scene);
    menu_test::Game g(/*scripted=*/true, /*window=*/true);
    if (!g.app->renderer().has_window()) GTEST_SKIP() << "no window on this machine";
    g.net->on("index.php").reply(R"({"error": "0", "version": "1.0.0", "mandatory": "0"})");
    g.open(scene);
    press_escape();
    // Held (no key-up) over several frames.
    for (int i = 0; i < 5; ++i) g.app->frame(1.0f / 60);
    EXPECT_EQ(g.app->platform().quit_requests(), 1);
    g.app->run();  // returns at once: the quit has been asked for
    EXPECT_EQ(g.app->platform().quit_requests(), 1);
    EXPECT_EQ(g.scene_name(), scene);
  }
}

}  // namespace
