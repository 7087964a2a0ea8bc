// Breaking short names into box rows, and the UTF-16 counting the layout relies on.
#include <gtest/gtest.h>

#include "state/box_rows.h"

namespace {

using Rows = std::vector<std::string>;

TEST(BoxRows, BuildTextRows) {
  struct Case {
    std::string team;
    Rows rows;
    int slots;
  };
  const Case cases[] = {
      {"Deportivo La Coruna", {"Deportivo", "La Coruna"}, 18},
      {"Vasco da Gama", {"Vasco", "da", "Gama"}, 11},
      {"Schalke 04", {"Schalke", "04"}, 9},
      {"Juventus", {"Juventus"}, 8},
      {"Paris Saint-Germain", {"Paris", "Saint-Germain"}, 18},
      {"Newell's Old Boys", {"Newell's", "Old Boys"}, 16},
      {"West Bromwich Albion", {"West", "Bromwich", "Albion"}, 18},
      // A row may reach the longest word's length exactly, not pass it.
      {"Ab Cde Fghijk", {"Ab Cde", "Fghijk"}, 12},
      {"Ab Cdef Ghijk", {"Ab", "Cdef", "Ghijk"}, 11},
      // Every row the rule reaches is returned, even past the layout's three.
      {"A B C D", {"A", "B", "C", "D"}, 4},
      {"", {""}, 0},
      // Lengths are UTF-16 units: "Éé" is 2 long (4 bytes), so it joins "Ab".
      {"Ab Éé Abcde", {"Ab Éé", "Abcde"}, 10},
  };
  for (const auto& c : cases) {
    const Rows rows = state::build_text_rows(c.team);
    EXPECT_EQ(rows, c.rows) << '"' << c.team << '"';
    EXPECT_EQ(state::slots_used(rows), c.slots) << '"' << c.team << '"';
  }
  EXPECT_EQ(state::longest_word("Deportivo La Coruna"), 9);
  EXPECT_EQ(state::longest_word("Paris Saint-Germain"), 13);
}

}  // namespace
