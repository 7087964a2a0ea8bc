// Upper case for the team names shown on the team screen, through ICU's full case mapping
// with each script's own language rules: Greek text is upper-cased with the Greek rules
// (capitals lose the tonos, as Greek all-caps typesetting does: "Ολυμπιακός" ->
// "ΟΛΥΜΠΙΑΚΟΣ"; the dialytika stays), Armenian text with the Armenian ones ("և" becomes
// "ԵՎ", the reformed spelling used in Armenia: "ԵՐԵՎԱՆ"), everything else with the root
// rules ("ß" -> "SS", Georgian Mkhedruli -> Mtavruli, which the shipped Noto Georgian fonts
// draw; scripts without case pass through). Ill-formed UTF-8 comes out as U+FFFD.
// Pure functions.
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
