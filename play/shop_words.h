// The few words of the shop buttons and of the "not enough coins" line, in the chosen UI
// language: the verb on a confirm button ("Buy · 350", "Unlock · 1000") and the line that
// tells a player what a help or an unlock costs against what they have. The words are slots
// of the UI text tables like every other text; only the separator and the numbers are put
// in here.
#pragma once

#include <string>

#include "engine/object.h"

namespace play {

// A shop button the player cannot pay has a grey face; the game dims its price (alpha 150
// or 130), and white so dimmed on the grey would hardly read (1.4:1).
inline constexpr engine::Color kShopFaceOff{176, 190, 197, 255};
inline constexpr engine::Color kShopFaceOn{46, 125, 50, 255};

// The verb and price of a shop button: white when the player can pay; else black at the
// price's dimmed alpha, which reads on the grey face (3.5:1 and more) and still looks
// dimmed. The price keeps the alpha the game gave it.
void style_shop_texts(engine::Object* verb, engine::Object* price, bool poor);

enum class ShopVerb { Buy, Unlock };

// "Buy ·" in the chosen language (state::Exchange::language).
std::string shop_verb(ShopVerb verb);
// "You have 50 · you need 350" in the chosen language.
std::string too_poor_line(int have, int needs);

}  // namespace play
