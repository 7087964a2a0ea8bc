/*
 * Wraps OpenSSL and turns its failures into exceptions, so no caller receives a bad digest or
 * unfilled random bytes.
 */
#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace server::crypto {

std::string sha256(std::string_view data) {
  unsigned char out[32];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out, &len, EVP_sha256(), nullptr) != 1 || len != 32)
    throw std::runtime_error("sha256 failed");
  return std::string(reinterpret_cast<char*>(out), len);
}

std::string random_bytes(std::size_t n) {
  std::string out(n, '\0');
  if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("random generator failed");
  return out;
}

std::string random_code() {
  // Rejection sampling keeps every code equally likely.
  constexpr std::uint32_t kLimit = 4294000000u;  // a multiple of 1000000 below 2^32
  std::uint32_t v = 0;
  // The limit holds 4294 full ranges of a million. Draws from there up to 2^32 are repeated,
  // because they would favour the codes 0 to 967295.
  do {
    const std::string b = random_bytes(sizeof v);
    std::memcpy(&v, b.data(), sizeof v);
  } while (v >= kLimit);
  std::string code = std::to_string(v % 1000000u);
  // Zeros on the left restore the width: 4217 becomes "004217".
  return std::string(6 - code.size(), '0') + code;
}

bool equal(std::string_view a, std::string_view b) {
  // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both sides.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server::crypto
