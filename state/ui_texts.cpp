// The five UI text tables, read from content/ui_texts.tsv the first time any is asked for.
// That first time is the static initialisation of Exchange, so only function-local statics
// are used here.
#include "engine/paths.h"
#include "state/exchange.h"
#include "state/language.h"
#include "state/tsv.h"

namespace state {
namespace {

// Compared whole with the first line, which fixes the column order: cell i + 1 of a row goes to
// table i.
constexpr std::string_view kHeader = "slot\tit\ten\tes\tfr\tde";

// Knows only the escapes for line break, tab and backslash. On failure out keeps the part read so
// far, so it is of use only after true.
bool unescape(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    // Steps onto the escaped letter, which the loop's own ++i then passes; a backslash at the very
    // end has no letter and fails.
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return false;
    }
  }
  return true;
}

// Takes the file whole or not at all: one fault anywhere leaves the tables of all languages empty.
TextTables load() {
  const std::filesystem::path file = engine::Paths::content_dir() / "ui_texts.tsv";
  std::string error;
  std::optional<TextTables> tables;
  if (std::optional<std::string> text = read_text_file(file)) {
    tables = parse_ui_texts(*text, &error);
  } else {
    error = "cannot be read";
  }
  if (tables) return *std::move(tables);
  content_log("ui texts " + file.string() + ": " + error + "; all texts left empty");
  // A named empty value: `return {};` of this array of string arrays crashes Clang 14.
  TextTables empty;
  return empty;
}

// The result is kept even when it is empty, so a failed read is not tried again in the same run.
const TextTables& tables() {
  static const TextTables t = load();
  return t;
}

}  // namespace

// Stops at the first fault and returns nothing, so half-filled tables never get out. The error
// pointer may be null.
std::optional<TextTables> parse_ui_texts(std::string_view text, std::string* error) {
  const auto fail = [&](int line, const std::string& what) -> std::optional<TextTables> {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  // A UTF-8 byte order mark would make the header comparison fail.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first_end = text.find('\n');
  std::string_view header = text.substr(0, first_end);
  if (header.ends_with('\r')) header.remove_suffix(1);
  if (header != kHeader) return fail(1, "header is not slot, it, en, es, fr, de");
  const std::string_view body =
      first_end == std::string_view::npos ? std::string_view{} : text.substr(first_end + 1);

  TsvRows rows = parse_tsv(body, 1 + kLanguageCodes.size());
  if (!rows.problems.empty()) {
    return fail(rows.problems.front().line + 1, rows.problems.front().what);
  }
  if (rows.rows.size() != static_cast<std::size_t>(kTextSlots)) {
    return fail(
        static_cast<int>(rows.rows.size()) + 2,
        std::to_string(rows.rows.size()) + " slots instead of " + std::to_string(kTextSlots));
  }
  TextTables out;
  for (std::size_t k = 0; k < rows.rows.size(); ++k) {
    const auto& cells = rows.rows[k];
    const int line = static_cast<int>(k) + 2;
    // The cell must be spelled exactly like the index: "07" is refused for slot 7, and so is a
    // swapped or repeated slot.
    if (cells[0] != std::to_string(k)) return fail(line, "slot " + std::to_string(k) + " expected");
    for (std::size_t lang = 0; lang < kLanguageCodes.size(); ++lang) {
      if (!unescape(cells[lang + 1], out[lang][k])) {
        return fail(line, "bad escape in the " + std::string(kLanguageCodes[lang]) + " text");
      }
    }
  }
  return out;
}

// An unknown code falls back to English. The reference stays valid for the run, as the tables are
// static.
const TextTable& ui_table(const std::string& code) {
  const TextTables& t = tables();
  for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
    if (code == kLanguageCodes[i]) return t[i];
  }
  return t[1];  // English
}

}  // namespace state
