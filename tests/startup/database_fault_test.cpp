// The embedded server that cannot open its database: the start-up scene's error display says
// what is wrong and where, the log says it once, and "Try again" opens the database again.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "app/embedded_server.h"
#include "engine/log.h"
#include "state/config.h"
#include "state/exchange.h"
#include "tests/startup/startup_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace startup_test;
using state::Exchange;

// While it lives, this thread gives up root's right to write past file modes, so that a
// read-only folder is read-only to a test run as root too.
class NoFileModeOverride {
 public:
  explicit NoFileModeOverride(bool active) : active_(active) {
    if (!active_) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
      active_ = false;
      return;
    }
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_FOWNER));
    ::syscall(SYS_capset, &header_, lowered);
  }
  ~NoFileModeOverride() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  NoFileModeOverride(const NoFileModeOverride&) = delete;
  NoFileModeOverride& operator=(const NoFileModeOverride&) = delete;

 private:
  bool active_;
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
};

void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A database the server made, cut short inside its first page.
void truncated_database(const fs::path& data) {
  {
    app::EmbeddedServer made;
    ASSERT_TRUE(made.start_if_needed());
  }
  state::Config::current().account_url.clear();
  state::Config::current().data_url.clear();
  state::Config::current().image_url.clear();
  const auto db = data / "server.db";
  for (const char* side : {"-wal", "-shm"}) fs::remove(db.string() + side);
  fs::resize_file(db, 4000);  // page 1 is 8 KiB
}

struct FaultCase {
  const char* name;
  std::function<void(const fs::path& data)> make;
  int slot;
  bool read_only;  // the folder is read-only: root's override is dropped while it is tried
  std::function<void(const fs::path& data)> mend;
};

const FaultCase kCases[] = {
    {"AFolder", [](const fs::path& d) { fs::create_directories(d / "server.db" / "inner"); },
     state::kTextDatabaseIsFolder, false,
     [](const fs::path& d) { fs::remove_all(d / "server.db"); }},
    {"Garbage",
     [](const fs::path& d) { write_file(d / "server.db", std::string(4096, 'x') + "not sqlite"); },
     state::kTextDatabaseDamaged, false, [](const fs::path& d) { fs::remove(d / "server.db"); }},
    {"Truncated", truncated_database, state::kTextDatabaseDamaged, false,
     [](const fs::path& d) { fs::remove(d / "server.db"); }},
    {"ReadOnlyFolder", [](const fs::path& d) { fs::permissions(d, fs::perms(0500)); },
     state::kTextDatabaseNotWritable, true,
     [](const fs::path& d) { fs::permissions(d, fs::perms(0700)); }},
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class DatabaseFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir.path / "data", fs::perms(0700), ec);
  }
  // How many log lines report the database fault.
  static long fault_lines(const std::string& path) {
    const auto lines = engine::LogSinks::captured();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.starts_with("the embedded server cannot open its database " + path + ":");
    });
  }
  TempDir dir;
};

TEST_P(DatabaseFaultTest, TheErrorDisplayNamesTheFileAndTryAgainOpensItAgain) {
  const FaultCase& c = GetParam();
  const fs::path data = dir.path / "data";
  // Consent and language given, no account yet: the sign-in registers with the server.
  persist::PlayerData settings;
  settings.npa = "0";
  settings.lang = "de";
  write_settings(data, settings);
  // A real transport: the URLs stay empty until the embedded server serves.
  Game game(data, GamesSetup{}, "http://unused.invalid");
  auto& cfg = state::Config::current();
  cfg.account_url.clear();
  cfg.data_url.clear();
  cfg.image_url.clear();
  c.make(data);
  if (HasFatalFailure()) return;

  app::EmbeddedServer embedded;
  {
    NoFileModeOverride guard(c.read_only);
    ASSERT_FALSE(embedded.start_if_needed());
  }
  game.open();
  const std::string path = (data / "server.db").string();
  ASSERT_TRUE(game.run_until([&] { return game.visible("retry_button"); }));
  // The player's language (the settings say German), the path as it is.
  std::string expected = state::ui_table("de")[static_cast<std::size_t>(c.slot)];
  expected.replace(expected.find("{path}"), 6, path);
  EXPECT_EQ(game.label("text_message"), expected);
  EXPECT_EQ(fault_lines(path), 1);

  // Still broken: the same display, one more attempt logged.
  {
    NoFileModeOverride guard(c.read_only);
    game.tap("retry_button");
  }
  EXPECT_TRUE(game.visible("retry_button"));
  EXPECT_EQ(game.label("text_message"), expected);
  EXPECT_EQ(fault_lines(path), 2);

  // Mended: the next try opens the database and signs the player in.
  c.mend(data);
  game.tap("retry_button");
  EXPECT_GT(embedded.port(), 0);
  ASSERT_TRUE(game.reaches("MainMenu")) << game.label("text_message");
  EXPECT_EQ(fault_lines(path), 2);
  EXPECT_GT(Exchange::id, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, DatabaseFaultTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
