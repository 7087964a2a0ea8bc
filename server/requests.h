// Answers the requests posted to /tessaro/index.php ("key", "value", "data") with the JSON reply
// the game reads. Holds no state of its own beyond references; safe from any thread because
// every storage step runs in a Storage unit.
//
// The requests a game makes all the time (saving, loading, signing in again) need nothing but
// the store, and are answered without blocking: handle_async. The rest may wait on a mail
// server, and are answered by handle on a thread that may block.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/mailer.h"
#include "server/settings.h"
#include "server/storage.h"

namespace server {

class Requests {
 public:
  using Log = std::function<void(const std::string&)>;
  using Clock = std::function<std::int64_t()>;
  Requests(Storage& store, Mailer& mailer, const Settings& settings, Log log, Clock now);

  // The reply, and the line it leaves in the log.
  struct Answer {
    nlohmann::json body;
    std::string log_line;
  };
  // Makes the answer, and frees what the request held, wherever the caller calls it: the store
  // hands it over from its own thread, which has the next batch to run.
  using Finish = std::function<Answer()>;
  using Reply = std::function<void(Finish)>;

  // Whether handle_async answers this request.
  static bool needs_only_the_store(std::string_view key, std::string_view value);

  // Answers a request that needs_only_the_store: respond is called once, from this call (a
  // request refused before it reaches the store, or one an idle store applied at once) or from
  // the store's thread, where it must only hand the Finish on. The log line is left to the
  // caller.
  void handle_async(std::string_view key, std::string_view value, std::string_view data,
                    Reply respond);

  // Answers any request, blocking until it is done, and logs it.
  // client: the peer's address, for the per-client limits on validation codes.
  nlohmann::json handle(std::string_view key, std::string_view value, std::string_view data,
                        const std::string& client = "");

 private:
  void user_data(std::string_view value, std::string_view data, Reply& respond);
  void login(std::string_view data, Reply& respond);
  static Finish at_once(Answer a);
  // Logs why the store failed; the reply the game gets for it.
  nlohmann::json fault(const std::exception_ptr& error) const;
  Answer answer(std::string_view key, std::string_view value, const std::string& who,
                nlohmann::json body) const;
  nlohmann::json registration(std::string_view data, const std::string& client, std::string* who);
  nlohmann::json send_code(const std::string& email, const std::string& lang,
                           const std::string& client);
  nlohmann::json validation(std::string_view data, const std::string& client, std::string* who);
  nlohmann::json version(std::string_view data);

  // A fresh token for the account: its hash is stored, the token itself only returned.
  std::string issue_token(Transaction& tx, std::int64_t account);

  Storage& store_;
  Mailer& mailer_;
  std::string games_secret_, app_version_;
  bool mandatory_;
  CodeLimitPolicy address_limits_, address_client_limits_, client_limits_;
  Log log_;
  Clock now_;
};

}  // namespace server
