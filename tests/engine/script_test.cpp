/*
 * Checks the text scripts that drive the game, first as parsed lines and then as runs against two
 * demo scenes. Parsing reports the first bad line before anything runs, while a run stops at an
 * expectation that does not hold and says what it found. A last test covers the numbers handed out
 * by consecutive saves, which live in global state.
 */
#include <gtest/gtest.h>

#include "harness.h"

namespace {

TEST(ScriptParse, UnknownCommandsAndBadArgumentsFailBeforeRunning) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"frames 2\njump 3\n", "line 2: unknown command jump"},
      {"# comment\n\nframes x\n", "line 3: frames takes a whole number"},
      {"wait -1\n", "line 1: wait takes seconds"},
      {"key f1\n", "line 1: unknown key f1"},
      {"tap\n", "line 1: tap takes one argument"},
      {"tap a b\n", "line 1: tap takes one argument"},
      {"expect-log\n", "line 1: expect-log takes a text"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::parse_script(c.script, &error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // The script holds a backslash and an n, which the parser turns into a real newline; the last
  // argument keeps its spaces.
  auto ok = engine::parse_script("expect-text title LEVEL 16\\nCOMPLETED\n", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ((*ok)[0].arg1, "title");
  EXPECT_EQ((*ok)[0].arg2, "LEVEL 16\nCOMPLETED");
}

class ScriptRun : public ::testing::Test {
 protected:
  test::Game game;
  void SetUp() override {
    game.write("DemoA", test::scene_json(R"("FadeManager", "Demo")"));
    game.write("DemoB", test::scene_json(R"("FadeManager", "Demo")"));
    game.start("DemoA");
  }
  // The text must parse, because the lines are used right after the check. Each call takes a
  // driver on the same game, so a second run carries on from where the first left it.
  engine::ScriptResult run(const std::string& text) {
    std::string error;
    auto lines = engine::parse_script(text, &error);
    EXPECT_TRUE(lines) << error;
    auto d = game.driver();
    return engine::run_script(d, *lines);
  }
};

TEST_F(ScriptRun, PlaysThroughTheDemoScenes) {
  auto r = run(
      "expect-scene DemoA\n"
      "wait 1.1\n"
      "tap go_button\n"
      "expect-log go_button\n"
      "expect-no-log LoadScene DemoB ignored: a scene change is under way\n"
      "wait 1\n"
      "expect-scene DemoB\n"
      "expect-text go_button Go\n"
      "expect-visible scene_transition\n"
      "wait 1.1\n"
      "expect-hidden scene_transition\n");
  EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(ScriptRun, AWrongExpectationNamesItsLineAndWhatWasFound) {
  auto r = run("frames 1\n# the scene is DemoA\nexpect-scene DemoB\nframes 1\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "line 3: expect-scene DemoB: scene is DemoA");
  // Numbering starts again at 1 for the new script.
  r = run("expect-text go_button Stop\n");
  EXPECT_EQ(r.message, "line 1: expect-text go_button Stop: text is \"Go\"");
}

TEST(Mailboxes, TwoSavesInOneFrameReturnConsecutiveNumbers) {
  // The expected numbers count from 0, so they depend on this reset.
  state::reset_exchange();
  const int first = state::JsonHandler::saveData(0);
  const int second = state::JsonHandler::saveData(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(state::JsonHandler::reqid, 1);
  EXPECT_EQ(state::JsonHandler::req_, 2);
  EXPECT_EQ(state::JsonHandler::req_id, 2);
  EXPECT_TRUE(state::JsonHandler::saving);
  EXPECT_EQ(state::JsonHandler::request, 0);
}

}  // namespace
