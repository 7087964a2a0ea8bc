#include "common/games_proof.h"

#ifndef __EMSCRIPTEN__
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

#include <cctype>
#include <charconv>

#include "common/hex.h"

namespace common {
namespace {

std::string secret_key(const std::string& secret) {
  if (secret.size() >= 32) {
    if (auto raw = from_hex(secret)) return *raw;
  }
  return secret;
}

std::string proof_mac(const std::string& secret, const std::string& email, std::int64_t expiry) {
  const std::string key = secret_key(secret);
  const std::string message =
      "tessaro-games-proof\n" + normal_email(email) + "\n" + std::to_string(expiry);
#ifdef __EMSCRIPTEN__
  // A page has no secret to sign with: one shipped inside it would be anyone's. Its players
  // confirm their address with a code instead.
  (void)key;
  (void)message;
  return {};
#else
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &len))
    return {};
  return to_hex(std::string_view(reinterpret_cast<const char*>(mac), len));
#endif
}

}  // namespace

std::string normal_email(const std::string& email) {
  std::size_t b = 0, e = email.size();
  while (b < e && std::isspace(static_cast<unsigned char>(email[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(email[e - 1]))) --e;
  std::string out = email.substr(b, e - b);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string make_games_proof(const std::string& secret, const std::string& email,
                             std::int64_t expiry_unix) {
  const std::string mac = proof_mac(secret, email, expiry_unix);
  if (mac.empty()) return {};
  return std::to_string(expiry_unix) + "." + mac;
}

bool check_games_proof(const std::string& secret, const std::string& email,
                       const std::string& proof, std::int64_t now_unix) {
  if (secret.empty()) return false;
  const auto dot = proof.find('.');
  if (dot == std::string::npos) return false;
  // A plain decimal: no sign but "-", no spaces, nothing after it.
  std::int64_t expiry = 0;
  const char* end = proof.data() + dot;
  const auto [p, ec] = std::from_chars(proof.data(), end, expiry);
  if (dot == 0 || ec != std::errc() || p != end || expiry < now_unix) return false;
  const std::string mac = proof_mac(secret, email, expiry);
  const std::string_view given(proof.data() + dot + 1, proof.size() - dot - 1);
  // Constant time: a forger learns nothing from how long the comparison took.
#ifdef __EMSCRIPTEN__
  (void)given;
  return false;  // nothing to check against: see proof_mac
#else
  return !mac.empty() && given.size() == mac.size() &&
         CRYPTO_memcmp(given.data(), mac.data(), mac.size()) == 0;
#endif
}

}  // namespace common
