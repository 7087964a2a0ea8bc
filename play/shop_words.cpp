#include "play/shop_words.h"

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

}  // namespace play
