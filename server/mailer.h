// Sends the validation-code e-mail: through SMTP (libcurl) when a URL is set, otherwise as one
// file per message in the outbox directory. Either way the server log gets
// "validation code sent to <address>", never the code. Safe from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/email_rule.h"

namespace server {

class Mailer {
 public:
  using Log = std::function<void(const std::string&)>;
  Mailer(std::string smtp_url, std::string smtp_from, std::filesystem::path outbox, Log log);

  // address must already be checked by common::address_acceptable. lang picks the text ("it", "en",
  // ...).
  bool send_code(const std::string& address, const std::string& code, const std::string& lang);

 private:
  std::string message(const std::string& address, const std::string& code,
                      const std::string& lang) const;
  bool send_smtp(const std::string& address, const std::string& text);
  bool write_outbox(const std::string& text);

  std::string smtp_url_, smtp_from_;
  std::filesystem::path outbox_;
  Log log_;
};

}  // namespace server
