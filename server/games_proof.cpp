/*
 * Makes and checks signed, expiring proofs for an e-mail address. A proof is the expiry in Unix
 * seconds, a dot, and the hex HMAC-SHA256 of a fixed label, the normalized address and that
 * expiry. Nothing is stored: the check reads the expiry from the proof itself and computes the MAC
 * again with the same secret.
 */
#include "server/games_proof.h"

#include <cctype>

#include "server/crypto.h"
#include "server/numbers.h"

namespace server {
namespace {

// A secret of 32 or more characters that decodes as hex becomes the bytes it spells, so 64 digits
// give a 32-byte key; another secret is used as it stands.
std::string secret_key(const std::string& secret) {
  if (secret.size() >= 32) {
    if (auto raw = crypto::from_hex(secret)) return *raw;
  }
  return secret;
}

std::string proof_mac(const std::string& secret, const std::string& email, std::int64_t expiry) {
  const std::string message =
      "tessaro-games-proof\n" + normal_email(email) + "\n" + std::to_string(expiry);
  return crypto::to_hex(crypto::hmac_sha256(secret_key(secret), message));
}

}  // namespace

std::string normal_email(const std::string& email) {
  std::size_t b = 0, e = email.size();
  while (b < e && std::isspace(static_cast<unsigned char>(email[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(email[e - 1]))) --e;
  std::string out = email.substr(b, e - b);
  // Bytes outside A-Z stay as they are, whatever the locale.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string make_games_proof(const std::string& secret, const std::string& email,
                             std::int64_t expiry_unix) {
  return std::to_string(expiry_unix) + "." + proof_mac(secret, email, expiry_unix);
}

bool check_games_proof(const std::string& secret, const std::string& email,
                       const std::string& proof, std::int64_t now_unix) {
  // With no secret set, no proof is accepted.
  if (secret.empty()) return false;
  const auto dot = proof.find('.');
  if (dot == std::string::npos) return false;
  const auto expiry = parse_int64(proof.substr(0, dot));
  // A proof still holds in the very second of its expiry.
  if (!expiry || *expiry < now_unix) return false;
  return crypto::equal(proof.substr(dot + 1), proof_mac(secret, email, *expiry));
}

}  // namespace server
