// The embedded server that cannot open its database: the start-up scene's error display says
// what is wrong and where, the log says it once, and "Try again" opens the database again. A
// damaged file can be set aside for a new database, on the player's word only.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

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
  // Only a damaged file may be set aside: a folder or a read-only directory is the player's
  // to mend.
  EXPECT_EQ(game.visible("new_database_button"), c.slot == state::kTextDatabaseDamaged);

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

std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files beside the database whose names say they were set aside.
std::vector<fs::path> set_aside(const fs::path& data) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().starts_with("server.db.damaged-")) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// A damaged database: garbage, or a real one cut short.
struct DamagedCase {
  const char* name;
  std::function<void(const fs::path& data)> make;
};

const DamagedCase kDamaged[] = {
    {"Garbage",
     [](const fs::path& d) { write_file(d / "server.db", std::string(4096, 'x') + "not sqlite"); }},
    {"Truncated", truncated_database},
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedDatabaseTest : public ::testing::TestWithParam<DamagedCase> {
 protected:
  // Opens the start-up scene on the damaged database, up to its error display.
  void SetUp() override {
    data = dir.path / "data";
    persist::PlayerData settings;
    settings.npa = "0";
    settings.lang = "de";
    write_settings(data, settings);
    game = std::make_unique<Game>(data, GamesSetup{}, "http://unused.invalid");
    auto& cfg = state::Config::current();
    cfg.account_url.clear();
    cfg.data_url.clear();
    cfg.image_url.clear();
    GetParam().make(data);
    if (HasFatalFailure()) return;
    db = data / "server.db";
    damaged = file_bytes(db);
    embedded = std::make_unique<app::EmbeddedServer>();
    ASSERT_FALSE(embedded->start_if_needed());
    game->open();
    ASSERT_TRUE(game->run_until([&] { return game->visible("retry_button"); }));
    // SQLite drops the companions of a damaged file at the failed open where it can; those
    // beside it when the player decides must go with it, or the new database would read
    // an old write-ahead log as its own.
    put_companions();
  }
  void put_companions() const {
    write_file(db.string() + "-wal", wal);
    write_file(db.string() + "-shm", shm);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(data, fs::perms(0700), ec);
    game.reset();
    embedded.reset();
  }
  std::string text(int slot) const {
    std::string t = state::ui_table("de")[static_cast<std::size_t>(slot)];
    if (const auto at = t.find("{path}"); at != std::string::npos) t.replace(at, 6, db.string());
    return t;
  }
  // The damaged file and its companions are still where they were, unchanged.
  void expect_untouched() const {
    EXPECT_EQ(file_bytes(db), damaged);
    EXPECT_EQ(file_bytes(db.string() + "-wal"), wal);
    EXPECT_EQ(file_bytes(db.string() + "-shm"), shm);
    EXPECT_TRUE(set_aside(data).empty());
  }
  // After the press: all kept under the new name, a new database in their place.
  void expect_set_aside() const {
    const auto aside = set_aside(data);
    ASSERT_EQ(aside.size(), 3u);
    const fs::path& kept = aside[0];
    EXPECT_TRUE(std::regex_match(kept.filename().string(),
                                 std::regex(R"(server\.db\.damaged-\d{8}T\d{6}Z)")))
        << kept;
    EXPECT_EQ(aside[1], kept.string() + "-shm");
    EXPECT_EQ(aside[2], kept.string() + "-wal");
    EXPECT_EQ(file_bytes(kept), damaged);
    EXPECT_EQ(file_bytes(aside[1]), shm);
    EXPECT_EQ(file_bytes(aside[2]), wal);
    EXPECT_TRUE(engine::LogSinks::contains("the damaged database " + db.string() +
                                           " was moved to " + kept.string()));
    EXPECT_NE(file_bytes(db), damaged);
    EXPECT_GT(embedded->port(), 0);
    EXPECT_GT(Exchange::id, 0);
  }

  TempDir dir;
  fs::path data, db;
  std::string damaged;
  const std::string wal = "the log of the damaged file", shm = "its index";
  std::unique_ptr<Game> game;
  std::unique_ptr<app::EmbeddedServer> embedded;
};

TEST_P(DamagedDatabaseTest, NothingMovesUntilThePlayerAsksForANewDatabase) {
  EXPECT_EQ(game->label("text_message"), text(state::kTextDatabaseDamaged));
  ASSERT_TRUE(game->visible("new_database_button"));
  EXPECT_EQ(game->label("new_database_button"), text(state::kTextNewDatabase));
  // Neither the display nor a try again moves anything.
  game->driver->frames(30);
  expect_untouched();
  game->tap("retry_button");
  EXPECT_TRUE(game->visible("new_database_button"));
  // The new attempt to open it let SQLite drop the companions again; the file stays.
  EXPECT_EQ(file_bytes(db), damaged);
  EXPECT_TRUE(set_aside(data).empty());
  put_companions();

  game->tap("new_database_button");
  ASSERT_TRUE(game->reaches("MainMenu")) << game->label("text_message");
  expect_set_aside();
}

TEST_P(DamagedDatabaseTest, TheKeyboardReachesTheNewDatabaseButton) {
  // The ring shows on the first key, then walks the buttons in reading order.
  bool reached = false;
  for (int i = 0; i < 4 && !reached; ++i) {
    game->driver->key("tab");
    reached = static_cast<bool>(game->driver->expect_focus("new_database_button"));
  }
  ASSERT_TRUE(reached);
  expect_untouched();
  game->driver->key("enter");
  ASSERT_TRUE(game->reaches("MainMenu")) << game->label("text_message");
  expect_set_aside();
}

TEST_P(DamagedDatabaseTest, AMoveThatFailsIsShownAndNothingIsLost) {
  // The folder turned read-only after the start: the file cannot be renamed.
  fs::permissions(data, fs::perms(0500));
  {
    NoFileModeOverride guard(true);
    game->tap("new_database_button");
  }
  fs::permissions(data, fs::perms(0700));
  EXPECT_EQ(game->label("text_message"), text(state::kTextDatabaseNotMoved));
  EXPECT_TRUE(game->visible("retry_button"));
  EXPECT_TRUE(game->visible("new_database_button"));
  EXPECT_TRUE(Game::log_mentions("the damaged database " + db.string() + " could not be moved to " +
                                 db.string() + ".damaged-"));
  EXPECT_EQ(embedded->port(), -1);
  EXPECT_EQ(game->scene_name(), "LoadingData");
  expect_untouched();

  // Writable again: the next press sets it aside.
  game->tap("new_database_button");
  ASSERT_TRUE(game->reaches("MainMenu")) << game->label("text_message");
  expect_set_aside();
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedDatabaseTest, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
