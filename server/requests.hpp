// Answers the requests posted to /tessaro/index.php ("key", "value", "data") with the JSON reply
// the game reads. Holds no state of its own beyond references; safe from any thread because
// every database step runs in a Database transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/database.hpp"
#include "server/mailer.hpp"
#include "server/settings.hpp"

namespace server {

class Requests {
 public:
  using Log = std::function<void(const std::string&)>;
  using Clock = std::function<std::int64_t()>;
  Requests(Database& db, Mailer& mailer, const Settings& settings, Log log, Clock now);

  nlohmann::json handle(const std::string& key, const std::string& value, const std::string& data);

 private:
  nlohmann::json user_data(const std::string& value, const std::string& data, std::string* who);
  nlohmann::json login(const std::string& data, std::string* who);
  nlohmann::json registration(const std::string& data, std::string* who);
  nlohmann::json validation(const std::string& data, std::string* who);
  nlohmann::json version(const std::string& data);

  // A fresh token for the account: its hash is stored, the token itself only returned.
  std::string issue_token(std::int64_t account);

  Database& db_;
  Mailer& mailer_;
  std::string games_secret_, app_version_;
  bool mandatory_;
  Log log_;
  Clock now_;
};

}  // namespace server
