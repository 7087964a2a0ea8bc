// The UTF-8 rules: what the content tables, the box layout and the server's text fields count
// as text, one table of byte strings for all of them.
#include <gtest/gtest.h>

#include <string>

#include "common/tsv.h"
#include "server/utf8.hpp"

namespace {

struct Utf8Case {
  std::string bytes;
  bool valid;          // well-formed UTF-8
  bool request_text;   // and fit for a request's text field (no NUL)
  std::size_t points;  // code points (a byte of an ill-formed sequence counts one)
  std::size_t utf16;   // UTF-16 units, as the boxes count
};

const Utf8Case kCases[] = {
    {"Schalke", true, true, 7, 7},
    {"Fußball", true, true, 7, 7},
    {"鹿島", true, true, 2, 2},
    {"\xF0\x9D\x94\x84", true, true, 1, 2},  // U+1D504, a surrogate pair in UTF-16
    {"Atlético ΑΕΚ Спартак 鹿島", true, true, 23, 23},
    {"", true, true, 0, 0},
    {std::string("a\0b", 3), true, false, 3, 3},  // NUL: UTF-8, but no request text
    {"a\xFF", false, false, 2, 2},
    {"u@example.org\xFF", false, false, 14, 14},
    {"\xFF", false, false, 1, 1},
    {"\xC3", false, false, 1, 1},                  // cut short
    {"\xE2\x82", false, false, 2, 2},              // cut short
    {"\xC0\xAF", false, false, 2, 2},              // overlong "/"
    {"\xED\xA0\x80", false, false, 3, 3},          // a surrogate
    {"\xF4\x90\x80\x80", false, false, 4, 4},      // past U+10FFFF
    {"\xF8\x88\x80\x80\x80", false, false, 5, 5},  // a five-byte form
};

TEST(Utf8, OneRuleForTablesBoxesAndRequests) {
  for (const Utf8Case& c : kCases) {
    EXPECT_EQ(common::utf8_valid(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(server::valid_text(c.bytes), c.request_text) << c.bytes;
    EXPECT_EQ(common::utf8_code_points(c.bytes), c.points) << c.bytes;
    EXPECT_EQ(common::utf16_length(c.bytes), c.utf16) << c.bytes;
  }
}

}  // namespace
