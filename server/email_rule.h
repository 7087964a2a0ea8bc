// The e-mail address rule of the account server. The game applies the very same rule before
// it sends an address (persist/email_rule.h); one table of cases checks both.
#pragma once

#include <string>

namespace server {

// An address the server will put into a mail: one "@" neither first nor last, no white space,
// control characters, quotes, angle brackets, backslashes, commas or semicolons, at most 254
// bytes. `address` is already trimmed.
bool sendable_address(const std::string& address);

}  // namespace server
