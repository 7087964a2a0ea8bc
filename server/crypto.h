// Hashing, randomness and constant-time comparison for tokens and codes (OpenSSL
// underneath; hex is common/hex.h, the games-service proof common/games_proof.h). Stateless free
// functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace server::crypto {

// A raw 32-byte digest.
std::string sha256(std::string_view data);

// n cryptographically random bytes; throws std::runtime_error when the generator fails.
std::string random_bytes(std::size_t n);
// Six decimal digits, uniformly drawn ("004217").
std::string random_code();

// Equal length and equal bytes, in time that depends only on the length.
bool equal(std::string_view a, std::string_view b);

}  // namespace server::crypto
