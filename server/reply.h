// The "error" values the server answers. "0" to "3" are what the game acts on; every other
// value is a refusal the game treats alike, told apart only in logs and tests.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace server::reply {

inline constexpr const char* kOk = "0";
inline constexpr const char* kWrongCode = "1";
inline constexpr const char* kExistingAccount = "2";
inline constexpr const char* kCodeSent = "3";
inline constexpr const char* kMalformed = "4";
inline constexpr const char* kNotAuthorised = "5";
inline constexpr const char* kNoProof = "6";
inline constexpr const char* kCodeVoid = "7";  // none pending, expired, or too many wrong tries
inline constexpr const char* kServerFault = "8";
inline constexpr const char* kUnknownRequest = "9";
// A limit on validation codes: no code was sent, or none is compared, until it has passed. The
// game then offers "Try again" with the address.
inline constexpr const char* kTooMany = "10";

inline nlohmann::json failure(const char* error, std::string message) {
  return {{"error", error}, {"message", std::move(message)}};
}

}  // namespace server::reply
