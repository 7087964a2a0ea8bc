// Texts a native speaker would sign: each fault once found in the tables, as the text that
// mends it, and the rules behind some of them checked over whole tables (French spacing
// before "?" and "!", one German word for a level, the unlock question as one sentence).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "state/exchange.h"
#include "state/language.h"

namespace {

// The slot must lie between 0 and kTextSlots - 1. A mistyped code would quietly be answered from
// the English table, since ui_table falls back to it.
const std::string& text(const std::string& code, int slot) {
  return state::ui_table(code)[static_cast<std::size_t>(slot)];
}

std::string lower_ascii(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 letters have where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(UiTextsWording, EachFaultFoundStaysMended) {
  struct Case {
    const char* code;
    int slot;
    const char* text;
    const char* fault;
  };
  // The last column is not compared with anything; it is printed on a failure to tell what was
  // wrong with the earlier wording. A deliberate rewording of one of these slots has to be made
  // here as well.
  const Case cases[] = {
      {"en", 4, "Loading…", "\"Loading progress\": the crest loads, not the player's progress"},
      {"it", 4, "Caricamento in corso", "\"Caricamento dei progressi\": the same"},
      {"es", 4, "Cargando…", "\"Cargando progreso\": the same"},
      {"de", 0, "LEVELS", "\"STUFEN\" beside \"Level\" on one screen"},
      {"de", 5, "LEVEL", "\"STUFE\" beside \"Level\""},
      {"de", 14, "Möchten Sie\ndie Levels\n",
       "\"Level freischalten 51 - 100?\": verb before range"},
      {"fr", 14, "Voulez-vous débloquer\nles niveaux\n", "\"des niveaux\": these levels"},
      {"es", 14, "¿Quieres\ndesbloquear los niveles\n", "\"desbloquear niveles\": no article"},
      {"fr", 12, "Veuillez patienter", "\"S'il vous plaît, attendez\": not as slot 20 says it"},
      {"fr", 22, "Inscription de l'utilisateur", "\"Enregistrement\" is a recording"},
      {"fr", 36, "Envoyer", "\"Soumettre\" is a formal submission"},
      {"es", 12, "Por favor, espera", "\"Por favor espera\": no comma"},
      {"es", 11, "Cargando la imagen", "\"en progreso\" after \"Cargando\": a calque, said twice"},
      {"es", 27, "Cargando\nel video", "the same"},
      {"es", 13, "Guardando el progreso", "\"Guardando progreso\": no article"},
      {"fr", 35, "Saisissez ici votre adresse email", "\"Insérez\": a calque of \"insert\""},
      {"es", 20, "Inicio de sesión en curso, por favor, espera", "no comma after \"por favor\""},
      {"es", 15, "CON SONIDO", "\"SONIDO ENCENDIDO\" wraps on its icon button"},
      {"es", 23, "SIN SONIDO", "\"SONIDO APAGADO\", its pair, as long"},
      {"de", 30, "Weiter", "\"Fortsetzen\" is to resume, not to go on after a message"},
      {"de", state::kTextYouHave, "Sie haben", "\"Du hast\" where every other text says \"Sie\""},
      {"de", state::kTextYouNeed, "Sie brauchen", "\"nötig\" beside \"Sie haben\""},
      {"en", state::kTextYouNeed, "you need", "\"needs\" had no subject"},
      {"fr", state::kTextYouNeed, "il en faut", "\"il faut 1000\" without its \"en\""},
      {"de", state::kTextUnlockQuestionEnd, " freischalten?", "the German verb ends the question"},
      {"fr", state::kTextUnlockQuestionEnd, "\u202F?", "no space before \"?\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(c.code, c.slot), c.text) << c.code << " slot " << c.slot << ": " << c.fault;
}

TEST(UiTextsWording, FrenchSetsANarrowNoBreakSpaceBeforeQuestionAndExclamationMarks) {
  // This character takes three bytes in UTF-8, so the comparison below steps back nnbsp.size()
  // bytes rather than one.
  const std::string nnbsp = "\u202F";
  for (int k = 0; k < state::kTextSlots; ++k) {
    const std::string& t = text("fr", k);
    // Searching byte by byte is right here: "?" and "!" are ASCII, and such bytes do not occur
    // inside a longer UTF-8 character.
    for (std::size_t at = t.find_first_of("?!"); at != std::string::npos;
         at = t.find_first_of("?!", at + 1)) {
      const bool spaced =
          at >= nnbsp.size() && t.compare(at - nnbsp.size(), nnbsp.size(), nnbsp) == 0;
      EXPECT_TRUE(spaced) << "slot " << k << ": \"" << t << '"';
    }
  }
}

TEST(UiTextsWording, GermanCallsALevelByOneWord) {
  // Slots 0 and 5 are written in capitals, so the text is lowered before the search.
  for (int k : {0, 5, 14, 33})
    EXPECT_NE(lower_ascii(text("de", k)).find("level"), std::string::npos) << "slot " << k;
  // Searched as a part of words, so "Stufen" and compounds are caught too.
  for (int k = 0; k < state::kTextSlots; ++k)
    EXPECT_EQ(lower_ascii(text("de", k)).find("stufe"), std::string::npos) << "slot " << k;
}

TEST(UiTextsWording, TheUnlockQuestionReadsAsOneSentenceWithTheRangeOnItsLastLine) {
  struct Case {
    const char* code;
    const char* question;
  };
  // The pieces are joined with nothing between them, so spacing belongs to the closing piece:
  // German brings " freischalten?" with its leading space, and French the narrow space before its
  // mark. German puts the verb after the range, which is why the ending is a slot of its own and
  // not a fixed "?".
  const Case cases[] = {
      {"it", "Vuoi sbloccare\ni livelli\n51 - 100?"},
      {"en", "Do you want to\nunlock levels\n51 - 100?"},
      {"es", "¿Quieres\ndesbloquear los niveles\n51 - 100?"},
      {"fr", "Voulez-vous débloquer\nles niveaux\n51 - 100\u202F?"},
      {"de", "Möchten Sie\ndie Levels\n51 - 100 freischalten?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(c.code, 14) + "51 - 100" + text(c.code, state::kTextUnlockQuestionEnd),
              c.question)
        << c.code;
}

}  // namespace
