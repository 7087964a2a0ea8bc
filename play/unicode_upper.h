// Upper case for the team names shown on the team screen, Unicode-aware without a locale
// library: Latin (Basic, Latin-1, Extended-A/B, Extended Additional), Greek, Cyrillic,
// Armenian, Georgian and fullwidth Latin have cases; every other script (CJK, Arabic,
// Hebrew, Thai, ...) passes through unchanged.
//
// Choices: Greek capitals lose the tonos, as Greek all-caps typesetting does ("Ολυμπιακός"
// -> "ΟΛΥΜΠΙΑΚΟΣ"; the dialytika stays); "ß" becomes "SS"; Armenian "և" becomes "ԵՎ", as the
// reformed spelling used in Armenia writes it ("ԵՐԵՎԱՆ"; Unicode's default "ԵՒ" is the
// classical one); Georgian Mkhedruli becomes Mtavruli (U+1C90..), which the shipped
// Noto Georgian fonts draw. Malformed UTF-8 bytes are copied unchanged. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace play {

// The upper case of one code point (simple one-to-one mapping; the code point itself when it
// has none).
char32_t upper_code_point(char32_t c);

// The UTF-8 text in upper case.
std::string unicode_upper(std::string_view utf8);

}  // namespace play
