#include "play/shop_words.h"

#include <array>
#include <string_view>

#include "state/exchange.h"

namespace play {

namespace {

struct Words {
  std::string_view lang, buy, unlock, have, needs;
};

// The separator "·" follows the verb; the price comes after it on the button.
constexpr std::array<Words, 5> kWords = {{
    {"en", "Buy \xC2\xB7", "Unlock \xC2\xB7", "You have", "needs"},
    {"it", "Compra \xC2\xB7", "Sblocca \xC2\xB7", "Hai", "servono"},
    {"es", "Comprar \xC2\xB7", "Desbloquear \xC2\xB7", "Tienes", "necesitas"},
    {"fr", "Acheter \xC2\xB7",
     "D\xC3\xA9"
     "bloquer \xC2\xB7",
     "Vous avez", "il faut"},
    {"de", "Kaufen \xC2\xB7", "Freischalten \xC2\xB7", "Du hast", "n\xC3\xB6tig"},
}};

const Words& words() {
  for (const Words& w : kWords)
    if (w.lang == state::Exchange::lang) return w;
  return kWords[0];
}

}  // namespace

std::string shop_verb(ShopVerb verb) {
  return std::string(verb == ShopVerb::Buy ? words().buy : words().unlock);
}

std::string too_poor_line(int have, int needs) {
  const Words& w = words();
  return std::string(w.have) + " " + std::to_string(have) + " \xC2\xB7 " + std::string(w.needs) +
         " " + std::to_string(needs);
}

}  // namespace play
