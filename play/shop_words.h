// The few words of the shop buttons and of the "not enough coins" line, in the chosen UI
// language: the verb on a confirm button ("Buy · 350", "Unlock · 1000") and the line that
// tells a player what a help or an unlock costs against what they have. The words are slots
// of the UI text tables like every other text; only the separator and the numbers are put
// in here.
#pragma once

#include <string>

#include "engine/types.h"

namespace play {

// A shop button the player cannot pay: a grey face, and its verb and price in dark ink on
// it (5:1), since white on the grey face would hardly read (under 2:1).
inline constexpr engine::Color kShopFaceOff{176, 190, 197, 255};
inline constexpr engine::Color kShopInkOff{55, 71, 79, 255};
inline constexpr engine::Color kShopFaceOn{46, 125, 50, 255};

enum class ShopVerb { Buy, Unlock };

// "Buy ·" in the chosen language (state::Exchange::language).
std::string shop_verb(ShopVerb verb);
// "You have 50 · you need 350" in the chosen language.
std::string too_poor_line(int have, int needs);

}  // namespace play
