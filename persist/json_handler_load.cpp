// Copying a progress record received from the data server into the game state. A record
// is applied whole or not at all: every member must be well-formed first, because a half
// applied record from a damaged reply would be saved back over the player's progress.
#include <nlohmann/json.hpp>

#include "persist/json_handler.h"
#include "persist/progress_record.h"

namespace persist {

bool JsonHandler::loadData(const nlohmann::json& j) {
  const auto record = ProgressRecord::from_reply(j, ProgressRecord::from_exchange());
  if (!record) return false;
  record->to_exchange();
  return true;
}

}  // namespace persist
