#include "server/requests.hpp"

#include <exception>

#include "server/arguments.hpp"
#include "server/crypto.hpp"
#include "server/games_proof.hpp"
#include "server/numbers.hpp"
#include "server/reply.hpp"

#ifndef TESSARO_APP_VERSION
#define TESSARO_APP_VERSION "0.0.0"
#endif

namespace server {
namespace {

constexpr std::int64_t kCodeLifetime = 15 * 60;
constexpr int kCodeTries = 5;

// Request text for a log line: printable ASCII only, cut short.
std::string loggable(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 32)) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  return out;
}

nlohmann::json ok() {
  return {{"error", reply::kOk}};
}

nlohmann::json with_token(const char* error, std::int64_t id, const std::string& token) {
  return {{"error", error}, {"token", token}, {"id", id}};
}

}  // namespace

Requests::Requests(Database& db, Mailer& mailer, const Settings& settings, Log log, Clock now)
    : db_(db),
      mailer_(mailer),
      games_secret_(settings.games_secret),
      app_version_(settings.app_version.empty() ? TESSARO_APP_VERSION : settings.app_version),
      mandatory_(settings.mandatory),
      log_(std::move(log)),
      now_(std::move(now)) {}

nlohmann::json Requests::handle(const std::string& key, const std::string& value,
                                const std::string& data) {
  std::string who;  // the account the request concerns, for the log
  nlohmann::json out;
  try {
    if (key == "user-data") {
      out = user_data(value, data, &who);
    } else if (key == "user" && value == "login") {
      out = login(data, &who);
    } else if (key == "user" && value == "registration") {
      out = registration(data, &who);
    } else if (key == "user" && value == "validation") {
      out = validation(data, &who);
    } else if (key == "check" && value == "version") {
      out = version(data);
    } else {
      out = reply::failure(reply::kUnknownRequest, "unknown request");
    }
  } catch (const std::exception& e) {
    log_(std::string("fault: ") + e.what());
    out = reply::failure(reply::kServerFault, "server fault");
  }
  log_(loggable(key) + " " + loggable(value) + (who.empty() ? "" : " id " + who) + ": error " +
       out.value("error", std::string()));
  return out;
}

std::string Requests::issue_token(std::int64_t account) {
  const std::string token = crypto::to_hex(crypto::random_bytes(32));
  db_.add_token(account, crypto::sha256(token), now_());
  return token;
}

nlohmann::json Requests::user_data(const std::string& value, const std::string& data,
                                   std::string* who) {
  const bool edit = value == "edit";
  if (!edit && value != "load" && value != "create")
    return reply::failure(reply::kUnknownRequest, "unknown request");
  std::string why;
  const auto args = edit ? Arguments::parse(data, kRecordNames, {}, &why)
                         : Arguments::parse(data, {"id", "token"}, {}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  const auto id = parse_int64(args->get("id"));
  if (!id || *id <= 0) return reply::failure(reply::kMalformed, "id is not a number");
  *who = std::to_string(*id);
  std::optional<ProgressRecord> record;
  if (edit) {
    record = ProgressRecord::from_arguments(*args, &why);
    if (!record) return reply::failure(reply::kMalformed, why);
  }
  const std::string token_hash = crypto::sha256(args->get("token"));

  bool authorised = false;
  db_.transaction([&] {
    authorised = db_.token_matches(*id, token_hash);
    if (!authorised) return;
    if (edit) {
      db_.save_record(*id, *record, now_());
      return;
    }
    record = db_.load_record(*id);
    // An account whose "create" never got through still gets its initial record on
    // "load"; otherwise every later start would fail on the missing record for good.
    if (!record) {
      record = ProgressRecord::initial();
      db_.save_record(*id, *record, now_());
    }
  });
  if (!authorised) return reply::failure(reply::kNotAuthorised, "id or token not valid");
  if (edit) return ok();
  nlohmann::json out = ok();
  record->add_to(out);
  return out;
}

nlohmann::json Requests::login(const std::string& data, std::string* who) {
  std::string why;
  const auto args = Arguments::parse(data, {"id", "token"}, {}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  const auto id = parse_int64(args->get("id"));
  if (!id || *id <= 0) return reply::failure(reply::kMalformed, "id is not a number");
  *who = std::to_string(*id);
  bool authorised = false;
  const std::string token_hash = crypto::sha256(args->get("token"));
  db_.transaction([&] { authorised = db_.token_matches(*id, token_hash); });
  return authorised ? ok() : reply::failure(reply::kNotAuthorised, "id or token not valid");
}

nlohmann::json Requests::registration(const std::string& data, std::string* who) {
  std::string why;
  const auto args =
      Arguments::parse(data, {"lang", "email"}, {"email_verification", "proof"}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  const std::string email = normal_email(args->get("email"));
  const std::string lang = args->get("lang").substr(0, 8);
  if (!sendable_address(email)) return reply::failure(reply::kMalformed, "e-mail not valid");

  if (args->has("email_verification")) {
    if (args->get("email_verification") != "true")
      return reply::failure(reply::kMalformed, "email_verification must be true");
    const std::string code = crypto::random_code();
    PendingCode pending;
    pending.salt = crypto::random_bytes(16);
    pending.hash = crypto::sha256(pending.salt + code);
    pending.expires = now_() + kCodeLifetime;
    db_.transaction([&] { db_.put_code(email, pending); });
    if (!mailer_.send_code(email, code, lang)) {
      db_.transaction([&] { db_.delete_code(email); });
      return reply::failure(reply::kServerFault, "the code could not be sent");
    }
    return {{"error", reply::kCodeSent}};
  }

  // Handing out an account's token for an address alone needs the games service's word.
  if (!check_games_proof(games_secret_, email, args->get("proof"), now_()))
    return reply::failure(reply::kNoProof, "sign-in proof missing or not valid");
  std::int64_t id = 0;
  std::string token;
  bool existing = false;
  db_.transaction([&] {
    const auto found = db_.account_by_email(email);
    existing = found.has_value();
    id = existing ? *found : db_.create_account(email, lang, now_());
    token = issue_token(id);
  });
  *who = std::to_string(id);
  return with_token(existing ? reply::kExistingAccount : reply::kOk, id, token);
}

nlohmann::json Requests::validation(const std::string& data, std::string* who) {
  std::string why;
  const auto args = Arguments::parse(data, {"email", "code"}, {}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  const std::string email = normal_email(args->get("email"));
  const std::string& code = args->get("code");

  const char* error = reply::kCodeVoid;
  std::int64_t id = 0;
  std::string token;
  db_.transaction([&] {
    const auto pending = db_.get_code(email);
    if (!pending) return;
    if (pending->expires < now_() || pending->wrong_tries >= kCodeTries) {
      db_.delete_code(email);
      return;
    }
    if (!crypto::equal(crypto::sha256(pending->salt + code), pending->hash)) {
      db_.count_wrong_try(email);
      error = reply::kWrongCode;
      return;
    }
    db_.delete_code(email);
    const auto found = db_.account_by_email(email);
    if (found) {
      id = *found;
      error = reply::kExistingAccount;
    } else {
      id = db_.create_account(email, "", now_());
      db_.save_record(id, ProgressRecord::initial(), now_());
      error = reply::kOk;
    }
    token = issue_token(id);
  });
  if (error == reply::kWrongCode) return reply::failure(reply::kWrongCode, "wrong code");
  if (error == reply::kCodeVoid)
    return reply::failure(reply::kCodeVoid, "no valid code: ask for a new one");
  *who = std::to_string(id);
  return with_token(error, id, token);
}

nlohmann::json Requests::version(const std::string& data) {
  std::string why;
  const auto args = Arguments::parse(data, {"platform"}, {}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  return {{"error", reply::kOk}, {"version", app_version_}, {"mandatory", mandatory_ ? "1" : "0"}};
}

}  // namespace server
