// The pure parts of the solution boxes: box pitch and row positions of the layout, which
// characters the player types, the saved form of a grid (Exchange::level_text) and the
// offsets of the wrong-answer shake. No scene objects here, so the rules are testable on
// their own. Texts are UTF-8; lengths and characters follow UTF-16 units like the layout.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace play {

// Row k of the grid: the box object's name, what the box shows, what it falls back to.
using SolutionRow = std::array<std::string, 3>;
inline constexpr int kName = 0;
inline constexpr int kShown = 1;
inline constexpr int kFallback = 2;

inline constexpr int kBoxSlots = 30;
inline constexpr float kRowWidth = 1405;  // design units the longest word may take
inline constexpr float kMaxBox = 180;

// Width of one box slot for a longest word of `max_len` characters (single precision).
float box_pitch(int max_len);
// Centre lines of 1 to 3 rows, top row first.
std::vector<float> row_centres(int rows, float box);
// Horizontal centre of the first box of a row of `len` slots, the row centred on 0.
float first_box_x(int len, float box);

// Characters the player types (a letter, white space or a comma); others are fixed boxes.
bool is_input_char(char16_t c);

// The upper case of an ASCII letter; anything else unchanged.
char16_t upper(char16_t c);
std::string upper(const std::string& s);

// The saved form: column 1 "!" column 2 per row, rows joined by "!!".
std::string solution_string(const std::vector<SolutionRow>& grid);
// The (shown, fallback) pairs of a saved form, or nothing when it does not fit a grid of
// `rows` rows (another number of entries, an entry without "!"). "" gives nothing too.
std::optional<std::vector<std::array<std::string, 2>>> parse_solution_string(
    const std::string& saved, std::size_t rows);

// Left-edge offsets of one pass of the shake; MoveText plays it twice, then 0.
inline constexpr std::array<float, 15> kShakePass = {0,   10,  20,  30,  30,  20,  10, 0,
                                                     -10, -20, -30, -30, -20, -10, 0};
inline constexpr int kShakePasses = 2;

}  // namespace play
