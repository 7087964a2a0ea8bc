// UTF-8 checking for the text of the settings file: invalid sequences become U+FFFD, as the
// .NET runtime's decoder and encoder treat them, so what we write always reads back the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace persist {

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if there is none
// (a bad lead byte, a cut or bad continuation, an overlong form, a surrogate, > U+10FFFF).
std::size_t utf8_sequence_length(std::string_view s);

// `s` with each maximal invalid part replaced by U+FFFD.
std::string utf8_repaired(std::string_view s);

}  // namespace persist
