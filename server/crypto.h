// Hashing, HMAC, randomness and constant-time comparison for tokens, codes and proofs
// (OpenSSL underneath). Stateless free functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::crypto {

// Raw 32-byte digests.
std::string sha256(std::string_view data);
std::string hmac_sha256(std::string_view key, std::string_view message);

// n cryptographically random bytes; throws std::runtime_error when the generator fails.
std::string random_bytes(std::size_t n);
// Six decimal digits, uniformly drawn ("004217").
std::string random_code();

std::string to_hex(std::string_view bytes);
std::optional<std::string> from_hex(std::string_view hex);

// Equal length and equal bytes, in time that depends only on the length.
bool equal(std::string_view a, std::string_view b);

}  // namespace server::crypto
