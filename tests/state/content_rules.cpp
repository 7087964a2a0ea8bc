/*
 * Tests table text against content rules and gives a message for each rule found broken, so one
 * bad field does not hide the next. The checks share no state: each takes its column as a string
 * and returns its own list, so they can be called in any order. team_table runs them on each row,
 * puts the row, level and short name before every message, and adds the one rule that needs memory
 * across rows, the uniqueness of short names.
 */
#include "tests/state/content_rules.h"

#include <cctype>
#include <map>

#include "common/utf8.h"
#include "state/box_rows.h"
#include "state/colors.h"
#include "state/tsv.h"

namespace content_rules {
namespace {

// Keeps empty pieces so that stray separators reach the rules: "" gives one empty piece, and
// "Bianco|" gives "Bianco" and "". sep must not be empty, or start would stop advancing and the
// loop would not end.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  for (std::size_t start = 0;;) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? at : at - start));
    if (at == std::string::npos) return out;
    start = at + sep.size();
  }
}

// The Greek vowels with an accent (tonos, alone or with a diaeresis), in UTF-8.
constexpr const char* kGreekAccented[] = {"ά", "έ", "ή", "ί", "ό", "ύ", "ώ", "ΐ",
                                          "ΰ", "Ά", "Έ", "Ή", "Ί", "Ό", "Ύ", "Ώ"};

int greek_accents(const std::string& word) {
  int n = 0;
  for (const char* a : kGreekAccented)
    for (std::size_t at = word.find(a); at != std::string::npos; at = word.find(a, at + 1)) ++n;
  return n;
}

// Guards the std::stoi calls on index and count, which throw on text that is no number or too
// large. Nine digits at most (999999999) fit a 32-bit int, and a leading zero is refused, so "0"
// passes and "07" does not.
bool is_decimal(const std::string& s) {
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool upper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}

void case_rules(const std::string& word, std::vector<std::string>& out) {
  const std::string q = "word \"" + word + "\": ";
  if (word.front() == '-' || word.front() == '\'' || word.back() == '-') {
    out.push_back(q + "hyphen or apostrophe at the edge of a word");
  }
  int letters = 0, capitals = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    letters += upper(word[i]) || lower(word[i]);
    capitals += upper(word[i]);
    // "VfB" stops here at the B. The counts then cover only the part read, but the all-capitals
    // rule cannot fire, as a small letter is already among them.
    if (i > 0 && upper(word[i]) && lower(word[i - 1])) {
      out.push_back(q + "capital after a small letter (neither normal case nor an abbreviation)");
      break;
    }
  }
  // Words of up to three letters may start small, so "da" in "Vasco da Gama" passes while "madrid"
  // is reported.
  if (letters > 3 && lower(word.front())) out.push_back(q + "starts with a small letter");
  // "PAOK" has 4 capitals and passes, "JUVENTUS" has 8 and fails. The length test also spares
  // "04", where both counts are 0.
  if (capitals == letters && letters > 5) {
    out.push_back(q + "all capitals but too long for an abbreviation");
  }
}

}  // namespace

std::vector<std::string> short_name(const std::string& name) {
  std::vector<std::string> out;
  if (name.empty()) return {"short name is empty"};
  // Read as unsigned char so that bytes of 0x80 and up compare correctly and std::isalnum gets a
  // valid argument. The loop ends at the first bad byte, since one accented letter is several
  // bytes.
  for (unsigned char c : name) {
    if (c >= 0x80) {
      out.push_back("non-ASCII character (accents are written without them)");
      break;
    }
    if (!(std::isalnum(c) || c == ' ' || c == '-' || c == '\'')) {
      out.push_back(std::string("character '") + static_cast<char>(c) +
                    "' not allowed (letters, digits, space, hyphen, apostrophe only)");
      break;
    }
  }
  if (name.front() == ' ' || name.back() == ' ') out.push_back("leading or trailing space");
  if (name.find("  ") != std::string::npos) out.push_back("double space");
  if (lower(name.front())) out.push_back("starts with a small letter");

  std::size_t chars = 0;
  for (char c : name) chars += c != ' ';
  if (chars < 3 || chars > 23) {
    out.push_back(std::to_string(chars) + " characters without spaces (3 to 23 allowed)");
  }
  std::vector<std::string> words;
  // Outer or double spaces give empty pieces. They are dropped so that they do not count as words
  // and never reach case_rules, which reads front() and back() at once.
  for (const auto& w : split(name, " ")) {
    if (!w.empty()) words.push_back(w);
  }
  if (words.empty() || words.size() > 3) {
    out.push_back(std::to_string(words.size()) + " words (1 to 3 allowed)");
  }
  for (const auto& w : words) case_rules(w, out);

  const auto rows = state::build_text_rows(name);
  if (rows.size() > 3) out.push_back(std::to_string(rows.size()) + " box rows (at most 3)");
  if (const int slots = state::slots_used(rows); slots > 30) {
    out.push_back(std::to_string(slots) + " box slots (at most 30)");
  }
  return out;
}

std::vector<std::string> full_name(const std::string& name) {
  std::vector<std::string> out;
  if (name.empty()) return {"full name is empty"};
  if (!common::utf8::valid(name)) return {"full name is not valid UTF-8"};
  if (const auto n = common::utf8::code_points(name); n > 73) {
    out.push_back("full name has " + std::to_string(n) + " characters (at most 73)");
  }
  if (name.front() == ' ' || name.back() == ' ') out.push_back("full name: surrounding space");
  // Greek is written with one accent a word, on the stressed vowel.
  for (const std::string& spaced : split(name, " "))
    for (const std::string& word : split(spaced, "-"))
      if (greek_accents(word) > 1) out.push_back("full name: Greek word with two accents: " + word);
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      out.push_back("full name: control character");
      break;
    }
  }
  return out;
}

// cups is an exclusive bound, so indexes 0 to cups - 1 pass. An empty record returns early because
// split would turn it into one malformed entry.
std::vector<std::string> trophies(const std::string& record, int cups) {
  if (record.empty()) return {};
  std::vector<std::string> out;
  // The long separator goes first, so that a single "|" is left to part the three fields. With
  // "||" between two entries they stay one piece of seven fields and fail the field count.
  const auto entries = split(record, "|||");
  if (entries.size() > 10) {
    out.push_back("trophies: " + std::to_string(entries.size()) + " entries (at most 10)");
  }
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::string q = "trophy entry " + std::to_string(e) + " \"" + entries[e] + "\": ";
    const auto f = split(entries[e], "|");
    if (f.size() != 3) {
      out.push_back(q + "not index|count|seasons");
      continue;
    }
    if (!is_decimal(f[0])) {
      out.push_back(q + "index is not a decimal number");
    } else if (std::stoi(f[0]) >= cups) {
      out.push_back(q + "index " + f[0] + " not below " + std::to_string(cups));
    }
    // An empty third field still gives one empty season: "1|1|" matches its count of 1 and is then
    // reported for its form.
    const auto seasons = split(f[2], ",");
    if (!is_decimal(f[1]) || std::stoi(f[1]) < 1) {
      out.push_back(q + "count is not a positive decimal number");
    } else if (static_cast<std::size_t>(std::stoi(f[1])) != seasons.size()) {
      out.push_back(q + "count " + f[1] + " but " + std::to_string(seasons.size()) + " seasons");
    }
    for (const auto& s : seasons) {
      // The size is tested first so that s[4] exists. Once the form holds, both std::stoi calls
      // below get four digits.
      bool form = s.size() == 9 && s[4] == '/';
      for (std::size_t i = 0; form && i < 9; ++i) form = i == 4 || digit(s[i]);
      if (!form) {
        out.push_back(q + "season \"" + s + "\" is not YYYY/YYYY");
      } else if (std::stoi(s.substr(5)) != std::stoi(s.substr(0, 4)) + 1) {
        out.push_back(q + "season \"" + s + "\" years not consecutive");
      }
    }
  }
  return out;
}

std::vector<std::string> colours(const std::string& colours) {
  if (colours.empty()) return {};
  std::vector<std::string> out;
  const auto names = split(colours, "|");
  if (names.size() > 4) out.push_back(std::to_string(names.size()) + " colours (1 to 4)");
  for (const auto& n : names) {
    if (!state::color_by_name(n)) out.push_back("colour \"" + n + "\" not in the colour table");
  }
  return out;
}

std::vector<std::string> nation(const std::string& code, const std::set<std::string>& alpha3) {
  const bool form = code.size() == 3 && upper(code[0]) && upper(code[1]) && upper(code[2]);
  if (!form) return {"nation \"" + code + "\" is not three capitals"};
  if (!alpha3.contains(code)) return {"nation \"" + code + "\" not in the country table"};
  return {};
}

std::string name_key(const std::string& name) {
  std::string key;
  for (unsigned char c : name) {
    if (c != ' ') key += static_cast<char>(std::tolower(c));
  }
  return key;
}

std::vector<std::string> team_table(const std::vector<state::TeamRow>& rows, int cups,
                                    const std::set<std::string>& alpha3) {
  std::vector<std::string> out;
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    const std::string who = "row " + std::to_string(i) + " (level " + std::to_string(i + 1) +
                            ", \"" + r[state::kShortName] + "\"): ";
    std::vector<std::string> p = short_name(r[state::kShortName]);
    const auto add = [&p](const std::vector<std::string>& more) {
      p.insert(p.end(), more.begin(), more.end());
    };
    add(full_name(r[state::kFullName]));
    add(trophies(r[state::kTrophies], cups));
    add(colours(r[state::kColors]));
    add(nation(r[state::kNation], alpha3));
    // Empty names are already reported by short_name and would otherwise all repeat one another.
    if (!r[state::kShortName].empty()) {
      // emplace keeps the first entry, so a third "acmilan" also names the first row, not the
      // second.
      const auto [at, fresh] = seen.emplace(name_key(r[state::kShortName]), i);
      if (!fresh) p.push_back("short name repeats row " + std::to_string(at->second));
    }
    for (const auto& m : p) out.push_back(who + m);
  }
  return out;
}

std::string listing(const std::vector<std::string>& problems) {
  std::string s = std::to_string(problems.size()) + " problem(s):";
  for (const auto& p : problems) s += "\n  " + p;
  return s;
}

}  // namespace content_rules
