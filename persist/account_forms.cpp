// The account flow's request forms and the log form of its replies.
#include <cctype>
#include <initializer_list>
#include <regex>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/data_form.h"
#include "persist/account_forms.h"
#include "state/exchange.h"

namespace persist {

using state::Exchange;

namespace {

using Pair = std::pair<const char*, std::string>;

// The pairs as "data"; nullopt when a value could add or replace pairs.
std::optional<std::string> pairs(std::initializer_list<Pair> list) {
  std::string out;
  for (const auto& [name, value] : list) {
    // A single unsafe value discards the whole string, including pairs already added, so a caller
    // gets either a complete request or none.
    if (!common::pair_safe(value)) return std::nullopt;
    common::add_pair(out, name, value);
  }
  return out;
}

// Takes the optional as pairs() returns it and passes nullopt on, so the functions below need no
// check of their own.
std::optional<engine::FormFields> user_form(const char* value, std::optional<std::string> data) {
  if (!data) return std::nullopt;
  return engine::FormFields{{"key", "user"}, {"value", value}, {"data", std::move(*data)}};
}

// Works in place and at any depth. A member is matched by its exact name and replaced whole,
// whether it holds a string, an object or an array. Other scalars end the recursion unchanged.
void hide_secrets(nlohmann::json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "token" || it.key() == "proof")
        *it = "<hidden>";
      else
        hide_secrets(*it);
    }
  } else if (j.is_array()) {
    for (auto& v : j) hide_secrets(v);
  }
}

}  // namespace

std::string trimmed(const std::string& s) {
  // [b, e) shrinks from both ends: " ab " gives b = 1, e = 3 and so "ab". For a string of white
  // space only, b reaches e and the result is "". The casts are needed because std::isspace is
  // undefined for negative char values.
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string loggable_reply(const std::string& body) {
  // With exceptions switched off, text that does not parse yields a discarded value instead of a
  // throw.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_discarded()) {
    hide_secrets(j);
    // The replace handler matters: by default dump throws on invalid UTF-8, which a reply may
    // contain. The indent of -1 keeps the output on one line.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // Not JSON: still never let a token-like member through, and keep the line short.
  static const std::regex secret(R"re(("(token|proof)"\s*:\s*)"[^"]*("|$))re");
  // The cut comes before the replacement, so it can fall inside a secret and remove its closing
  // quote. The pattern therefore also accepts the end of the text: a tail of "token":"abc still
  // becomes "token":"<hidden>".
  std::string line = std::regex_replace(body.substr(0, 400), secret, "$1\"<hidden>\"");
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

std::optional<engine::FormFields> login_form() {
  return user_form("login",
                   pairs({{"id", std::to_string(Exchange::id)}, {"token", Exchange::token}}));
}

std::optional<engine::FormFields> registration_form(const std::string& proof) {
  // Without a proof the pair is left out; the account server then refuses the address.
  auto data = proof.empty()
                  ? pairs({{"lang", Exchange::lang}, {"email", Exchange::email}})
                  : pairs({{"lang", Exchange::lang}, {"email", Exchange::email}, {"proof", proof}});
  return user_form("registration", std::move(data));
}

// Sends the same "registration" value as registration_form; only the "email_verification" pair, in
// place of a proof, tells the two apart.
std::optional<engine::FormFields> validation_registration_form() {
  return user_form("registration", pairs({{"lang", Exchange::lang},
                                          {"email", Exchange::email},
                                          {"email_verification", "true"}}));
}

std::optional<engine::FormFields> code_validation_form(const std::string& code) {
  return user_form("validation", pairs({{"email", Exchange::email}, {"code", code}}));
}

std::optional<engine::FormFields> data_form(const std::string& value, bool after_login) {
  auto data = pairs({{"id", std::to_string(Exchange::id)}, {"token", Exchange::token}});
  if (!data) return std::nullopt;
  // Both branches send the same three fields and differ only in their order.
  if (after_login)
    return engine::FormFields{{"key", "user-data"}, {"value", value}, {"data", std::move(*data)}};
  return engine::FormFields{{"key", "user-data"}, {"data", std::move(*data)}, {"value", value}};
}

}  // namespace persist
