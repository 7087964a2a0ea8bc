/*
 * Adds a star and a progress label to the level tiles once, then restyles tiles, group header and
 * unlock dialog every frame. Part of its input is the saved state in Exchange; the rest is read
 * back from the scene: whether a lock is visible, how opaque the unlock button is, which price it
 * shows. Levels writes those, so it has to run first in a frame for this look to match it. Start
 * must come before Update, which finds the added children by name.
 */
#include "play/levels_look.h"

#include <memory>
#include <string>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "play/level_pages.h"
#include "play/shop_words.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace play {

using state::Exchange;

namespace {

void set_text(engine::Object* o, const std::string& s) {
  // Compares first because this runs every frame: an unchanged text is not assigned again.
  if (o && o->text && o->text->text != s) o->text->text = s;
}

void show(engine::Object* o, bool shown) {
  if (o) o->set_scale(shown ? 1.0f : 0.0f);
}

engine::Object& add(engine::Object& parent, const std::string& name, engine::Vec2 pos,
                    engine::Vec2 size) {
  auto o = std::make_unique<engine::Object>(name);
  o->position = {pos.x, pos.y, 0};
  o->size = size;
  return parent.add_child(std::move(o));
}

// Filled and total boxes of a partly played level, from its saved form.
std::pair<int, int> filled_boxes(const std::string& saved) {
  // Only entries whose fallback is "_" count as boxes to fill. "A!_!!_!_!!-!-" splits into "A!_",
  // "_!_" and "-!-": two such boxes, one of them filled, so {1, 2}.
  int filled = 0, total = 0;
  std::size_t pos = 0;
  while (pos < saved.size()) {
    std::size_t end = saved.find("!!", pos);
    if (end == std::string::npos) end = saved.size();
    const std::string entry = saved.substr(pos, end - pos);
    const std::size_t bang = entry.find('!');
    if (bang != std::string::npos && entry.substr(bang + 1) == "_") {
      ++total;
      if (entry.substr(0, bang) != "_") ++filled;
    }
    // After the last entry this passes the end of the string, which ends the loop.
    pos = end + 2;
  }
  return {filled, total};
}

}  // namespace

engine::Object* LevelsLook::obj(const std::string& name) {
  auto it = objects_.find(name);
  // A miss is stored as null too, so an object added to the scene after the first lookup of its
  // name stays unknown here. The pointers are kept, so the objects must outlive this look.
  if (it == objects_.end()) it = objects_.emplace(name, find(name)).first;
  return it->second;
}

void LevelsLook::Start() {
  for (int n = 1; n <= kButtonsPerPage; ++n) {
    engine::Object* tile = obj("level_" + std::to_string(n));
    if (!tile) continue;
    engine::Object& star = add(*tile, "tile_star", {128, -128}, {150, 150});
    star.image = engine::Image{ctx().resources ? ctx().resources->sprite("texture/star") : nullptr,
                               {255, 255, 255, 255},
                               false,
                               0};
    engine::Object& part = add(*tile, "tile_progress", {0, -150}, {250, 86});
    part.image = engine::Image{nullptr, {255, 193, 7, 255}, false, 43};
    // The label hangs under the progress object, not the tile, and style_tiles looks it up there.
    engine::Object& label = add(part, "tile_progress_text", {0, 0}, {250, 86});
    label.text = engine::Text{"", {62, 39, 35, 255}, 62, engine::Align::Center, true, {}};
  }
  if (engine::Object* earn = obj("unlock_earn")) {
    // A button that already exists is kept, along with its listeners.
    if (!earn->button) earn->button.emplace();
    earn->button->AddListener([] {
      // The video is offered in the main menu; the menu opens its offer from the mailbox.
      state::FadeManager::LoadScene("MainMenu");
      Exchange::button_clicked = "videoads_button";
    });
  }
  set_text(obj("unlock_verb"), shop_verb(ShopVerb::Unlock));
}

void LevelsLook::Update() {
  style_tiles();
  style_group_header();
  style_dialog();
}

void LevelsLook::style_tiles() {
  const int first = Exchange::counter_levels;
  for (int n = 1; n <= kButtonsPerPage; ++n) {
    engine::Object* tile = obj("level_" + std::to_string(n));
    if (!tile || !tile->self_visible()) continue;
    // Both numbers are 1-based: page 25, button 1 gives index 24, which is level 25.
    const int i = first + n - 2;
    if (i < 0 || i >= state::kLevels) continue;
    const int status = Exchange::level_status[static_cast<std::size_t>(i)];
    engine::Object* lock = tile->child("lock");
    engine::Object* num = tile->child("level_num");
    // Goes by the lock as drawn, not by the status: while an unlock is saving, its levels are
    // already open in level_status, but the tiles keep their locks until SetLevel redraws them.
    const bool locked = lock && lock->self_visible();
    if (lock) lock->position = locked ? engine::Vec3{0, 34, 0} : engine::Vec3{0, 0, 0};
    // Position and font size are set for both cases because SetLevel never touches them. The
    // colour is set only while locked, since SetLevel puts back the colour of an open tile.
    if (num && num->text) {
      num->position.y = locked ? -128 : 18;
      num->text->font_size = locked ? 80 : 150;
      // The small number under the lock stays readable on the pale locked tile.
      if (locked) num->text->color = {23, 51, 42, 255};
    }
    show(tile->child("tile_star"), status == state::kSolved);
    // Any status but open counts as 0 of 0, which hides the progress label below.
    const auto [filled, total] =
        status == state::kOpen ? filled_boxes(Exchange::level_text[static_cast<std::size_t>(i)])
                               : std::pair<int, int>{0, 0};
    engine::Object* part = tile->child("tile_progress");
    show(part, filled > 0);
    if (part && filled > 0) {
      set_text(part->child("tile_progress_text"),
               std::to_string(filled) + "/" + std::to_string(total));
      // Raises the number from 18 to make room for the progress label; it must follow the reset
      // above.
      if (num) num->position.y = 40;
    }
  }
}

// The first locked level on the page that belongs to a group decides the header. Page 97 spans two
// groups: with level 97 locked it shows "51 - 100", with that group open and level 101 locked "101
// - 150".
void LevelsLook::style_group_header() {
  engine::Object* header = obj("group_header");
  if (!header) return;
  const int first = Exchange::counter_levels;
  const LevelGroup* group = nullptr;
  for (int n = 0; n < kButtonsPerPage && !group; ++n) {
    const int i = first - 1 + n;
    if (i >= state::kLevels) break;
    if (Exchange::level_status[static_cast<std::size_t>(i)] != state::kLocked) continue;
    for (const LevelGroup& g : kLevelGroups)
      if (i >= g.first_index && i < g.first_index + kGroupSize) group = &g;
  }
  show(header, group != nullptr);
  if (!group) return;
  set_text(obj("group_range"), std::string(group->range));
  set_text(obj("group_price"), std::to_string(group->price));
}

void LevelsLook::style_dialog() {
  engine::Object* unlock = obj("button_unlock");
  engine::Object* message = obj("message");
  if (!unlock || !message) return;
  const bool offer = message->self_visible() && unlock->self_visible();
  // LockedMessage dims the button when the coins fall short. Reading that instead of comparing
  // coins keeps the look steady while an unlock saves, when the price has already been taken off.
  const bool poor = offer && unlock->image && unlock->image->color.a < 255;
  if (engine::Object* face = unlock->child("unlock_face"); face && face->image)
    face->image->color = poor ? kShopFaceOff : kShopFaceOn;
  style_shop_texts(unlock->child("unlock_verb"), unlock->child("text"), poor);
  engine::Object* line = obj("unlock_short");
  show(line, poor);
  show(obj("unlock_earn"), poor);
  if (poor) {
    int needs = 0;
    // The price is read back from the button's own text; without a number there it counts as 0.
    if (engine::Object* t = unlock->child("text"); t && t->text)
      needs = std::atoi(t->text->text.c_str());
    set_text(line, too_poor_line(Exchange::coins, needs));
  }
  engine::Object* no = obj("button_no");
  if (!no) return;
  no->position.y = poor ? -530.0f : -330.0f;
  // The card ends under its last button.
  if (engine::Object* card = obj("message_panel")) {
    // The top edge is fixed and the bottom follows the button. With the button at -330, 200 high
    // and scaled by 0.25, the bottom is -330 - 25 - 75 = -430, so the card is 1030 high and
    // centred on 85.
    const float top = 600, bottom = no->position.y - no->size.y * no->scale.y / 2 - 75;
    card->size.y = top - bottom;
    card->position.y = (top + bottom) / 2;
  }
}

}  // namespace play
