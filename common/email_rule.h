// The e-mail address rule: the account server puts no address into a mail that breaks it,
// and the game lets no such address leave its e-mail box, so an address the game accepts is
// never refused by the server for its form.
#pragma once

#include <string>

namespace common {

// `address` already trimmed: one "@" neither first nor last; no white space, control
// characters, '"', '<', '>', '\', ',' or ';'; at most 254 bytes.
bool address_acceptable(const std::string& address);

}  // namespace common
