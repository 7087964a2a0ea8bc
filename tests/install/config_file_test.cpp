// tessaro-server's settings: the settings file, the command line over it, and the faults of
// either, each named (a file's with its line).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/server_options.h"

namespace {

// Drives the server's option parser with real files and argument lists. read() writes the given
// text to one temporary file, puts --config with that path in front of the flags and hands the
// words to parse(), which builds an argv and calls the parser. A test then checks either the
// returned settings or the fault, whose text carries the file's path and line when the file is at
// fault. The tests share one path within a process, so they rely on running one after another,
// with TearDown removing the file between them.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time from overwriting each other's
    // file.
    file_ = std::filesystem::temp_directory_path() /
            ("tessaro-settings-" + std::to_string(::getpid()) + ".conf");
  }
  void TearDown() override { std::filesystem::remove(file_); }
  // The settings from `text` as the settings file and `flags` on the command line.
  std::optional<app::ServerOptions> read(const std::string& text, std::vector<std::string> flags,
                                         app::ServerOptionsFault* fault) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it. Opening also truncates, so a loop can call read() again
    // without leftovers from the previous case.
    std::ofstream(file_) << text;
    // The program's name has to be word 0, as in a real argv, so the three words go before the
    // flags of the case.
    flags.insert(flags.begin(), {"tessaro-server", "--config", file_.string()});
    return parse(flags, fault);
  }
  std::optional<app::ServerOptions> parse(const std::vector<std::string>& words,
                                          app::ServerOptionsFault* fault) {
    // These pointers borrow from words, which outlives the call. No closing null entry is added,
    // so the count is the parser's only limit.
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    // No test creates the .default path. The cases without --config still get the command line's
    // own messages, so its absence is not reported as a fault.
    return app::parse_server_options(static_cast<int>(argv.size()), argv.data(),
                                     (file_.string() + ".default"), fault);
  }
  std::filesystem::path file_;
};

TEST_F(SettingsFile, KeysAreTheFlagsNames) {
  app::ServerOptionsFault fault;
  // The odd spacing is deliberate: blanks before a key, no blanks around the equals sign, and
  // trailing blanks with a carriage return, as in a file saved with CRLF line ends.
  const auto o = read(
      "# comment\n"
      "\n"
      "listen = [::1]:8408\n"
      "  db=/var/lib/tessaro-server/tessaro.db  \r\n"
      "crest-dir = /usr/share/tessaro/crests\n"
      "smtp-from = Tessaro <codes@example.org>\n"
      "smtp-url = smtp://h:587/?a=b\n"
      "threads = 12   # a comment after a value\n"
      "codes-per-hour = 4\n"
      "mandatory = yes\n",
      {}, &fault);
  ASSERT_TRUE(o) << fault.text;
  const server::Settings& s = o->settings;
  // The brackets only separate an IPv6 address from its port, so [::1]:8408 gives host ::1 and
  // port 8408.
  EXPECT_EQ(s.host, "::1");
  EXPECT_EQ(s.port, 8408);
  EXPECT_EQ(s.db, "/var/lib/tessaro-server/tessaro.db");
  EXPECT_EQ(s.crest_dir, "/usr/share/tessaro/crests");
  EXPECT_EQ(s.smtp_from, "Tessaro <codes@example.org>");
  // The value holds an equals sign of its own: only the first one on a line divides key from
  // value.
  EXPECT_EQ(s.smtp_url, "smtp://h:587/?a=b");
  EXPECT_EQ(s.threads, 12);
  EXPECT_EQ(s.address_limits.codes_per_hour, 4);
  EXPECT_TRUE(s.mandatory);
}

// The two sources are merged key by key: db and threads come from the flags here, while listen,
// crest-dir and idle-timeout still come from the file.
TEST_F(SettingsFile, TheCommandLineWinsAndTheFilesLaterLineOverItsEarlierOne) {
  app::ServerOptionsFault fault;
  // A value the command line overrides is not even read: the file's bad threads line is
  // never looked at.
  const auto o = read(
      "listen = 127.0.0.1:1\n"
      "db = /from/the/file.db\n"
      "crest-dir = /first\n"
      "crest-dir = /second\n"
      "threads = many\n"
      "idle-timeout = 7\n",
      {"--db", "/from/the/flag.db", "--threads", "3"}, &fault);
  ASSERT_TRUE(o) << fault.text;
  EXPECT_EQ(o->settings.db, "/from/the/flag.db");
  EXPECT_EQ(o->settings.threads, 3);
  EXPECT_EQ(o->settings.crest_dir, "/second");
  EXPECT_EQ(o->settings.idle_timeout, 7);
  EXPECT_EQ(o->settings.port, 1);
}

TEST_F(SettingsFile, DefaultsHoldWhereNothingIsSaid) {
  app::ServerOptionsFault fault;
  const auto o = read("listen = 127.0.0.1:0\ndb = d\ncrest-dir = c\n", {}, &fault);
  ASSERT_TRUE(o) << fault.text;
  // A default-built Settings supplies the expected connection limits, so changing those defaults
  // in the struct needs no edit here. The thread count and the commit mode are pinned as literals.
  const server::Settings plain;
  EXPECT_EQ(o->settings.threads, 32);
  // Only the range 1 to 4 is checked for this default, not an exact number.
  EXPECT_GE(o->settings.io_threads, 1);
  EXPECT_LE(o->settings.io_threads, 4);
  EXPECT_EQ(o->settings.db_connections, plain.db_connections);
  EXPECT_EQ(o->settings.max_connections, plain.max_connections);
  EXPECT_EQ(o->settings.db_synchronous_commit, "on");
  EXPECT_FALSE(o->settings.mandatory);
  EXPECT_EQ(o->log_file, "");
  // The help names the same defaults.
  const std::string help = app::server_usage("/etc/tessaro/server.conf");
  EXPECT_NE(help.find("(default " + std::to_string(plain.max_connections) + ")"),
            std::string::npos);
  EXPECT_NE(help.find("crest requests (default 32)"), std::string::npos) << help;
}

TEST_F(SettingsFile, SwitchesTakeTrueOrFalse) {
  for (const char* off : {"false", "no", "off", "0"}) {
    app::ServerOptionsFault fault;
    // The required options come as flags, which leaves the switch as the file's only line.
    const auto o = read(std::string("mandatory = ") + off + "\n",
                        {"--listen", "127.0.0.1:0", "--db", "d", "--crest-dir", "c"}, &fault);
    ASSERT_TRUE(o) << off << ": " << fault.text;
    EXPECT_FALSE(o->settings.mandatory) << off;
  }
}

TEST_F(SettingsFile, FaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Comments and blank lines count as lines, so db after two empty lines is reported at 3. Most
  // texts leave out required options, yet the fault named is the line's own: a bad line is
  // reported ahead of a missing option.
  const Case cases[] = {
      {"listen = 127.0.0.1:1\nno equals sign\n", ":2: expected key = value"},
      {"# settings\n[server]\nlisten = 127.0.0.1:1\n", ":2: expected key = value"},
      {"= value\n", ":1: expected a flag's name"},
      {"--db = x\n", ":1: expected a flag's name"},
      {"two words = x\n", ":1: expected a flag's name"},
      {"\n\ndb =\n", ":3: db needs a value"},
      {"mandatory = maybe\n", ":1: mandatory takes true or false"},
      {"listen = 127.0.0.1:1\nthreads = many\n", ":2: threads wants a positive number"},
      {"# c\nthreads = 0\n", ":2: threads wants a positive number"},
      {"listen = localhost\n", ":1: listen wants HOST:PORT"},
      {"db-synchronous-commit = sometimes\n", ":1: db-synchronous-commit wants on, off, local"},
      {"colour = blue\n", ":1: unknown option colour"},
      {"config = /etc/other.conf\n", ":1: a settings file cannot name another"},
  };
  for (const auto& c : cases) {
    app::ServerOptionsFault fault;
    EXPECT_FALSE(read(c.text, {}, &fault)) << c.text;
    // The expected text starts with a colon because it is joined directly to the path. A substring
    // search lets the message carry more words before or after it.
    EXPECT_NE(fault.text.find(file_.string() + c.why), std::string::npos)
        << c.text << " -> " << fault.text;
    EXPECT_FALSE(fault.usage) << c.text;
  }
  app::ServerOptionsFault fault;
  // A settings file named with --config has to be readable; a missing one is a fault, not an empty
  // file.
  EXPECT_FALSE(parse({"tessaro-server", "--config", file_.string() + ".absent"}, &fault));
  EXPECT_NE(fault.text.find("cannot read"), std::string::npos) << fault.text;
}

TEST_F(SettingsFile, CommandLineFaultsKeepTheirMessages) {
  struct Case {
    std::vector<std::string> flags;
    const char* text;
    bool usage;
  };
  // A complete, valid set of required options, so that the fault reported is the one the case
  // adds.
  const std::vector<std::string> needed = {"--listen", "127.0.0.1:0", "--db",
                                           "d",        "--crest-dir", "c"};
  // usage is true when a word is unknown or a flag lacks its value, and false when a value or a
  // combination is refused. The -3 after --threads is taken as its value, not as another flag, and
  // port 70000 is over the limit of 65535.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus", true},
      {{"stray"}, "unknown option stray", true},
      {{"--threads"}, "--threads needs a value", true},
      {{"--threads", "-3"}, "--threads wants a positive number", false},
      {{"--listen", "nowhere"}, "--listen wants HOST:PORT", false},
      {{"--listen", "h:70000"}, "--listen wants HOST:PORT", false},
      {{"--games-secret-file", "/nonexistent/secret"},
       "cannot read a secret from /nonexistent/secret",
       false},
      {{"--smtp-url", "smtp://h"}, "--smtp-url needs --smtp-from", false},
      {{"--tls-cert", "c.pem"}, "--tls-cert and --tls-key go together", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"tessaro-server"};
    words.insert(words.end(), needed.begin(), needed.end());
    words.insert(words.end(), c.flags.begin(), c.flags.end());
    app::ServerOptionsFault fault;
    EXPECT_FALSE(parse(words, &fault)) << c.text;
    EXPECT_EQ(fault.text, c.text);
    EXPECT_EQ(fault.usage, c.usage) << c.text;
  }
  app::ServerOptionsFault fault;
  EXPECT_FALSE(parse({"tessaro-server", "--db", "d"}, &fault));
  EXPECT_EQ(fault.text, "--listen, --db and --crest-dir are required");
  EXPECT_TRUE(fault.usage);
  // Abbreviations are not flags.
  EXPECT_FALSE(parse({"tessaro-server", "--liste", "127.0.0.1:0"}, &fault));
  EXPECT_EQ(fault.text, "unknown option --liste");
}

}  // namespace
