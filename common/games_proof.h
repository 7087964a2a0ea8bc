// The proof that the games service signed a player in with an e-mail address: the game's
// games-service stand-in makes it, the account server checks it before "registration" hands
// out an account's token.
// Form: "<expiry unix seconds>.<hex HMAC-SHA256>", the MAC over "tessaro-games-proof", the
// trimmed, lower-case address and the expiry (one a line), keyed with the secret both sides
// share (its bytes when it is hex of 16 bytes or more). Stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// "" when the MAC cannot be computed.
std::string make_games_proof(const std::string& secret, const std::string& email,
                             std::int64_t expiry_unix);

// False for an empty secret, a malformed or forged proof, or one that expired before now_unix.
bool check_games_proof(const std::string& secret, const std::string& email,
                       const std::string& proof, std::int64_t now_unix);

// The address as accounts are keyed: white space trimmed at both ends, ASCII lower case.
std::string normal_email(const std::string& email);

}  // namespace common
