// Every character the game can show (full club names, every UI text in every language) has a
// glyph somewhere in the font fallback chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "engine/font_chain.h"

namespace {

namespace fs = std::filesystem;

// With the variable unset the path is relative, so the tests then have to run from the directory
// that holds content.
fs::path content_dir() {
  const char* dir = std::getenv("TESSARO_CONTENT_DIR");
  return dir ? fs::path(dir) : fs::path("content");
}

// The end of the line counts as a last tab, so n tabs give n + 1 cells: "a\t\tb" becomes "a", "",
// "b". An empty line still gives one empty cell, which is why callers may read cells[0] without a
// check.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t b = 0;
  for (std::size_t i = 0; i <= line.size(); ++i)
    if (i == line.size() || line[i] == '\t') {
      cells.push_back(line.substr(b, i - b));
      b = i + 1;
    }
  return cells;
}

struct Place {
  std::string where;  // file:line column
  std::string text;
};

// Code points without a face, each with the first few places it occurs.
using Gaps = std::map<char32_t, std::vector<Place>>;

// Collects gaps instead of failing at once, so one run lists them all; the caller must assert that
// gaps is empty.
void check_text(const engine::FontChain& chain, const std::string& utf8, const Place& place,
                Gaps& gaps) {
  for (char32_t cp : common::utf8::decode(utf8)) {
    if (cp < 0x20) continue;  // tabs and line feeds are layout, not glyphs
    if (!chain.covers(cp)) {
      // The lookup itself creates the entry, so each uncovered code point is recorded; the limit
      // of three only shortens its list of places.
      auto& places = gaps[cp];
      if (places.size() < 3) places.push_back(place);
    }
  }
}

std::string report(const Gaps& gaps) {
  std::ostringstream out;
  for (const auto& [cp, places] : gaps) {
    char hex[16];
    // Pads to at least four digits and grows beyond that: 0x41 prints as U+0041, 0xF0000 as
    // U+F0000.
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    out << hex << " '" << common::utf8::encode(std::u32string(1, cp)) << "' in:";
    for (const Place& p : places) out << "\n    " << p.where << ": " << p.text;
    out << "\n";
  }
  return out.str();
}

class FontCoverage : public ::testing::Test {
 protected:
  // One chain serves the whole suite; the tests only read it, so their order does not matter.
  static void SetUpTestSuite() { chain_ = new engine::FontChain(); }
  static void TearDownTestSuite() {
    delete chain_;
    chain_ = nullptr;
  }
  static engine::FontChain* chain_;
};
engine::FontChain* FontCoverage::chain_ = nullptr;

TEST_F(FontCoverage, ChainHasTheNotoFacesOfEveryScript) {
  std::vector<std::string> families;
  for (const auto& f : chain_->faces()) families.push_back(f.family);
  for (const char* want :
       {"Noto Sans", "Noto Sans Hebrew", "Noto Sans Arabic", "Noto Sans CJK JP", "Noto Sans CJK KR",
        "Noto Sans CJK SC", "Noto Sans Armenian", "Noto Sans Georgian", "Noto Sans Thai"})
    EXPECT_NE(std::find(families.begin(), families.end(), want), families.end()) << want;
  // Stops here on an empty chain, because the next lines index the first face.
  ASSERT_FALSE(chain_->faces().empty());
  EXPECT_EQ(chain_->faces()[0].family, "Noto Sans");
  EXPECT_FALSE(chain_->faces()[0].bold_file.empty()) << "Noto Sans Bold is installed";
}

TEST_F(FontCoverage, EveryFullTeamNameIsCovered) {
  std::ifstream in(content_dir() / "teams.tsv");
  if (!in) GTEST_SKIP() << "content/teams.tsv is not there yet";
  Gaps gaps;
  std::string line;
  int row = 0, names = 0;
  while (std::getline(in, line)) {
    // Counted before short rows are skipped, so the reported number matches the line in the file.
    ++row;
    auto cells = split_tabs(line);
    if (cells.size() < 2) continue;
    ++names;
    check_text(*chain_, cells[1], {"teams.tsv:" + std::to_string(row), cells[1]}, gaps);
  }
  // Without this a file with no usable row would pass, since nothing checked means no gaps.
  EXPECT_GT(names, 0);
  EXPECT_TRUE(gaps.empty()) << "code points without a glyph in the font chain:\n" << report(gaps);
}

TEST_F(FontCoverage, EveryUiTextIsCovered) {
  std::ifstream in(content_dir() / "ui_texts.tsv");
  if (!in) GTEST_SKIP() << "content/ui_texts.tsv is not there yet";
  Gaps gaps;
  std::string line;
  std::vector<std::string> header;
  int row = 0, texts = 0;
  while (std::getline(in, line)) {
    ++row;
    auto cells = split_tabs(line);
    // The header only supplies column labels for the report; its own characters are not checked.
    if (row == 1) {
      header = cells;
      continue;
    }
    for (std::size_t c = 1; c < cells.size(); ++c) {
      ++texts;
      // A row longer than the header is still checked, labelled by its column index: with three
      // header cells, the fourth cell is called "3".
      std::string lang = c < header.size() ? header[c] : std::to_string(c);
      check_text(
          *chain_, cells[c],
          {"ui_texts.tsv:" + std::to_string(row) + " slot " + cells[0] + " " + lang, cells[c]},
          gaps);
    }
  }
  EXPECT_GT(texts, 0);
  EXPECT_TRUE(gaps.empty()) << "code points without a glyph in the font chain:\n" << report(gaps);
}

// The fixed labels of the scene layouts too (key symbols, titles, the consent texts).
TEST_F(FontCoverage, EveryLayoutTextIsCovered) {
  Gaps gaps;
  int texts = 0;
  for (const auto& entry : fs::directory_iterator(content_dir() / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions turned off, bad JSON comes back as a discarded value, so the assertion can
    // name the file.
    const auto layout = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(layout.is_discarded()) << entry.path();
    // A stack of nodes still to visit, in place of recursion. The pointers lead into layout, which
    // is const and outlives the stack, so they stay valid.
    std::vector<const nlohmann::json*> todo{&layout};
    while (!todo.empty()) {
      const nlohmann::json& j = *todo.back();
      todo.pop_back();
      if (j.is_object()) {
        // Only a "text" object holding a "text" string counts. In
        // {"name":"a","text":{"text":"OK"}} the outer object matches once; when the inner one is
        // visited its "text" is a plain string, so it is not counted again.
        if (auto t = j.find("text");
            t != j.end() && t->is_object() && t->contains("text") && (*t)["text"].is_string()) {
          ++texts;
          const std::string s = (*t)["text"].get<std::string>();
          check_text(*chain_, s, {entry.path().filename().string() + " " + j.value("name", "?"), s},
                     gaps);
        }
        for (const auto& [key, value] : j.items()) todo.push_back(&value);
      } else if (j.is_array()) {
        for (const auto& value : j) todo.push_back(&value);
      }
    }
  }
  EXPECT_GT(texts, 0);
  EXPECT_TRUE(gaps.empty()) << "code points without a glyph in the font chain:\n" << report(gaps);
}

// The failure message must point at the culprit.
TEST_F(FontCoverage, ReportNamesTheMissingCodePointAndWhereItIs) {
  Gaps gaps;
  // The four bytes are UTF-8 for U+F0000, a private use code point, and the test relies on no face
  // in the chain having it. "ok " must be covered, or there would be more than one gap.
  check_text(*chain_, "ok \xF3\xB0\x80\x80", {"teams.tsv:7", "ok <private use>"}, gaps);
  ASSERT_EQ(gaps.size(), 1u);
  std::string text = report(gaps);
  EXPECT_NE(text.find("U+F0000"), std::string::npos) << text;
  EXPECT_NE(text.find("teams.tsv:7"), std::string::npos) << text;
}

}  // namespace
