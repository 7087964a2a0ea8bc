// FileManagement against a private temporary data directory (never the user's own).
#include "persist/file_management.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/paths.h"
#include "persist/player_data.h"
#include "state/exchange.h"
#include "tests/persist/nrbf_bytes.h"

namespace persist {
namespace {

namespace fs = std::filesystem;
using state::Exchange;
using test::ByteVec;

// Each test works below its own temporary root. The Exchange values and FileManagement::path are
// static, so they are reset both before and after a test; otherwise one test's account or path
// would show up in the next.
class FileManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template has to be a writable string, and the
    // directory's real name is read back from it.
    std::string tmpl = (fs::temp_directory_path() / "tessaro-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    data_ = root_ / "data";  // not created yet: the first start makes it
    engine::Paths::set_data_dir(data_);
    // An empty path makes the next load or save work it out from the data directory set just
    // above; a path left from an earlier test would be kept instead.
    FileManagement::path.clear();
    state::reset_exchange();
    engine::LogSinks::set_stderr(false);
    engine::LogSinks::clear();
  }
  void TearDown() override {
    // With an error_code, a failed removal is ignored instead of throwing out of the teardown, and
    // the resets below still run.
    std::error_code ec;
    fs::remove_all(root_, ec);
    state::reset_exchange();
    FileManagement::path.clear();
    engine::LogSinks::set_stderr(true);
  }

  fs::path file() const { return data_ / "tessaro.vbk"; }
  // Puts raw bytes where LoadData looks, creating the data directory because SetUp leaves it
  // missing. The stream closes on return, so the bytes are in the file before the test goes on.
  void write(const ByteVec& bytes) {
    fs::create_directories(data_);
    std::ofstream out(file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The mask drops the file type from st_mode but keeps the setuid, setgid and sticky bits, so a
  // comparison with 0600 also fails if one of those is set.
  static unsigned mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }
  // Gathers the Exchange values into a record, so that one comparison covers all seven.
  static PlayerData current() {
    PlayerData d;
    d.email = Exchange::email;
    d.token = Exchange::token;
    d.id = Exchange::id;
    d.lang = Exchange::lang;
    d.audioOn = Exchange::audioOn;
    d.privacy_policy = Exchange::privacy_policy;
    d.npa = Exchange::npa;
    return d;
  }
  // The reverse of current(). It dereferences email, token, lang and npa, so these must hold a
  // value; a record with a null member has to go through write() instead.
  static void set(const PlayerData& d) {
    Exchange::email = *d.email;
    Exchange::token = *d.token;
    Exchange::id = d.id;
    Exchange::lang = *d.lang;
    Exchange::audioOn = d.audioOn;
    Exchange::privacy_policy = d.privacy_policy;
    Exchange::npa = *d.npa;
  }
  static bool logged_starting(std::string_view prefix) {
    for (const auto& line : engine::LogSinks::captured()) {
      if (line.starts_with(prefix)) return true;
    }
    return false;
  }

  fs::path root_, data_;
};

TEST_F(FileManagementTest, FirstStartCreatesThePrivateFileWithTheDefaults) {
  FileManagement::LoadData();
  EXPECT_EQ(FileManagement::path, data_.string() + "/tessaro.vbk");
  ASSERT_TRUE(fs::exists(file()));
  EXPECT_EQ(test::read_file(file()), to_nrbf(PlayerData{}));
  EXPECT_EQ(current(), PlayerData{});
  EXPECT_EQ(mode(file()), 0600u);
  EXPECT_EQ(mode(data_), 0700u);
  // A missing file is the normal first start, not damage, so nothing may be logged.
  EXPECT_TRUE(engine::LogSinks::captured().empty());
}

TEST_F(FileManagementTest, SaveThenLoadRestoresAllSevenValues) {
  PlayerData empty_email;  // an empty e-mail and id 0 must survive as such
  empty_email.lang = "en";
  empty_email.npa = "0";
  PlayerData account;
  // The two accented letters take two bytes each in UTF-8: 15 characters but 17 bytes, which shows
  // up a length counted in characters.
  account.email = "zoë@exämple.org";
  // NRBF stores a string's length seven bits to a byte, so 300 needs two bytes (0xAC 0x02) where
  // the short strings need one.
  account.token = std::string(300, 'T');
  account.id = 123456;
  account.lang = "de";
  account.audioOn = false;
  account.privacy_policy = true;
  account.npa = "1";
  for (const PlayerData& d : {empty_email, account}) {
    set(d);
    FileManagement::SaveData();
    // Wipes the values just saved, so that what current() returns below can come only from the
    // file.
    state::reset_exchange();
    Exchange::audioOn = !d.audioOn;  // must be overwritten from the file
    FileManagement::LoadData();
    EXPECT_EQ(current(), d);
  }
}

TEST_F(FileManagementTest, OnlyANullConsentReadsAsNotYetAsked) {
  PlayerData d;
  d.npa.reset();
  write(to_nrbf(d));
  // Neither the expected "2" nor the reset value can be mistaken for this one: the load has to
  // replace it.
  Exchange::npa = "0";
  FileManagement::LoadData();
  EXPECT_EQ(Exchange::npa, "2");

  // An empty string is a stored value, unlike null, and comes back as it is instead of turning
  // into "2".
  d.npa = "";
  write(to_nrbf(d));
  FileManagement::LoadData();
  EXPECT_EQ(Exchange::npa, "");
}

TEST_F(FileManagementTest, ADamagedFileIsLoggedAndWrittenAnewWithTheCurrentValues) {
  PlayerData stored;
  stored.email = "old@example.org";
  stored.token = "old-secret-token";
  const ByteVec good = to_nrbf(stored);
  const ByteVec truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  ByteVec other_class = good;
  // The index counts from the start of what to_nrbf writes, so it must move if anything ahead of
  // the class name changes length. The replaced letter keeps the name's length, leaving the rest
  // of the stream well formed.
  other_class[0x5B] = 'Q';  // "PlayerData" -> "QlayerData"
  const struct {
    const char* name;
    ByteVec bytes;
  } cases[] = {{"empty", {}},
               {"truncated", truncated},
               {"garbage", ByteVec(64, 0xA5)},
               {"another class", other_class}};
  for (const auto& c : cases) {
    write(c.bytes);
    // Without this, the message logged for an earlier case would satisfy the check for this one.
    engine::LogSinks::clear();
    // These values differ from the ones in the damaged bytes, so the checks can tell whether a
    // load took over part of the old record.
    PlayerData now;
    now.email = "now@example.org";
    now.token = "current-secret-token";
    now.id = 5;
    set(now);
    FileManagement::LoadData();
    EXPECT_EQ(current(), now) << c.name;
    EXPECT_TRUE(logged_starting("FileManagement: the settings file is damaged (")) << c.name;
    EXPECT_EQ(test::read_file(file()), to_nrbf(now)) << c.name;
    // Both the stored and the current token contain "secret", so this one search proves that
    // neither got into the log.
    for (const auto& line : engine::LogSinks::captured()) {
      EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
  }
}

TEST_F(FileManagementTest, SaveReplacesTheFileWholeAndPrivate) {
  write(ByteVec(10, 0));
  // Starts from a file others can read, so the 0600 expected below must come from the save.
  fs::permissions(file(), fs::perms(0644));
  struct stat before {};
  ASSERT_EQ(::stat(file().c_str(), &before), 0);

  Exchange::email = "a@b.c";
  FileManagement::SaveData();

  struct stat after {};
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed over, not rewritten in place
  EXPECT_EQ(mode(file()), 0600u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(data_)) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file left behind
  EXPECT_EQ(from_nrbf(test::read_file(file())).data->email, "a@b.c");
}

TEST_F(FileManagementTest, ThePathIsFixedOnFirstUse) {
  FileManagement::LoadData();
  const std::string first = FileManagement::path;
  // The data directory moves after the load has fixed the path; the save must still go to the
  // first place and create nothing in the new one.
  engine::Paths::set_data_dir(root_ / "elsewhere");
  Exchange::lang = "it";
  FileManagement::SaveData();
  EXPECT_EQ(FileManagement::path, first);
  EXPECT_EQ(from_nrbf(test::read_file(file())).data->lang, "it");
  EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "tessaro.vbk"));
}

TEST_F(FileManagementTest, AFailedSaveIsLoggedAndKeepsTheValues) {
  // A regular file stands where the path needs a directory, so opening anything below it fails
  // whatever the user's rights are, even for root.
  std::ofstream(root_ / "plain-file") << "x";
  FileManagement::path = (root_ / "plain-file" / "tessaro.vbk").string();
  Exchange::token = "kept-secret-token";
  FileManagement::SaveData();
  EXPECT_TRUE(logged_starting("FileManagement: could not save the settings file ("));
  EXPECT_EQ(Exchange::token, "kept-secret-token");

  FileManagement::LoadData();  // unreadable too: logged, values kept, no crash
  EXPECT_TRUE(logged_starting("FileManagement: could not read the settings file ("));
  EXPECT_EQ(Exchange::token, "kept-secret-token");
}

// A settings file a newer version wrote is no damaged file: the start reads our members from
// it and leaves it as it is (the player is not asked for consent and language again), and a
// later save changes our members only, the newer version's members written back unchanged.
TEST_F(FileManagementTest, ANewerVersionsFileIsReadAndItsOtherMembersSurviveASave) {
  const ByteVec newer = test::read_file(test::fixture("player_data_newer.dat"));
  // Stops here if the fixture could not be read; an empty file would otherwise be taken as damaged
  // and fail the checks below for the wrong reason.
  ASSERT_FALSE(newer.empty());
  write(newer);
  FileManagement::LoadData();
  EXPECT_EQ(Exchange::email, "fan@example.org");
  EXPECT_EQ(Exchange::token, "tok-123");
  EXPECT_EQ(Exchange::id, 42);
  EXPECT_EQ(Exchange::lang, "it");
  EXPECT_FALSE(Exchange::audioOn);
  EXPECT_TRUE(Exchange::privacy_policy);
  EXPECT_EQ(Exchange::npa, "0");
  EXPECT_EQ(test::read_file(file()), newer);
  for (const auto& line : engine::LogSinks::captured())
    EXPECT_EQ(line.find("damaged"), std::string::npos) << line;

  // The sound switched on in the settings screen.
  Exchange::audioOn = true;
  FileManagement::SaveData();
  const PlayerDataResult saved = from_nrbf(test::read_file(file()));
  ASSERT_TRUE(saved.data) << saved.error;
  // The expected record is taken from the fixture with one member changed, so a save that alters
  // another compared member fails.
  PlayerData expected = *from_nrbf(newer).data;
  expected.audioOn = true;
  EXPECT_EQ(*saved.data, expected);

  // And back: the file is the newer version's again, byte for byte.
  Exchange::audioOn = false;
  FileManagement::SaveData();
  EXPECT_EQ(test::read_file(file()), newer);
}

}  // namespace
}  // namespace persist
