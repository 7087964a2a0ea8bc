// A gamepad in a real window: plugged in while the game runs (an SDL virtual pad, which SDL
// announces as it would a real one), its D-pad and left stick move the focus ring over the
// menu, A presses, B is the back key, and unplugging it is noticed.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/focus.h"
#include "menu_fixture.h"

namespace {

enum Outcome {
  kOk = 0,
  kNoWindow = 3,
  kNoPad = 4,
  kNotConnected = 5,
  kDpad = 6,
  kStick = 7,
  kPress = 8,
  kBack = 9,
  kNotRemoved = 10
};

bool push_button(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return SDL_PushEvent(&e) == 1;
}

void tap_button(menu_test::Game& g, Uint8 button) {
  push_button(button, true);
  g.app->frame(1.0f / 60);
  push_button(button, false);
  g.app->frame(1.0f / 60);
}

void push_stick_y(Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = value;
  SDL_PushEvent(&e);
}

// In a child process: SDL and the display keep process-wide state that is never freed.
int gamepad_in_a_window() {
  menu_test::Game g(/*scripted=*/true, /*window=*/true);
  if (!g.app->renderer().has_window()) return kNoWindow;
  g.net->on("index.php").reply(R"({"error": "0", "version": "1.0.0", "mandatory": "0"})");
  g.open("MainMenu");
  for (int i = 0; i < 90; ++i) g.app->frame(1.0f / 60);  // past the opening fade

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return kNoPad;
  for (int i = 0; i < 3; ++i) g.app->frame(1.0f / 60);
  if (!engine::LogSinks::contains("gamepad connected: test pad")) return kNotConnected;

  engine::Driver& d = *g.driver;
  tap_button(g, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the ring
  if (!d.expect_focus("levels_button")) return kDpad;
  tap_button(g, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  if (!d.expect_focus("achievements_button")) return kDpad;
  // The stick: a push is one step however long it is held, and it must come back first.
  push_stick_y(30000);
  g.app->frame(1.0f / 60);
  push_stick_y(32000);
  g.app->frame(1.0f / 60);
  push_stick_y(12000);  // between the thresholds: still pushed
  g.app->frame(1.0f / 60);
  if (!d.expect_focus("settings_button")) return kStick;
  push_stick_y(0);
  g.app->frame(1.0f / 60);
  push_stick_y(-30000);
  g.app->frame(1.0f / 60);
  if (!d.expect_focus("achievements_button")) return kStick;
  push_stick_y(0);
  g.app->frame(1.0f / 60);
  tap_button(g, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  tap_button(g, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  if (!d.expect_focus("videoads_button")) return kDpad;
  tap_button(g, SDL_CONTROLLER_BUTTON_A);
  g.app->frame(1.0f / 60);
  if (!d.expect_visible("video_dialog") || !d.expect_focus("see_video")) return kPress;
  tap_button(g, SDL_CONTROLLER_BUTTON_B);  // the back key answers the offer "No"
  g.app->frame(1.0f / 60);
  if (!d.expect_hidden("video_dialog") || g.app->platform().quit_requests() != 0) return kBack;

  SDL_JoystickDetachVirtual(index);
  for (int i = 0; i < 3; ++i) g.app->frame(1.0f / 60);
  if (!engine::LogSinks::contains("gamepad disconnected")) return kNotRemoved;
  return kOk;
}

TEST(Gamepad, PluggedInItMovesTheFocusPressesAndGoesBack) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(gamepad_in_a_window());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoWindow) GTEST_SKIP() << "no window could be opened";
  if (WEXITSTATUS(status) == kNoPad) GTEST_SKIP() << "SDL has no virtual gamepads here";
  EXPECT_EQ(WEXITSTATUS(status), kOk);
}

}  // namespace
