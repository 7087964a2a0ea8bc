// The app-version check of the main menu, without the request: the form it posts and what
// a reply means. The menu (main_menu.h) sends the form and acts on the verdict.
//
// Comparison rule: the two dotted versions are padded with "0" components to the same
// length and compared position by position as decimal integers; the first position where
// they differ decides. So 1.10 is newer than 1.9 and 1.2.1 newer than 1.2, while a server
// that still announces 1.5 to an app at 2.0 (a release that reached the store before the
// server was told) asks for nothing: otherwise a mandatory flag on that stale answer would
// lock every up-to-date player out. Versions that are the same string, or equal after
// padding, need no update.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/http.h"

namespace frontend {

// "key" "check", "value" "version", "data" "platform=>android".
engine::FormFields version_check_form();

// True when the server's version is newer, false when it is not, nothing when a component
// compared before the decision is not a decimal integer.
std::optional<bool> server_version_is_newer(std::string_view server, std::string_view app);

struct VersionVerdict {
  enum class Kind {
    Unusable,  // not a successful, well-formed reply: the check is repeated next time
    UpToDate,  // no dialog; the check is done for this run
    Update,    // show the update dialog; the check is done for this run
  };
  Kind kind = Kind::Unusable;
  bool mandatory = false;  // for Update: the dialog cannot be dismissed
};

// Reads a reply body of the version check: a JSON object with "error" the string "0",
// "version" a string and, when the versions differ, "mandatory" ("1" = required).
VersionVerdict read_version_reply(const std::string& body, const std::string& app_version);

}  // namespace frontend
