// The game's flags: what each takes, its message when it is wrong, and the help that the
// man page is made from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "tests/support/game_flags.h"

namespace {

using test_support::parse_flags;

// Parses flag lists through a shared helper, which returns the options or nothing plus an error
// text, and compares values, messages and help lines literally. The expected strings are therefore
// a contract: rewording a message or realigning the help means changing it here as well.
TEST(GameFlags, ValuesArriveAndTheLastOfARepeatedFlagCounts) {
  std::string error;
  // --scene and --level are both given twice, and --level in both spellings, as a separate word
  // and with an equals sign. The later values, Level and -1, must replace Levels and 12.
  const auto o = parse_flags(
      {"--headless", "--scene", "Levels", "--level", "12", "--fixed-step", "0.5", "--autoplay", "3",
       "--data-url", "http://127.0.0.1:1", "--update-mandatory", "--scene", "Level", "--level=-1"},
      &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "Level");
  EXPECT_EQ(o->level, -1);
  EXPECT_DOUBLE_EQ(o->fixed_step, 0.5);
  EXPECT_EQ(o->autoplay, 3);
  EXPECT_EQ(o->data_url, "http://127.0.0.1:1");
  EXPECT_TRUE(o->update_mandatory);
  EXPECT_FALSE(o->dump_tree);
  const auto d = parse_flags({}, &error);
  ASSERT_TRUE(d) << error;
  EXPECT_FALSE(d->level);
  EXPECT_DOUBLE_EQ(d->fixed_step, 1.0 / 60);
  EXPECT_FALSE(d->help);
  EXPECT_TRUE(parse_flags({"-h"}, &error)->help);
  EXPECT_TRUE(parse_flags({"--help"}, &error)->help);
}

TEST(GameFlags, FaultsKeepTheirMessages) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The limits are probed one step outside: 400 is past the last level index, 399, but is still a
  // valid autoplay count, so that flag is tried with 401. nan compares false with both 0 and 1, so
  // a check that only looks for values too small or too large would let it through.
  const Case cases[] = {
      {{"--bogus"}, "unknown flag --bogus"},
      {{"stray"}, "unknown flag stray"},
      {{"--head"}, "unknown flag --head"},
      {{"--script"}, "--script needs a value"},
      {{"--level", "x"}, "--level takes a whole number"},
      {{"--level", "400"}, "--level takes an index from 0 to 399"},
      {{"--autoplay", "401"}, "--autoplay takes 0 to 400 levels"},
      {{"--autoplay", "3.5"}, "--autoplay takes a whole number"},
      {{"--fixed-step", "0"}, "--fixed-step takes seconds, more than 0 and at most 1"},
      {{"--fixed-step", "2"}, "--fixed-step takes seconds, more than 0 and at most 1"},
      {{"--fixed-step", "nan"}, "--fixed-step takes seconds, more than 0 and at most 1"},
      {{"--window", "12"}, "--window takes WIDTHxHEIGHT, for example 720x1280"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_flags(c.args, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(GameFlags, HelpNamesEveryFlagWithItsDefault) {
  const std::string help = app::usage();
  // rfind with start position 0 can match only at the very beginning, which makes this a prefix
  // test.
  EXPECT_EQ(help.rfind("usage: tessaro [flags]\n", 0), 0u) << help;
  // The newlines at both ends tie each entry to whole lines, so column alignment and wrapping are
  // checked along with the words.
  for (const char* line :
       {"\n  --headless            run the game loop without a window or audio\n",
        "\n  --fixed-step S        headless: game time per frame in seconds (default 1/60)\n",
        "\n  --window WxH          the window's size in pixels for this run, over the remembered\n"
        "                        one (default: the remembered size, else 540x960)\n",
        "\n  --help                this text\n"})
    EXPECT_NE(help.find(line), std::string::npos) << line << "\nin\n" << help;
}

}  // namespace
