// The account flow's request forms and the log form of its replies: what the start-up
// screen (frontend/account.h) sends to the account and data servers, without the screen.
#pragma once

#include <optional>
#include <string>

#include "engine/http.h"

namespace persist {

// `s` without white space at both ends.
std::string trimmed(const std::string& s);
// The reply body as a log line: the values of "token" and "proof" replaced by "<hidden>".
std::string loggable_reply(const std::string& body);

// The account requests 0 to 3 and the data server's requests; nullopt when a value is not
// common::pair_safe (the request must not be sent).
std::optional<engine::FormFields> login_form();
std::optional<engine::FormFields> registration_form(const std::string& proof);
std::optional<engine::FormFields> validation_registration_form();
std::optional<engine::FormFields> code_validation_form(const std::string& code);
// "load" or "create"; after a login the fields go key, value, data, otherwise key, data,
// value.
std::optional<engine::FormFields> data_form(const std::string& value, bool after_login);

}  // namespace persist
