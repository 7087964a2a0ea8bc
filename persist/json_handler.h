// The data sync of a scene: sends the whole progress record to the data server whenever a
// screen has asked for a save (state::JsonHandler::saveData), shows what the action code
// asks for while it waits and when the reply arrives, and stores the result in the save
// mailbox. loadData copies a record received from the server into the game state.
//
// Lifetime: one object per scene that saves; its save routine ends with the scene (its
// reply is then never read). At most one save runs: a newer request abandons the waiting
// one. An abandoned request is not cut off, though: the server may already be applying
// it, so the next save goes out only once it has finished, and the server always applies
// the saves in the order they were made (the newest record last). The objects it shows
// and hides are found by name in its own scene; absent ones are skipped, so the same
// behaviour serves every scene. Main thread only.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/behaviour.h"
#include "engine/http.h"
#include "engine/routine.h"
#include "state/mailboxes.h"

namespace persist {

// The save request: "key" "user-data", "value" "edit" and "data" the nine pairs of the
// record, in that order, joined by Exchange::delimiter.
engine::FormFields save_form();
// The "data" of the save request alone.
std::string save_data();

// True for a reply that is a JSON object whose "error" is the string "0".
bool reply_ok(const nlohmann::json& reply);

class JsonHandler : public engine::Behaviour, public state::JsonHandler {
 public:
  void Update() override;
  void OnDestroy() override;

  // Applies a load reply to Exchange when its "error" is "0" and every member is
  // well-formed (see json_handler_load.cpp); otherwise changes nothing. True when applied.
  static bool loadData(const nlohmann::json& json);

  engine::Routine saveDataToServer();

 private:
  // The display table of the action codes (json_handler_display.cpp).
  void show_waiting(int code);
  void show_arrival(int code);
  void show_success(int code);
  void show_failure(int code);
  void failure_panel(int code);
  void continue_pressed(int code);

  // The save request last put on the wire by any scene's data sync, until its transport
  // lets go of it.
  static inline std::weak_ptr<engine::HttpRequest> on_wire_;
};

}  // namespace persist
