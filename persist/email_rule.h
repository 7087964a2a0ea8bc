// The e-mail address rule the game applies before it sends an address to the account
// server: the server's own rule (server/email_rule.h), so an address the game accepts is
// never refused there for its form. One table of cases checks both sides.
#pragma once

#include <string>

namespace persist {

// `address` already trimmed: one "@" neither first nor last; no white space, control
// characters, '"', '<', '>', '\', ',' or ';'; at most 254 bytes.
bool address_acceptable(const std::string& address);

}  // namespace persist
