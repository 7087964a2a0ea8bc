// The server's settings file as command-line words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server/arguments.hpp"

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("tessaro-settings-" + std::to_string(::getpid()) + ".conf");
  }
  void TearDown() override { std::filesystem::remove(file_); }
  std::optional<std::vector<std::string>> read(const std::string& text, std::string* why) {
    std::ofstream(file_) << text;
    return server::config_file_flags(file_, {"mandatory"}, why);
  }
  std::filesystem::path file_;
};

TEST_F(SettingsFile, LinesBecomeFlagsInOrder) {
  std::string why;
  const auto words = read(
      "# comment\n"
      "\n"
      "listen = 127.0.0.1:8408\n"
      "  db=/var/lib/tessaro-server/tessaro.db  \r\n"
      "smtp-from = Tessaro <codes@example.org>\n"
      "smtp-url = smtp://h:587/?a=b\n"
      "mandatory = yes\n",
      &why);
  ASSERT_TRUE(words) << why;
  const std::vector<std::string> expected = {"--listen",    "127.0.0.1:8408",
                                             "--db",        "/var/lib/tessaro-server/tessaro.db",
                                             "--smtp-from", "Tessaro <codes@example.org>",
                                             "--smtp-url",  "smtp://h:587/?a=b",
                                             "--mandatory"};
  EXPECT_EQ(*words, expected);
}

TEST_F(SettingsFile, SwitchesTakeTrueOrFalse) {
  for (const char* off : {"false", "no", "off", "0"}) {
    std::string why;
    const auto words = read(std::string("mandatory = ") + off + "\n", &why);
    ASSERT_TRUE(words) << off << ": " << why;
    EXPECT_TRUE(words->empty()) << off;
  }
}

TEST_F(SettingsFile, FaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"listen = 127.0.0.1:1\nno equals sign\n", ":2: expected key = value"},
      {"= value\n", ":1: expected a flag's name"},
      {"--db = x\n", ":1: expected a flag's name"},
      {"two words = x\n", ":1: expected a flag's name"},
      {"\n\ndb =\n", ":3: db needs a value"},
      {"mandatory = maybe\n", ":1: mandatory takes true or false"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(read(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
  std::string why;
  EXPECT_FALSE(server::config_file_flags(file_.string() + ".absent", {}, &why));
  EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
}

}  // namespace
