// The five shipped UI text tables, the language choice helpers and the table file parser.
#include <gtest/gtest.h>

#include <algorithm>

#include "state/exchange.h"
#include "state/language.h"

namespace {

using state::Exchange;

// The parser accepts an empty cell, as ParserReadsEscapes shows for French, so a text left out of
// the shipped file would load without an error. This check is what catches it.
TEST(UiTexts, EveryLanguageHasEverySlot) {
  for (auto code : state::kLanguageCodes) {
    const state::TextTable& t = state::ui_table(std::string(code));
    for (int k = 0; k < state::kTextSlots; ++k) {
      EXPECT_FALSE(t[static_cast<std::size_t>(k)].empty()) << code << " slot " << k;
    }
  }
}

TEST(UiTexts, ExactTexts) {
  struct Spot {
    const char* code;
    int slot;
    const char* text;
  };
  const Spot spots[] = {
      {"en", 0, "LEVELS"},
      {"it", 0, "LIVELLI"},
      {"de", 0, "LEVELS"},
      {"fr", 1, "RÉALISATIONS"},
      {"en", 5, "LEVEL"},
      {"en", 6, "COMPLETED"},
      {"es", 7, "¿Seguro que quieres saber la nacionalidad del equipo?"},
      {"fr", 7, "Êtes-vous sûr de vouloir connaître le pays de l'équipe\u202F?"},
      {"en", 8, "No, thanks"},
      {"fr", 12, "Veuillez patienter"},
      {"en", 14, "Do you want to\nunlock levels\n"},
      {"it", 14, "Vuoi sbloccare\ni livelli\n"},
      {"es", 14, "¿Quieres\ndesbloquear los niveles\n"},
      {"fr", 14, "Voulez-vous débloquer\nles niveaux\n"},
      {"de", 14, "Möchten Sie\ndie Levels\n"},
      {"de", 16, "APP BEWERTEN"},
      {"de", 20, "Anmeldung läuft,\nbitte warten"},
      {"it", 25, "Errore nell'accesso al servizio giochi, provare più tardi!"},
      {"fr", 26,
       "Une erreur est survenue lors de la réception de données depuis le serveur\u202F!"},
      {"it", 27, "Caricamento\nvideo in corso"},
      {"en", 28, "Watch a video and earn 20 coins"},
      {"en", 29, "An error occurred\nsaving data"},
      {"fr", 29, "Une erreur s'est\nproduite lors de la\nsauvegarde des\ndonnées"},
      {"de", 29, "Beim Speichern\nder Daten ist\nein Fehler\naufgetreten"},
      {"de", 34, "SPRACHE ÄNDERN"},
      {"de", 35, "Geben Sie hier Ihre E-Mail-Adresse ein"},
      {"de", 36, "Absenden"},
      {"de", 37, "Geben Sie den Code ein, den wir Ihnen per E-Mail gesendet haben"},
      {"de", 38, "Der Bestätigungscode ist ungültig"},
      {"de", 39, "Die E-Mail-Adresse ist ungültig, geben Sie eine gültige ein"},
      {"de", 40, "Bestätigungscode wird geprüft"},
      {"es", 38, "El código de validación no es válido."},
      {"en", 40, "Checking validation code"},
  };
  for (const auto& s : spots) {
    EXPECT_EQ(state::ui_table(s.code)[static_cast<std::size_t>(s.slot)], s.text)
        << s.code << " slot " << s.slot;
  }
}

TEST(UiTexts, UnlockQuestionPutsTheRangeOnItsLastLine) {
  const auto& en = state::ui_table("en");
  // The question is joined from three pieces: "Do you want to\nunlock levels\n", then "51 - 100",
  // then "?". The two breaks both come from slot 14, which gives three lines.
  const std::string q = en[14] + "51 - 100" + en[state::kTextUnlockQuestionEnd];
  EXPECT_EQ(std::count(q.begin(), q.end(), '\n'), 2);
  EXPECT_TRUE(q.ends_with("\n51 - 100?"));
  for (auto code : state::kLanguageCodes) {
    const auto& t = state::ui_table(std::string(code));
    // What the English example shows holds for each language through two rules: slot 14 ends with
    // a break, so the range starts a line, and the closing piece has none, so that line stays the
    // last.
    EXPECT_TRUE(t[14].ends_with('\n')) << code;
    EXPECT_EQ(t[state::kTextUnlockQuestionEnd].find('\n'), std::string::npos) << code;
  }
}

TEST(UiTexts, ExchangeTablesAndUnknownCodes) {
  // Addresses are compared, not contents: ui_table must hand out the tables Exchange holds, not
  // copies of them.
  EXPECT_EQ(&Exchange::language_it, &state::ui_table("it"));
  EXPECT_EQ(&Exchange::language_de, &state::ui_table("de"));
  // ui_table falls back to English for an unknown or empty code, while language_for below returns
  // null for one. A caller that must know whether a code is supported has to ask language_for.
  EXPECT_EQ(&state::ui_table("xx"), &Exchange::language_en);
  EXPECT_EQ(&state::ui_table(""), &Exchange::language_en);
  EXPECT_EQ(Exchange::language, &Exchange::language_en);

  EXPECT_EQ(state::language_for("it"), &Exchange::language_it);
  EXPECT_EQ(state::language_for("en"), &Exchange::language_en);
  EXPECT_EQ(state::language_for("es"), &Exchange::language_es);
  EXPECT_EQ(state::language_for("fr"), &Exchange::language_fr);
  EXPECT_EQ(state::language_for("de"), &Exchange::language_de);
  // Codes are matched exactly: capitals, a trailing space or the full name of the language are not
  // accepted.
  for (const char* other : {"", "EN", "nl", "en ", "english"}) {
    EXPECT_EQ(state::language_for(other), nullptr) << '"' << other << '"';
  }
}

TEST(UiTexts, LogLines) {
  EXPECT_EQ(state::language_log_line("it"), "selected italian");
  EXPECT_EQ(state::language_log_line("en"), "selected english");
  EXPECT_EQ(state::language_log_line("es"), "selected spanish");
  EXPECT_EQ(state::language_log_line("fr"), "selected french");
  EXPECT_EQ(state::language_log_line("de"), "selected german");
  EXPECT_EQ(state::language_log_line("nl"), "");
}

// A table file made of every slot, whose cells are "<code><slot>", with one line changed.
std::string table_text(int change_line = -1, const std::string& replacement = "") {
  std::string t = "slot\tit\ten\tes\tfr\tde\n";
  for (int k = 0; k < state::kTextSlots; ++k) {
    std::string line = std::to_string(k);
    for (auto code : state::kLanguageCodes) line += "\t" + std::string(code) + std::to_string(k);
    t += (k + 2 == change_line ? replacement : line) + "\n";
  }
  return t;
}

TEST(UiTexts, ParserReadsEscapes) {
  std::string error;
  // A doubled backslash here is a single one in the file, so the parser sees a backslash and an n,
  // and has to turn them into a line break. The plain \t are real tabs that separate columns; two
  // in a row make the empty French cell.
  auto t = state::parse_ui_texts(table_text(16, "14\ta\\nb\\n\tTab\\there\tback\\\\slash\t\tfin"),
                                 &error);
  ASSERT_TRUE(t) << error;
  // The first index is the language in the header's order (it, en, es, fr, de), the second is the
  // slot.
  EXPECT_EQ((*t)[0][14], "a\nb\n");
  EXPECT_EQ((*t)[1][14], "Tab\there");
  EXPECT_EQ((*t)[2][14], "back\\slash");
  EXPECT_EQ((*t)[3][14], "");
  EXPECT_EQ((*t)[4][14], "fin");
  // A row that was not replaced still holds its generated cell, so the changed line did not shift
  // the others.
  EXPECT_EQ((*t)[1][40], "en40");
  // Windows line ends and a byte-order mark are tolerated.
  std::string crlf = "\xEF\xBB\xBF";
  for (char c : table_text()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(state::parse_ui_texts(crlf, &error)) << error;
}

TEST(UiTexts, ParserRejectsMalformedFiles) {
  struct Bad {
    std::string text;
    std::string error;
  };
  const std::string last = std::to_string(state::kTextSlots - 1);
  const std::string count = std::to_string(state::kTextSlots);
  std::string short_table = table_text();
  // The search finds the break in front of the last row, and the + 1 keeps that break. The text
  // therefore ends in a complete line and is wrong only in having one slot too few.
  short_table.resize(short_table.rfind("\n" + last + "\t") + 1);
  const Bad cases[] = {
      {"", "line 1: header"},
      {"slot\ten\tit\tes\tfr\tde\n" + table_text().substr(table_text().find('\n') + 1),
       "line 1: header"},
      {table_text(3, "2\tonly\tfour\tcells\there"), "line 3: 5 columns"},
      {table_text(5, "4\ta\tb\tc\td\te\tf"), "line 5: 7 columns"},
      {table_text(7, "5\tbad \\x escape\tb\tc\td\te"), "line 7: bad escape in the it text"},
      {table_text(8, "7\ta\tb\tc\td\te"), "line 8: slot 6 expected"},
      {table_text(9, "7\ta\tb\t\xFF\td\te"), "line 9: ill-formed UTF-8"},
      {table_text(10, "8\ta\tb\tc\td\ttrailing\\"), "line 10: bad escape in the de text"},
      {table_text(12, ""), "line 12: 1 columns"},
      {short_table, last + " slots instead of " + count},
      {table_text() + count + "\ta\tb\tc\td\te\n",
       std::to_string(state::kTextSlots + 1) + " slots instead of " + count},
  };
  for (const auto& b : cases) {
    std::string error;
    EXPECT_FALSE(state::parse_ui_texts(b.text, &error)) << b.error;
    // Only a part of the message is compared, so its remaining words may change freely.
    EXPECT_NE(error.find(b.error), std::string::npos)
        << "got \"" << error << "\", want \"" << b.error << '"';
  }
}

}  // namespace
