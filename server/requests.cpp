#include "server/requests.h"

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <utility>

#include "common/games_proof.h"
#include "common/hex.h"
#include "common/record_merge.h"
#include "common/record_rule.h"
#include "common/utf8.h"
#include "server/arguments.h"
#include "server/code_limits.h"
#include "server/crypto.h"
#include "server/numbers.h"
#include "server/reply.h"

#ifndef TESSARO_APP_VERSION
#define TESSARO_APP_VERSION "0.0.0"
#endif

namespace server {
namespace {

constexpr std::int64_t kCodeLifetime = 15 * 60;
constexpr int kCodeTries = 5;

// Request text for a log line: printable ASCII only, cut short.
std::string loggable(std::string_view s) {
  std::string out;
  for (unsigned char c : s.substr(0, 32)) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  return out;
}

nlohmann::json ok() {
  return {{"error", reply::kOk}};
}

// The subjects of the code limits: an e-mail address, a client, one client for one address
// (a client address holds no space).
std::string address_subject(const std::string& email) {
  return "email:" + email;
}
std::string client_subject(const std::string& client) {
  return "client:" + client;
}
std::string pair_subject(const std::string& client, const std::string& email) {
  return "client-email:" + client + " " + email;
}

// The "base" of a save: the revision the record grew from, that revision's counters (which a
// player can have) and the device's name (letters, digits, "-" and "_", at most 64).
struct SaveBase {
  std::int64_t revision = 0;
  common::BaseTotals totals;
  std::string device;
};

std::optional<SaveBase> parse_base(std::string_view text, std::string* why) {
  const auto args =
      Arguments::parse(text, {"revision", "coins", "total_coins", "video_ads", "device"}, {}, why);
  if (!args) return std::nullopt;
  SaveBase b;
  const auto revision = parse_int64(args->get("revision"));
  const auto coins = parse_int32(args->get("coins"));
  const auto total = parse_int32(args->get("total_coins"));
  const auto videos = parse_int32(args->get("video_ads"));
  if (!revision || *revision < 0 || !coins || !total || !videos) {
    *why = "base needs a revision and counters";
    return std::nullopt;
  }
  if (common::counters_fault(*coins, *total, *videos, 0)) {
    *why = "base counters a player cannot have";
    return std::nullopt;
  }
  const std::string& device = args->get("device");
  const bool named = !device.empty() && device.size() <= 64 &&
                     std::all_of(device.begin(), device.end(), [](char c) {
                       return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                              (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
                     });
  if (!named) {
    *why = "base device not a name";
    return std::nullopt;
  }
  b.revision = *revision;
  b.totals = common::BaseTotals{*coins, *total, *videos};
  b.device = device;
  return b;
}

// A save with a base, in its unit: stored whole when base.revision is still the stored
// revision, else merged with what is stored. The merge's base is the newer of what the game
// says the record grew from (its counters) and this device's own newest save that the store
// applied (whole), so that a save whose answer never reached the game is neither counted twice
// nor, when the game took it back, kept for free.
struct BaseOutcome {
  bool from_the_future = false;
  std::int64_t revision = 0;
  std::optional<ProgressRecord> stored;  // set when it is not what was sent
};

BaseOutcome save_on_base(Transaction& tx, std::int64_t account, const ProgressRecord& sent,
                         const SaveBase& base, std::int64_t now) {
  BaseOutcome out;
  std::int64_t current = 0;
  const auto held = tx.load_record(account, &current);
  if (!held) current = 0;
  if (base.revision > current) {
    out.from_the_future = true;
    return out;
  }
  ProgressRecord to_store = sent;
  if (held && base.revision < current) {
    const auto own = tx.device_save(account, base.device);
    std::optional<ProgressRecord> from;
    if (own && own->revision > base.revision && own->revision <= current) {
      // The store applied a newer save of this device than the one it names: its answer was
      // lost, and this record grew from what that save sent, whatever the game did since
      // (it may have undone a help and refunded it).
      from = own->record;
    } else {
      // The record as the store held it at the base: what the device loaded or was answered.
      from = tx.record_at(account, base.revision);
      // Its counters must be those the device names, or it is not the device's base.
      if (from &&
          (from->coins != base.totals.coins || from->total_coins != base.totals.total_coins ||
           from->video_ads != base.totals.video_ads))
        from.reset();
    }
    // With the whole base a three-way merge: a field only one side changed takes that side's
    // value, so what the device undid is undone and what it merely inherited stays as the
    // server has it now. Without it, by the base's counters. Nothing this device sent since
    // its base is in the record unless `own` says so (then it is the base): a stored record
    // equal to this save is another device's equal progress, and both count.
    to_store = ProgressRecord::from_common(
        from ? common::merge_from_base(held->to_common(), sent.to_common(),
                                       std::optional(from->to_common()), common::Unseen::Yes)
             : common::merge_records(held->to_common(), sent.to_common(),
                                     std::optional<common::BaseTotals>(base.totals),
                                     common::Unseen::Yes));
  }
  out.revision = tx.save_record(account, to_store, now);
  tx.put_device_save(account, base.device, DeviceSave{out.revision, sent});
  if (!(to_store == sent)) out.stored = std::move(to_store);
  return out;
}

nlohmann::json with_token(const char* error, std::int64_t id, const std::string& token) {
  return {{"error", error}, {"token", token}, {"id", id}};
}

}  // namespace

Requests::Requests(Storage& store, Mailer& mailer, const Settings& settings, Log log, Clock now)
    : store_(store),
      mailer_(mailer),
      games_secret_(settings.games_secret),
      app_version_(settings.app_version.empty() ? TESSARO_APP_VERSION : settings.app_version),
      mandatory_(settings.mandatory),
      address_limits_(settings.address_limits),
      address_client_limits_(settings.address_client_limits),
      client_limits_(settings.client_limits),
      log_(std::move(log)),
      now_(std::move(now)) {}

bool Requests::needs_only_the_store(std::string_view key, std::string_view value) {
  return key == "user-data" || (key == "user" && value == "login");
}

void Requests::handle_async(std::string_view key, std::string_view value, std::string_view data,
                            Reply respond, std::optional<std::string_view> base) {
  try {
    if (!common::utf8::valid_text(key) || !common::utf8::valid_text(value))
      return respond(at_once(
          answer(key, value, "", reply::failure(reply::kMalformed, "key or value not UTF-8"))));
    if (key == "user-data") return user_data(value, data, base, respond);
    if (key == "user" && value == "login") return login(data, respond);
    respond(
        at_once(answer(key, value, "", reply::failure(reply::kUnknownRequest, "unknown request"))));
  } catch (const std::exception& e) {
    log_(std::string("fault: ") + e.what());
    // Unless the store has it already: then the store answers.
    if (respond)
      respond(at_once(answer(key, value, "", reply::failure(reply::kServerFault, "server fault"))));
  }
}

Requests::Finish Requests::at_once(Answer a) {
  return [a = std::move(a)] { return a; };
}

nlohmann::json Requests::fault(const std::exception_ptr& error) const {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    log_(std::string("fault: ") + e.what());
  } catch (...) {
    log_("fault");
  }
  return reply::failure(reply::kServerFault, "server fault");
}

Requests::Answer Requests::answer(std::string_view key, std::string_view value,
                                  const std::string& who, nlohmann::json body) const {
  std::string line = loggable(key) + " " + loggable(value) + (who.empty() ? "" : " id " + who) +
                     ": error " + body.value("error", std::string());
  return Answer{std::move(body), std::move(line)};
}

nlohmann::json Requests::handle(std::string_view key, std::string_view value, std::string_view data,
                                const std::string& client, std::optional<std::string_view> base) {
  if (needs_only_the_store(key, value)) {
    // The promise belongs to the reply too, which may still be returning when this thread
    // wakes and leaves.
    auto done = std::make_shared<std::promise<Answer>>();
    auto answered = done->get_future();
    handle_async(
        key, value, data, [done](Finish finish) { done->set_value(finish()); }, base);
    Answer a = answered.get();
    log_(a.log_line);
    return std::move(a.body);
  }
  std::string who;  // the account the request concerns, for the log
  nlohmann::json out;
  try {
    if (!common::utf8::valid_text(key) || !common::utf8::valid_text(value)) {
      out = reply::failure(reply::kMalformed, "key or value not UTF-8");
    } else if (key == "user" && value == "registration") {
      out = registration(data, client, &who);
    } else if (key == "user" && value == "validation") {
      out = validation(data, client, &who);
    } else if (key == "check" && value == "version") {
      out = version(data);
    } else {
      out = reply::failure(reply::kUnknownRequest, "unknown request");
    }
  } catch (const std::exception& e) {
    log_(std::string("fault: ") + e.what());
    out = reply::failure(reply::kServerFault, "server fault");
  }
  Answer a = answer(key, value, who, std::move(out));
  log_(a.log_line);
  return std::move(a.body);
}

std::string Requests::issue_token(Transaction& tx, std::int64_t account) {
  const std::string token = common::to_hex(crypto::random_bytes(32));
  tx.add_token(account, crypto::sha256(token), now_());
  return token;
}

void Requests::user_data(std::string_view value, std::string_view data,
                         std::optional<std::string_view> base, Reply& respond) {
  const bool edit = value == "edit";
  auto refuse = [&](const char* error, const std::string& why, const std::string& who = "") {
    respond(at_once(answer("user-data", value, who, reply::failure(error, why))));
  };
  if (!edit && value != "load" && value != "create")
    return refuse(reply::kUnknownRequest, "unknown request");
  // What the unit and its answer share; the request's own text is gone by then.
  struct Work {
    bool edit = false;
    std::string value, who, token_hash;
    std::int64_t id = 0;
    std::optional<ProgressRecord> record;
    std::optional<SaveBase> base;
    // Set by the unit (which may run twice), never accumulated.
    bool authorised = false;
    std::int64_t revision = 0;
    BaseOutcome merged;
  };
  auto work = std::make_shared<Work>();
  work->edit = edit;
  work->value = std::string(value);
  std::string why;
  std::string_view id_text, token;
  std::optional<Arguments> args;
  if (edit) {
    work->record = ProgressRecord::from_data(data, &id_text, &token, &why);
    if (!work->record) return refuse(reply::kMalformed, why);
    if (base) {
      work->base = parse_base(*base, &why);
      if (!work->base) return refuse(reply::kMalformed, why);
    }
  } else {
    args = Arguments::parse(data, {"id", "token"}, {}, &why);
    if (!args) return refuse(reply::kMalformed, why);
    id_text = args->get("id");
    token = args->get("token");
  }
  const auto id = parse_int64(id_text);
  if (!id || *id <= 0) return refuse(reply::kMalformed, "id is not a number");
  work->id = *id;
  work->who = std::to_string(*id);
  work->token_hash = crypto::sha256(token);

  store_.submit(
      [this, work](Transaction& tx) {
        work->merged = BaseOutcome{};
        work->authorised = tx.token_matches(work->id, work->token_hash);
        if (!work->authorised) return;
        if (work->edit && work->base) {
          work->merged = save_on_base(tx, work->id, *work->record, *work->base, now_());
          return;
        }
        if (work->edit) {
          work->revision = tx.save_record(work->id, *work->record, now_());
          return;
        }
        work->record = tx.load_record(work->id, &work->revision);
        // An account whose "create" never got through still gets its initial record on
        // "load"; otherwise every later start would fail on the missing record for good.
        if (!work->record) {
          work->record = ProgressRecord::initial();
          work->revision = tx.save_record(work->id, *work->record, now_());
        }
      },
      [this, work, respond = std::exchange(respond, nullptr)](std::exception_ptr error) mutable {
        respond([this, work = std::move(work), error] {
          nlohmann::json out;
          if (error) {
            out = fault(error);
          } else if (!work->authorised) {
            out = reply::failure(reply::kNotAuthorised, "id or token not valid");
          } else if (work->merged.from_the_future) {
            out = reply::failure(reply::kMalformed, "base revision not reached yet");
          } else {
            out = ok();
            if (!work->edit) {
              work->record->add_to(out);
              out["revision"] = work->revision;
            } else if (work->base) {
              out["revision"] = work->merged.revision;
              if (work->merged.stored) work->merged.stored->add_to(out);
            }
          }
          return answer("user-data", work->value, work->who, std::move(out));
        });
      });
}

void Requests::login(std::string_view data, Reply& respond) {
  std::string why;
  const auto args = Arguments::parse(data, {"id", "token"}, {}, &why);
  if (!args)
    return respond(at_once(answer("user", "login", "", reply::failure(reply::kMalformed, why))));
  const auto id = parse_int64(args->get("id"));
  if (!id || *id <= 0)
    return respond(at_once(
        answer("user", "login", "", reply::failure(reply::kMalformed, "id is not a number"))));
  struct Work {
    std::int64_t id = 0;
    std::string token_hash;
    bool authorised = false;
  };
  auto work = std::make_shared<Work>(Work{*id, crypto::sha256(args->get("token")), false});
  store_.submit(
      [work](Transaction& tx) { work->authorised = tx.token_matches(work->id, work->token_hash); },
      [this, work, respond = std::exchange(respond, nullptr)](std::exception_ptr error) mutable {
        respond([this, work = std::move(work), error] {
          nlohmann::json out = error ? fault(error)
                               : work->authorised
                                   ? ok()
                                   : reply::failure(reply::kNotAuthorised, "id or token not valid");
          return answer("user", "login", std::to_string(work->id), std::move(out));
        });
      });
}

nlohmann::json Requests::registration(std::string_view data, const std::string& client,
                                      std::string* who) {
  std::string why;
  const auto args =
      Arguments::parse(data, {"lang", "email"}, {"email_verification", "proof"}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  const std::string email = common::normal_email(args->get("email"));
  // Kept short, but never refused for its length: the game sends whatever its settings file
  // holds, and a sign-up must not fail for that.
  const std::string lang(common::utf8::prefix(args->get("lang"), 8));
  if (!common::address_acceptable(email))
    return reply::failure(reply::kMalformed, "e-mail not valid");

  if (args->has("email_verification")) {
    if (args->get("email_verification") != "true")
      return reply::failure(reply::kMalformed, "email_verification must be true");
    return send_code(email, lang, client);
  }

  // Handing out an account's token for an address alone needs the games service's word.
  if (!common::check_games_proof(games_secret_, email, args->get("proof"), now_()))
    return reply::failure(reply::kNoProof, "sign-in proof missing or not valid");
  std::int64_t id = 0;
  std::string token;
  bool existing = false;
  store_.run([&](Transaction& tx) {
    const auto found = tx.account_by_email(email);
    existing = found.has_value();
    id = existing ? *found : tx.create_account(email, lang, now_());
    token = issue_token(tx, id);
  });
  *who = std::to_string(id);
  return with_token(existing ? reply::kExistingAccount : reply::kOk, id, token);
}

// Wrong codes lock out the client that sent them, for that address and across addresses, but
// never the address itself: someone else's guesses must not keep its owner out. A guesser
// spread over many clients is held by the code: one pending code per address, dead after five
// wrong tries from anyone, and only so many codes an hour for an address. A limit is answered
// as what it is ("too many"; the game offers "Try again"), never as a code sent.
nlohmann::json Requests::send_code(const std::string& email, const std::string& lang,
                                   const std::string& client) {
  const std::string code = crypto::random_code();
  PendingCode pending;
  pending.salt = crypto::random_bytes(16);
  pending.hash = crypto::sha256(pending.salt + code);
  const std::int64_t now = now_();
  pending.expires = now + kCodeLifetime;
  const char* held = nullptr;  // why no code goes out
  store_.run([&](Transaction& tx) {
    held = nullptr;
    Limit by_address = tx.limit(address_subject(email));
    Limit by_pair = tx.limit(pair_subject(client, email));
    Limit by_client = tx.limit(client_subject(client));
    code_limits::refresh(by_address, address_limits_, now);
    code_limits::refresh(by_pair, address_client_limits_, now);
    code_limits::refresh(by_client, client_limits_, now);
    // A client locked out could not use the code: the mail would only help someone flood.
    if (code_limits::locked(by_pair, now) || code_limits::locked(by_client, now)) {
      held = "client locked out";
    } else if (!code_limits::may_send(by_pair, address_client_limits_) ||
               !code_limits::may_send(by_client, client_limits_)) {
      held = "too many codes this hour from this client";
    } else if (!code_limits::may_send(by_address, address_limits_)) {
      held = "too many codes this hour for this address";
    } else {
      code_limits::count_send(by_address, now);
      code_limits::count_send(by_pair, now);
      code_limits::count_send(by_client, now);
      tx.put_code(email, pending);
    }
    tx.put_limit(address_subject(email), by_address);
    tx.put_limit(pair_subject(client, email), by_pair);
    tx.put_limit(client_subject(client), by_client);
  });
  if (held) {
    log_("no code sent to " + email + ": " + held);
    return reply::failure(reply::kTooMany, std::string("no code sent: ") + held);
  }
  if (!mailer_.send_code(email, code, lang)) {
    store_.run([&](Transaction& tx) { tx.delete_code(email); });
    return reply::failure(reply::kServerFault, "the code could not be sent");
  }
  return {{"error", reply::kCodeSent}};
}

nlohmann::json Requests::validation(std::string_view data, const std::string& client,
                                    std::string* who) {
  std::string why;
  const auto args = Arguments::parse(data, {"email", "code"}, {}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  const std::string email = common::normal_email(args->get("email"));
  const std::string& code = args->get("code");

  const char* error = reply::kCodeVoid;
  std::int64_t id = 0;
  std::string token;
  const std::int64_t now = now_();
  store_.run([&](Transaction& tx) {
    error = reply::kCodeVoid;
    Limit by_pair = tx.limit(pair_subject(client, email));
    Limit by_client = tx.limit(client_subject(client));
    code_limits::refresh(by_pair, address_client_limits_, now);
    code_limits::refresh(by_client, client_limits_, now);
    // While locked out no code is even compared.
    if (code_limits::locked(by_pair, now) || code_limits::locked(by_client, now)) {
      error = reply::kTooMany;
      return;
    }
    const auto pending = tx.get_code(email);
    if (!pending) return;
    if (pending->expires < now || pending->wrong_tries >= kCodeTries) {
      tx.delete_code(email);
      return;
    }
    if (!crypto::equal(crypto::sha256(pending->salt + code), pending->hash)) {
      // Counted against the code whoever sent it, so that many clients share its five tries.
      tx.count_wrong_try(email);
      code_limits::count_failure(by_pair, address_client_limits_, now);
      code_limits::count_failure(by_client, client_limits_, now);
      tx.put_limit(pair_subject(client, email), by_pair);
      tx.put_limit(client_subject(client), by_client);
      error = reply::kWrongCode;
      return;
    }
    tx.delete_code(email);
    code_limits::count_success(by_pair);
    tx.put_limit(pair_subject(client, email), by_pair);
    const auto found = tx.account_by_email(email);
    if (found) {
      id = *found;
      error = reply::kExistingAccount;
    } else {
      id = tx.create_account(email, "", now);
      tx.save_record(id, ProgressRecord::initial(), now);
      error = reply::kOk;
    }
    token = issue_token(tx, id);
  });
  if (error == reply::kTooMany) {
    log_("validation for " + email + " refused: client locked out");
    return reply::failure(reply::kTooMany, "too many wrong codes from this client: wait");
  }
  if (error == reply::kWrongCode) return reply::failure(reply::kWrongCode, "wrong code");
  if (error == reply::kCodeVoid)
    return reply::failure(reply::kCodeVoid, "no valid code: ask for a new one");
  *who = std::to_string(id);
  return with_token(error, id, token);
}

nlohmann::json Requests::version(std::string_view data) {
  std::string why;
  const auto args = Arguments::parse(data, {"platform"}, {}, &why);
  if (!args) return reply::failure(reply::kMalformed, why);
  return {{"error", reply::kOk}, {"version", app_version_}, {"mandatory", mandatory_ ? "1" : "0"}};
}

}  // namespace server
