#include "play/unicode_upper.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "common/utf8.h"

namespace play {
namespace {

enum class Rules { kRoot, kGreek, kArmenian };

struct CaseMapClose {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};
using CaseMap = std::unique_ptr<UCaseMap, CaseMapClose>;

UCaseMap* case_map(Rules rules) {
  auto open = [](const char* locale) {
    UErrorCode e = U_ZERO_ERROR;
    return CaseMap(ucasemap_open(locale, 0, &e));
  };
  // Built once; ICU's case maps are safe to share for reading.
  static const CaseMap root = open(""), greek = open("el"), armenian = open("hy");
  switch (rules) {
    case Rules::kGreek:
      return greek.get();
    case Rules::kArmenian:
      return armenian.get();
    default:
      return root.get();
  }
}

// Whose rules a code point follows; nothing for a combining mark or other code points that
// belong with the letter before them.
std::optional<Rules> rules_of(UChar32 c) {
  const auto type = static_cast<UCharCategory>(u_charType(c));
  if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK)
    return std::nullopt;
  switch (ublock_getCode(c)) {
    case UBLOCK_GREEK:
    case UBLOCK_GREEK_EXTENDED:
      return Rules::kGreek;
    case UBLOCK_ARMENIAN:
      return Rules::kArmenian;
    case UBLOCK_ALPHABETIC_PRESENTATION_FORMS:  // holds the Armenian ligatures too
      return (c >= 0xFB13 && c <= 0xFB17) ? Rules::kArmenian : Rules::kRoot;
    default:
      return Rules::kRoot;
  }
}

void append_upper(std::string& out, std::string_view run, Rules rules) {
  if (run.empty()) return;
  UCaseMap* map = case_map(rules);
  if (!map) {
    out.append(run);  // no case map: the text stays readable as it is
    return;
  }
  std::string buffer(run.size() * 3 + 16, '\0');
  UErrorCode e = U_ZERO_ERROR;
  int n = ucasemap_utf8ToUpper(map, buffer.data(), static_cast<int32_t>(buffer.size()), run.data(),
                               static_cast<int32_t>(run.size()), &e);
  if (e == U_BUFFER_OVERFLOW_ERROR) {
    buffer.assign(static_cast<std::size_t>(n), '\0');
    e = U_ZERO_ERROR;
    n = ucasemap_utf8ToUpper(map, buffer.data(), n, run.data(), static_cast<int32_t>(run.size()),
                             &e);
  }
  if (U_FAILURE(e)) {
    out.append(run);
    return;
  }
  out.append(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

char32_t upper_code_point(char32_t c) {
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

std::string unicode_upper(std::string_view utf8) {
  // Runs of one script's rules go to ICU whole, so its context rules (Greek accents and
  // their combining marks) see whole words; an ill-formed part becomes U+FFFD.
  std::string out;
  out.reserve(utf8.size());
  std::size_t run_start = 0;
  Rules run_rules = Rules::kRoot;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const common::utf8::Step step = common::utf8::next(utf8, i);
    i += step.length;
    if (!step.valid) {
      append_upper(out, utf8.substr(run_start, at - run_start), run_rules);
      common::utf8::append(out, step.cp);
      run_start = i;
      continue;
    }
    const auto rules = rules_of(static_cast<UChar32>(step.cp));
    if (rules && *rules != run_rules) {
      append_upper(out, utf8.substr(run_start, at - run_start), run_rules);
      run_start = at;
      run_rules = *rules;
    }
  }
  append_upper(out, utf8.substr(run_start), run_rules);
  return out;
}

}  // namespace play
