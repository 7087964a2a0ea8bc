// The solution boxes and the letter keyboard: layout, typing, clearing, the answer check,
// the saved form and the wrong-answer shake.
#include <algorithm>

#include "common/utf8.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "play/game.h"
#include "state/box_rows.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace play {

using state::Exchange;

// Rebuilds the cells from the team name and the saved text, then ties each cell to its "sol"
// object. A cell stands for one character of the name without spaces, so a cell's index is also
// its index in team_chars.
void Game::SetSolutionBoxes() {
  set_text("title", Exchange::text(5) + " " + std::to_string(team_counter + 1));

  const std::vector<std::string> text_rows = state::build_text_rows(team);
  const float box = box_pitch(state::longest_word(team));
  const int nrows = static_cast<int>(std::min<std::size_t>(text_rows.size(), 3));
  const std::vector<float> ys = row_centres(nrows, box);

  solution.assign(team_chars.size(), SolutionRow{});
  const std::string& saved = Exchange::level_text[static_cast<std::size_t>(level())];
  // A saved form that does not fit this grid (it can only come from outside) counts as none.
  if (auto restored = parse_solution_string(saved, solution.size())) {
    for (std::size_t j = 0; j < solution.size(); ++j) {
      solution[j][kShown] = (*restored)[j][0];
      solution[j][kFallback] = (*restored)[j][1];
    }
  }

  // Two counters run side by side: h is the number of slots used by earlier rows, spaces included,
  // and m is the next cell, spaces left out. A first row "AB CD" takes sol1 to sol5 but only cells
  // 0 to 3, and sol3 shrinks to nothing.
  int h = 0;
  std::size_t m = 0;
  for (int r = 0; r < nrows; ++r) {
    const std::u16string row = common::utf8::to_utf16(text_rows[static_cast<std::size_t>(r)]);
    const int len = static_cast<int>(row.size());
    float x = first_box_x(len, box);
    for (int p = 1; p <= len && h + p <= kBoxSlots; ++p) {
      const char16_t c = row[static_cast<std::size_t>(p - 1)];
      engine::Object* slot = find("sol" + std::to_string(h + p));
      if (c == u' ') {
        if (slot) slot->size = {0, 0};
      } else if (m < solution.size()) {
        SolutionRow& cell = solution[m];
        // Still empty means that no saved form was restored. A character the player can type
        // starts as "_"; any other is filled in, and as its fallback is the same character,
        // deleting leaves it there.
        if (cell[kShown].empty()) {
          const std::string fixed = common::utf8::from_utf16(std::u16string(1, c));
          cell[kShown] = cell[kFallback] = is_input_char(c) ? "_" : fixed;
        }
        if (slot) {
          cell[kName] = slot->name;
          slot->size = {box - 5, box - 5};
          slot->position = {x, ys[static_cast<std::size_t>(r)], -0.001f};
          if (engine::Object* t = slot->child("Text")) {
            t->size = slot->size;
            if (t->text) {
              t->text->text = cell[kShown];
              t->text->font_size = (box - 5) * 0.62f;
            }
          }
          if (!slot->button) slot->button.emplace();
          // The handler needs its own copy of the index, since m moves on with the loop.
          const int row_index = static_cast<int>(m);
          slot->button->AddListener([this, row_index] {
            click();
            DeleteLetter(row_index);
          });
        }
        ++m;
      }
      x += box;
    }
    h += len;
  }
  // Stored again because cells without a saved form have just received their starting values.
  CreateSolutionString();
  for (int s = h + 1; s <= kBoxSlots; ++s)
    if (engine::Object* slot = find("sol" + std::to_string(s))) slot->size = {0, 0};
}

void Game::attach_keyboard() {
  // Listeners add up on a button, so attaching twice would make one press type two letters.
  for (const auto& name : alphabet)
    on_click(name, [this, name] {
      click();
      InsertLetter(name, false);
    });
  on_click("del", [this] { DeleteLastTyped(); });
  keyboard_ready_ = true;
}

namespace {

// The name stays empty when the slot was not found during layout; such a cell still counts in the
// answer but has nothing to draw on.
engine::Object* box_of(const Game& g, const SolutionRow& cell) {
  return cell[kName].empty() ? nullptr : g.find(cell[kName]);
}

void set_box_text(engine::Object* box, const std::string& text) {
  if (!box) return;
  if (engine::Object* t = box->child("Text"))
    if (t->text) t->text->text = text;
}

}  // namespace

// A typed letter goes into the first "_"; a help ignores `letter` and corrects a random row that
// is empty or wrong. A full board is then checked: a right answer starts the completion, which
// does its own save, and every other outcome that changes a row is stored and saved here.
void Game::InsertLetter(std::string letter, bool help) {
  letter = upper(letter);
  bool complete = false;
  if (!help) {
    bool placed = false;
    bool empty_left = false;
    // After placing the letter the loop runs on only to look for another gap. With "A", "_", "_"
    // the letter lands in the second cell, the third sets empty_left, and the answer is not
    // checked yet. On a board that is already full nothing is placed.
    for (auto& cell : solution) {
      if (cell[kShown] != "_") continue;
      if (!placed) {
        cell[kShown] = letter;
        set_box_text(box_of(*this, cell), letter);
        placed = true;
      } else {
        empty_left = true;
        break;
      }
    }
    complete = placed && !empty_left;
  } else {
    const std::vector<int> rows = help_candidates();
    if (rows.empty()) return;
    const int pick = rows[static_cast<std::size_t>(
        ctx().platform->random_int(0, static_cast<int>(rows.size()) - 1))];
    pos_newLetter = pick;
    SolutionRow& cell = solution[static_cast<std::size_t>(pick)];
    // letter_save_finished puts this copy back if the save fails.
    before_help_ = cell;
    const std::string right = common::utf8::from_utf16(
        std::u16string(1, upper(team_chars[static_cast<std::size_t>(pick)])));
    // With the fallback set too, deleting this cell later brings the helped letter back instead of
    // "_". The box on screen keeps its old text until the save is answered.
    cell[kShown] = cell[kFallback] = right;
    complete = true;
    for (const auto& c : solution)
      if (c[kShown] == "_") complete = false;
  }

  if (complete) {
    // Both sides are compared in upper case, so the case of the team name does not matter.
    bool right = true;
    for (std::size_t k = 0; k < solution.size(); ++k)
      if (upper(solution[k][kShown]) !=
          common::utf8::from_utf16(std::u16string(1, upper(team_chars[k]))))
        right = false;
    engine::log(std::string("level completed: ") + (right ? "True" : "False"));
    if (right) {
      // The completion replaces the letter save, so letter_save_finished will not draw this
      // letter; it has to be drawn here.
      if (help && pos_newLetter >= 0) {
        const SolutionRow& cell = solution[static_cast<std::size_t>(pos_newLetter)];
        set_box_text(box_of(*this, cell), cell[kFallback]);
        pos_newLetter = -1;
      }
      start_routine(LevelCompleted());
      return;
    }
    CreateSolutionString();
    if (help) {
      savingAction = kLetterSave;
      // The shake waits for the reply, since a failed save takes the letter back.
      wrong_animation = true;
      request_id = state::JsonHandler::saveData(8);
    } else {
      WrongAnimation();
      savingAction = kBoxSave;
      request_id = state::JsonHandler::saveData(0);
    }
    return;
  }

  CreateSolutionString();
  if (help) {
    savingAction = kLetterSave;
    request_id = state::JsonHandler::saveData(8);
  } else {
    savingAction = kBoxSave;
    request_id = state::JsonHandler::saveData(0);
  }
}

std::vector<int> Game::help_candidates() const {
  std::vector<int> rows;
  for (std::size_t k = 0; k < solution.size() && k < team_chars.size(); ++k) {
    const std::string shown = upper(solution[k][kShown]);
    if (shown == "_" || shown != common::utf8::from_utf16(std::u16string(1, upper(team_chars[k]))))
      rows.push_back(static_cast<int>(k));
  }
  return rows;
}

// Settles a help once its save is answered. The letter is drawn only on success, so on failure
// only the stored row needs restoring, not the box.
void Game::letter_save_finished(bool ok) {
  if (pos_newLetter < 0 || pos_newLetter >= static_cast<int>(solution.size())) return;
  SolutionRow& cell = solution[static_cast<std::size_t>(pos_newLetter)];
  if (ok) {
    if (wrong_animation) {
      wrong_animation = false;
      WrongAnimation();
    }
    set_box_text(box_of(*this, cell), cell[kFallback]);
    show_coins();
  } else {
    // The help did not happen: coins, count and the row go back to what they were.
    wrong_animation = false;
    Exchange::coins += _ncoins;
    _ncoins = 0;
    // The count sets the next price, so it must go back along with the coins: if the second letter
    // (100 coins) fails, the count drops from 2 to 1 and the next offer is 100 again.
    --Exchange::level_helps[static_cast<std::size_t>(level())][2];
    cell[kShown] = before_help_[kShown];
    cell[kFallback] = before_help_[kFallback];
    CreateSolutionString();
  }
  pos_newLetter = -1;
}

// Returns a cell to its fallback: "_" for a typed letter, the same character for a fixed or helped
// one. A save starts even when nothing changed.
void Game::DeleteLetter(int id) {
  if (id < 0 || id >= static_cast<int>(solution.size())) return;
  SolutionRow& cell = solution[static_cast<std::size_t>(id)];
  set_box_text(box_of(*this, cell), cell[kFallback]);
  cell[kShown] = cell[kFallback];
  CreateSolutionString();
  savingAction = kBoxSave;
  request_id = state::JsonHandler::saveData(0);
}

void Game::DeleteLastTyped() {
  click();
  // "Last" means furthest right, not latest in time: a letter typed into an earlier gap stays
  // while a typed one stands after it. Fixed and helped cells are skipped, as their fallback is
  // not "_".
  for (int i = static_cast<int>(solution.size()) - 1; i >= 0; --i) {
    const SolutionRow& cell = solution[static_cast<std::size_t>(i)];
    if (cell[kShown] != "_" && cell[kFallback] == "_") {
      DeleteLetter(i);
      return;
    }
  }
}

// Only updates the shared text; it does not save. Callers that save run it before saveData.
void Game::CreateSolutionString() {
  if (level() < 0 || level() >= state::kLevels) return;
  Exchange::level_text[static_cast<std::size_t>(level())] = solution_string(solution);
}

void Game::WrongAnimation() {
  play(wrong_effect);
  // One routine per box, so all the letters shake at the same time.
  for (const auto& cell : solution)
    if (engine::Object* box = box_of(*this, cell))
      if (engine::Object* t = box->child("Text")) start_routine(MoveText(t));
}

engine::Routine Game::MoveText(engine::Object* txt) {
  for (int pass = 0; pass < kShakePasses; ++pass)
    for (float v : kShakePass) {
      txt->offset_min.x = v;
      co_await engine::next_frame();
    }
  // Ends at rest, whatever the last offset of a pass was.
  txt->offset_min.x = 0;
}

}  // namespace play
