// Answers the requests posted to /tessaro/index.php ("key", "value", "data") with the JSON reply
// the game reads. Holds no state of its own beyond references; safe from any thread because
// every storage step runs in a Storage unit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/mailer.hpp"
#include "server/settings.hpp"
#include "server/storage.hpp"

namespace server {

class Requests {
 public:
  using Log = std::function<void(const std::string&)>;
  using Clock = std::function<std::int64_t()>;
  Requests(Storage& store, Mailer& mailer, const Settings& settings, Log log, Clock now);

  // client: the peer's address, for the per-client limits on validation codes.
  nlohmann::json handle(std::string_view key, std::string_view value, std::string_view data,
                        const std::string& client = "");

 private:
  nlohmann::json user_data(std::string_view value, std::string_view data, std::string* who);
  nlohmann::json login(std::string_view data, std::string* who);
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
  CodeLimitPolicy address_limits_, client_limits_;
  Log log_;
  Clock now_;
};

}  // namespace server
