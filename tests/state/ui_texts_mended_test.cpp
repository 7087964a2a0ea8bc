// The mended UI texts stay mended, and nothing else in the tables moved. The tables as they
// were before the mending are kept as a fixture (the shop's words, the end of the unlock
// question and every text that came into the tables later, as the game first showed them):
// every slot not listed below must still equal it, and every listed one must differ from it,
// keep its line breaks and stay close in length so the screens it appears on still fit,
// unless it is listed with a reason why not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "state/language.h"
#include "state/tsv.h"

namespace {

struct Slot {
  std::string code;
  int slot;
  friend auto operator<=>(const Slot&, const Slot&) = default;
};

// Text in another language, a wrong word, broken grammar, the wrong form of address, a
// vendor's sign-in where the game has its own games service, a loading message that spoke of
// the player's progress, two words for a level on one screen, a missing article or comma,
// French punctuation without its no-break space, a label too long for its button.
const std::set<Slot> kMended = {
    {"en", 4},  {"en", 7},  {"en", 11}, {"en", 13}, {"en", 24}, {"en", 25}, {"en", 26}, {"en", 35},
    {"en", 37}, {"en", 39}, {"en", 44}, {"it", 4},  {"it", 24}, {"it", 25}, {"it", 26}, {"it", 29},
    {"es", 4},  {"es", 10}, {"es", 11}, {"es", 12}, {"es", 13}, {"es", 14}, {"es", 15}, {"es", 20},
    {"es", 23}, {"es", 27}, {"es", 24}, {"es", 25}, {"es", 35}, {"es", 37}, {"es", 39}, {"fr", 7},
    {"fr", 9},  {"fr", 10}, {"fr", 12}, {"fr", 13}, {"fr", 14}, {"fr", 18}, {"fr", 22}, {"fr", 24},
    {"fr", 25}, {"fr", 26}, {"fr", 35}, {"fr", 36}, {"fr", 37}, {"fr", 39}, {"fr", 44}, {"fr", 45},
    {"de", 0},  {"de", 1},  {"de", 4},  {"de", 5},  {"de", 7},  {"de", 8},  {"de", 10}, {"de", 12},
    {"de", 13}, {"de", 14}, {"de", 16}, {"de", 17}, {"de", 20}, {"de", 22}, {"de", 24}, {"de", 25},
    {"de", 28}, {"de", 30}, {"de", 35}, {"de", 36}, {"de", 37}, {"de", 38}, {"de", 39}, {"de", 40},
    {"de", 43}, {"de", 44}, {"de", 45},
};

// Mended slots that may lose a line break or grow past the length rule, and why.
const std::map<Slot, std::string> kReshaped = {
    // "Veuillez patienter" fits one line, as the other languages' texts do.
    {{"fr", 12}, "fewer lines"},
    // The unlock question has three lines, the range on the last, as in the other languages.
    {{"fr", 14}, "fewer lines"},
    // The German verb ends the unlock question, after the range; the question as a whole
    // keeps its three lines and is checked to fit its dialog.
    {{"de", 45}, "longer"},
};

// Words that must not come back, per language: Dutch in the German table, the familiar "du"
// beside "Sie", "Stufe" beside "Level", the formal "usted" beside "tú", the postal letter for
// a letter of the alphabet, a recording for a sign-up and a formal submission for sending.
const std::map<std::string, std::set<std::string>> kForbiddenWords = {
    {"de", {"aub",      "bezig",  "controle",   "controleer",    "de",     "een",   "en",
            "even",     "geduld", "geldig",     "gestuurd",      "hebben", "het",   "hier uw",
            "inloggen", "niet",   "uw",         "validatiecode", "van",    "voer",  "voorleggen",
            "we",       "du",     "dir",        "dich",          "dein",   "deine", "schau",
            "folge",    "brief",  "ergebnisse", "hast",          "stufe",  "stufen"}},
    {"es", {"carta", "ahorro", "espere", "introduzca", "inserte", "revise", "su"}},
    {"fr", {"soumettre", "enregistrement", "insérez"}},
    {"it", {"un'errore"}},
    {"en", {"progresses", "insert"}},
};

std::string lower_ascii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The text as a lower-case string of words joined by single spaces (bytes of UTF-8 letters
// and the apostrophe count as word characters), framed by spaces, so " word " finds a word.
std::string word_string(const std::string& text) {
  std::string out = " ";
  for (unsigned char c : lower_ascii(text)) {
    const bool word = std::isalnum(c) || c == '\'' || c >= 0x80;
    if (word) {
      out += static_cast<char>(c);
    } else if (out.back() != ' ') {
      out += ' ';
    }
  }
  if (out.back() != ' ') out += ' ';
  return out;
}

const state::TextTables& before_mending() {
  static const state::TextTables tables = [] {
    const std::string file = std::string(TESSARO_FIXTURES_DIR) + "/ui_texts_before_mending.tsv";
    const auto text = state::read_text_file(file);
    if (!text) throw std::runtime_error(file + " cannot be read");
    std::string error;
    auto parsed = state::parse_ui_texts(*text, &error);
    if (!parsed) throw std::runtime_error(file + ": " + error);
    return *parsed;
  }();
  return tables;
}

const state::TextTable& old_table(const std::string& code) {
  const auto at = std::find(state::kLanguageCodes.begin(), state::kLanguageCodes.end(), code);
  return before_mending()[static_cast<std::size_t>(at - state::kLanguageCodes.begin())];
}

TEST(UiTextsMended, MendedSlotsDifferAndTheOthersAreUnchanged) {
  for (auto code_view : state::kLanguageCodes) {
    const std::string code(code_view);
    const auto& now = state::ui_table(code);
    const auto& old = old_table(code);
    for (int k = 0; k < state::kTextSlots; ++k) {
      const auto i = static_cast<std::size_t>(k);
      SCOPED_TRACE(code + " slot " + std::to_string(k) + ": \"" + now[i] + '"');
      if (!kMended.contains({code, k})) {
        EXPECT_EQ(now[i], old[i]) << "a slot that was right has changed";
        continue;
      }
      EXPECT_NE(now[i], old[i]) << "the mended text is back to the old one";
      const auto reshaped = kReshaped.find({code, k});
      const std::string why = reshaped == kReshaped.end() ? "" : reshaped->second;
      const auto breaks_now = std::count(now[i].begin(), now[i].end(), '\n');
      const auto breaks_was = std::count(old[i].begin(), old[i].end(), '\n');
      if (why == "fewer lines") {
        EXPECT_LT(breaks_now, breaks_was) << "line breaks";
      } else {
        EXPECT_EQ(breaks_now, breaks_was) << "line breaks differ from the old text";
      }
      const auto n = common::utf8::code_points(now[i]), was = common::utf8::code_points(old[i]);
      if (why != "longer") {
        EXPECT_LE(n, was + was / 2 + 10) << "much longer than the old text (" << was << ")";
      }
    }
  }
}

TEST(UiTextsMended, NoForbiddenWordComesBack) {
  for (const auto& [code, words] : kForbiddenWords) {
    const auto& table = state::ui_table(code);
    for (int k = 0; k < state::kTextSlots; ++k) {
      const std::string text = word_string(table[static_cast<std::size_t>(k)]);
      for (const auto& w : words) {
        EXPECT_EQ(text.find(" " + w + " "), std::string::npos)
            << code << " slot " << k << " holds \"" << w << "\": " << text;
      }
    }
  }
}

TEST(UiTextsMended, SignInNamesTheGamesServiceNotAVendor) {
  const std::map<std::string, std::string> service = {
      {"it", "servizio giochi"}, {"en", "games service"}, {"es", "servicio de juegos"},
      {"fr", "service de jeux"}, {"de", "spieledienst"},
  };
  for (const auto& [code, name] : service) {
    for (int k : {24, 25}) {
      const std::string text = lower_ascii(state::ui_table(code)[static_cast<std::size_t>(k)]);
      EXPECT_NE(text.find(name), std::string::npos) << code << " slot " << k << ": " << text;
      EXPECT_EQ(text.find("google"), std::string::npos) << code << " slot " << k << ": " << text;
    }
  }
}

}  // namespace
