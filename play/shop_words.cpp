/*
 * Joins words from the UI text tables with a separator and numbers, and recolours a shop button's
 * verb and price.
 */
#include "play/shop_words.h"

#include <cstdint>

#include "state/exchange.h"

namespace play {

using state::Exchange;

namespace {

constexpr const char* kDot = "\xC2\xB7";  // "·"

}  // namespace

std::string shop_verb(ShopVerb verb) {
  // The price follows the separator on the button.
  return Exchange::text(verb == ShopVerb::Buy ? state::kTextBuy : state::kTextUnlock) + " " + kDot;
}

std::string too_poor_line(int have, int needs) {
  return Exchange::text(state::kTextYouHave) + " " + std::to_string(have) + " " + kDot + " " +
         Exchange::text(state::kTextYouNeed) + " " + std::to_string(needs);
}

void style_shop_texts(engine::Object* verb, engine::Object* price, bool poor) {
  // Taken before the colour is replaced, because the dimmed verb borrows it as well; without a
  // price text it is opaque.
  const std::uint8_t alpha = price && price->text ? price->text->color.a : 255;
  if (price && price->text)
    price->text->color = poor ? engine::Color{0, 0, 0, alpha} : engine::Color{255, 255, 255, alpha};
  // A payable verb is fully opaque, whatever the price's alpha.
  if (verb && verb->text)
    verb->text->color = poor ? engine::Color{0, 0, 0, alpha} : engine::Color{255, 255, 255, 255};
}

}  // namespace play
