/*
 * Runs coroutine routines inside a small test game and checks in which frame each step resumes.
 * The probe behaviour's routines append to one shared event list, and the tests step frames
 * through the driver and compare that list with what they expect. The list is static, so the
 * fixture empties it before it starts the first scene. Scene A holds a probe and scene B has none,
 * which lets a scene change show that routines end with their scene.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "harness.h"

namespace {

using engine::Routine;

// Records what its routines saw, frame by frame.
struct Probe : engine::Behaviour {
  static inline std::vector<std::string> events;
  // Set in Awake, so it points at the probe that scene A created and is ready once start("A") has
  // returned.
  static inline Probe* last = nullptr;
  void Awake() override { last = this; }
  Routine Waits() {
    events.push_back("start@" + std::to_string(ctx().time.frame));
    co_await engine::next_frame();
    events.push_back("frame@" + std::to_string(ctx().time.frame));
    co_await engine::seconds(0.5);
    events.push_back("seconds@" + std::to_string(ctx().time.frame));
    co_await engine::until([] { return state::Exchange::coins == 99; });
    events.push_back("until@" + std::to_string(ctx().time.frame));
    co_await Child();
    events.push_back("after-child@" + std::to_string(ctx().time.frame));
  }
  Routine Child() {
    co_await engine::next_frame();
    events.push_back("child@" + std::to_string(ctx().time.frame));
  }
  Routine Forever(std::string tag) {
    for (;;) {
      events.push_back(tag);
      co_await engine::next_frame();
    }
  }
  Routine StopsItself() {
    co_await engine::next_frame();
    stop_all_routines();
    // Stopping does not unwind the body that is running: it goes on to its next co_await, so this
    // event is still logged and "never" is not.
    events.push_back("stopped-self");
    co_await engine::next_frame();
    events.push_back("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  test::Game game;
  void SetUp() override {
    Probe::events.clear();
    game.registry.add_behaviour<Probe>("Probe");
    game.write("A", test::scene_json(R"("FadeManager", "Probe")"));
    game.write("B", test::scene_json(R"("FadeManager")"));
    game.start("A");
  }
};

static_assert(!std::is_copy_constructible_v<Routine>, "a routine has one owner");
static_assert(std::is_move_constructible_v<Routine>);

TEST_F(RoutineTest, WaitsForFramesSecondsPredicatesAndChildren) {
  const long f0 = game.app->ctx().time.frame;
  Probe::last->start_routine(Probe::last->Waits());
  auto d = game.driver();
  // Frame 1 resumes next_frame and starts the half second, which is 30 frames: 29 reach frame 30
  // and one more gives "seconds" at 31. Five idle frames reach 36, so the predicate first holds at
  // 37.
  d.frames(1);   // next_frame
  d.frames(29);  // 0.5 s at 1/60 from the frame it started waiting
  d.frames(1);
  d.frames(5);   // the predicate is false
  state::Exchange::coins = 99;
  d.frames(3);
  auto at = [&](long n) { return std::to_string(f0 + n); };
  std::vector<std::string> want = {"start@" + at(0),   "frame@" + at(1),  "seconds@" + at(31),
                                   "until@" + at(37), "child@" + at(38), "after-child@" + at(38)};
  EXPECT_EQ(Probe::events, want);
}

TEST_F(RoutineTest, RoutinesResumeInStartOrderOncePerFrame) {
  Probe::last->start_routine(Probe::last->Forever("a"));
  Probe::last->start_routine(Probe::last->Forever("b"));
  game.driver().frames(2);
  // The first pair comes from start_routine, which runs each body up to its first wait; the two
  // frames add the others.
  EXPECT_EQ(Probe::events, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
}

TEST_F(RoutineTest, StopAllEndsEveryRoutineOfItsOwnerEvenFromInside) {
  const auto others = game.app->scene()->scheduler().running();  // the overlay's own timer
  Probe::last->start_routine(Probe::last->Forever("x"));
  Probe::last->start_routine(Probe::last->StopsItself());
  game.driver().frames(3);
  // "x" ran at start and in frame 1; the stop in frame 1 ends both.
  EXPECT_EQ(Probe::events, (std::vector<std::string>{"x", "x", "stopped-self"}));
  EXPECT_EQ(game.app->scene()->scheduler().running(), others);
}

TEST_F(RoutineTest, RoutinesDieWithTheirScene) {
  Probe::last->start_routine(Probe::last->Forever("alive"));
  auto d = game.driver();
  d.frames(1);
  state::FadeManager::LoadScene("B");
  d.advance(1.0);
  ASSERT_TRUE(d.expect_scene("B"));
  // Counted only after B is in, since the routine may still log while the change is under way.
  const auto n = Probe::events.size();
  d.frames(10);
  EXPECT_EQ(Probe::events.size(), n);
}

}  // namespace
