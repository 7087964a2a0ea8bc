// One table of e-mail addresses decides for the game and for the account server alike: the
// rule both apply, and the game's e-mail box, which adds only that no address may add pairs
// to a request.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/email_rule.h"
#include "frontend/account.h"

namespace {

struct Case {
  bool accept;
  std::string address;
  std::string line;
};

std::string unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 's') {
      out += ' ';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<Case> cases() {
  std::ifstream in(std::string(COMMON_FIXTURES_DIR) + "/email_addresses.tsv");
  std::vector<Case> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    out.push_back({line.substr(0, tab) == "accept", unescaped(line.substr(tab + 1)), line});
  }
  return out;
}

TEST(EmailRule, TheGameAndTheServerDecideEveryAddressAlike) {
  const auto table = cases();
  ASSERT_GE(table.size(), 20u);
  for (const Case& c : table) {
    EXPECT_EQ(frontend::Account::IsValidEmail(c.address), c.accept) << "game: " << c.line;
    EXPECT_EQ(common::address_acceptable(c.address), c.accept) << "rule: " << c.line;
  }
}

}  // namespace
