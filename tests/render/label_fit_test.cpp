// The texts of one-line labels fit their label in every language at the label's own font
// size, so none wraps or is shrunk: the sound button beside its icon, the shop's verbs on
// their buttons, the "not enough coins" lines; and no line of the unlock question is wider
// than its box, so the question keeps the lines its text gives it (the box shrinks a
// question taller than itself as a whole).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/font_chain.h"
#include "engine/paths.h"
#include "engine/text_raster.h"
#include "play/shop_words.h"
#include "state/exchange.h"
#include "state/language.h"

namespace {

using state::Exchange;

// A label of a shipped scene layout: its box and its font.
struct Label {
  float width = 0;
  int size = 0;
  bool bold = false;
};

const nlohmann::json* find_named(const nlohmann::json& j, const std::string& name) {
  if (j.is_object()) {
    if (j.value("name", "") == name) return &j;
    for (const auto& [key, value] : j.items())
      if (const auto* found = find_named(value, name)) return found;
  } else if (j.is_array()) {
    for (const auto& value : j)
      if (const auto* found = find_named(value, name)) return found;
  }
  return nullptr;
}

// The object `name` of the scene, or its child `child` when one is named.
Label label(const std::string& scene, const std::string& name, const std::string& child = "") {
  std::ifstream in(engine::Paths::content_dir() / "scenes" / (scene + ".json"));
  const auto layout = nlohmann::json::parse(in);
  const nlohmann::json* o = find_named(layout, name);
  if (o && !child.empty()) o = find_named(*o, child);
  if (!o) {
    ADD_FAILURE() << scene << ": no " << name << " " << child;
    return {};
  }
  const auto& text = (*o)["text"];
  return {(*o)["size"][0].get<float>(), text["size"].get<int>(), text.value("bold", false)};
}

class LabelFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    chain_ = new engine::FontChain();
    raster_ = new engine::TextRasterizer(*chain_);
  }
  static void TearDownTestSuite() {
    delete raster_;
    delete chain_;
  }
  void TearDown() override { state::reset_exchange(); }

  // Width of one line of `text` in the label's font, unwrapped.
  static int width(const Label& l, const std::string& text) {
    engine::TextStyle style;
    style.pixel_size = l.size;
    style.bold = l.bold;
    return raster_->measure(text, style).x;
  }
  static engine::FontChain* chain_;
  static engine::TextRasterizer* raster_;
};
engine::FontChain* LabelFit::chain_ = nullptr;
engine::TextRasterizer* LabelFit::raster_ = nullptr;

TEST_F(LabelFit, OneLineLabelsFitInEveryLanguage) {
  ASSERT_TRUE(raster_->ok());
  const Label sound = label("Settings", "sound_button", "text");
  const Label buy = label("Level", "apply_verb");
  const Label too_poor_help = label("Level", "dialog_short");
  const Label too_poor_unlock = label("Levels", "unlock_short");
  for (auto code : state::kLanguageCodes) {
    SCOPED_TRACE(std::string(code));
    Exchange::language = state::language_for(std::string(code));
    struct Case {
      const char* what;
      const Label& label;
      std::string text;
    };
    const Case cases[] = {
        {"sound on", sound, Exchange::text(15)},
        {"sound off", sound, Exchange::text(23)},
        {"buy verb", buy, play::shop_verb(play::ShopVerb::Buy)},
        // The largest numbers a player who cannot pay meets.
        {"help too poor", too_poor_help, play::too_poor_line(349, 350)},
        {"unlock too poor", too_poor_unlock, play::too_poor_line(1999, 2000)},
    };
    for (const auto& c : cases)
      EXPECT_LE(width(c.label, c.text), c.label.width)
          << c.what << ": \"" << c.text << "\" is wider than its label";
  }
}

TEST_F(LabelFit, TheUnlockQuestionKeepsTheLinesOfItsText) {
  const Label box = label("Levels", "message_text");
  for (auto code : state::kLanguageCodes) {
    SCOPED_TRACE(std::string(code));
    Exchange::language = state::language_for(std::string(code));
    const std::string question =
        Exchange::text(14) + "351 - 400" + Exchange::text(state::kTextUnlockQuestionEnd);
    for (std::size_t b = 0, e; b <= question.size(); b = e + 1) {
      e = question.find('\n', b);
      if (e == std::string::npos) e = question.size();
      const std::string line = question.substr(b, e - b);
      EXPECT_LE(width(box, line), box.width) << '"' << line << "\" wraps";
    }
  }
}

}  // namespace
