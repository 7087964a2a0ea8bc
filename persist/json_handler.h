// The data sync of a scene: sends the whole progress record to the data server whenever a
// screen has asked for a save (state::JsonHandler::saveData), shows what the action code
// asks for while it waits and when the reply arrives, and stores the result in the save
// mailbox. loadData copies a record received from the server into the game state.
//
// A change the server has not acknowledged is not dropped: until a save of the record in
// Exchange is answered "0", the data sync of whatever scene is open sends the record again
// on its own, quietly (no display, no result in the mailbox), backing off from 1 to 60
// seconds of game time between tries; from the first failed try, and when a scene closes
// with the record still unacknowledged, the record is kept in the data directory
// (persist/pending_record.h) for the next start. A failed try whose record cannot be kept
// either (a full disk) is the one failure the player is told of even where the action code
// shows nothing: the scene shows the saving error once, and the tries go on.
//
// Lifetime: one object per scene that saves; its save routine ends with the scene (its
// reply is then never read). At most one save runs: a newer request abandons the waiting
// one. An abandoned request is not cut off, though: the server may already be applying
// it, so the next save goes out only once it has finished, and the server always applies
// the saves in the order they were made (the newest record last). Nor does a save go out
// while a purchase is half done (state::JsonHandler::unsettled). The objects it
// shows and hides are found by name in its own scene; absent ones are skipped, so the same
// behaviour serves every scene. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/behaviour.h"
#include "engine/http.h"
#include "engine/routine.h"
#include "persist/progress_record.h"
#include "state/mailboxes.h"

namespace persist {

// The save request: "key" "user-data", "value" "edit" and "data" the nine pairs of the
// record, in that order, joined by Exchange::delimiter; then, once the run knows the
// revision of the server's record that Exchange grew from, "base" (JsonHandler::base_pairs).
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

  // The run-wide delivery state (json_handler_retry.cpp). The start-up flow has loaded
  // `server` from the data server (nullopt: is about to load it), at `revision` when the
  // server numbers its records: nothing is waiting for delivery but what the kept file holds.
  static void record_loaded(const std::optional<ProgressRecord>& server,
                            std::optional<std::int64_t> revision = std::nullopt);
  // The "revision" of a load or save reply, when it has one (a number >= 0).
  static std::optional<std::int64_t> revision_in(const nlohmann::json& reply);
  // What a save says it grew from: the revision of the record the server last acknowledged
  // or sent, that record's coins, total and videos, and this run's device name, as pairs
  // joined by Exchange::delimiter; "" while the revision is unknown (then the server takes
  // the save whole, as it always did). The server merges a save whose revision is not its
  // newest with its record.
  static std::string base_pairs();
  // The reply to a save of `sent`: false unless it is "0". A reply that carries a record
  // (the server merged the save with another device's progress) puts that record into
  // Exchange, with whatever changed since `sent` laid over it, and raises the merged
  // mailbox; `*adopted` says so.
  static bool save_answered(const nlohmann::json& reply, const ProgressRecord& sent,
                            bool* adopted = nullptr);
  // The record in Exchange is not on the server yet: kept in the data directory and sent
  // again by the next data sync.
  static void keep_until_acknowledged();
  // The server holds `stored` (what a save sent, or its merge) and answered "0".
  static void acknowledged(const ProgressRecord& stored);
  static bool unacknowledged() { return unacknowledged_; }
  // Puts `loaded`, just loaded from the server, into Exchange, merged with what an earlier
  // run kept (common/record_merge.h). True when the merge still has to reach the server: it
  // is then kept as unacknowledged (the caller may send it at once; the data sync would).
  static bool adopt_loaded(const ProgressRecord& loaded,
                           std::optional<std::int64_t> revision = std::nullopt);

  // Until a record is loaded from the server (adopt_loaded), nothing is sent or kept: every
  // save is answered as failed at once. For a run whose progress is not the player's stored
  // record (a scene opened directly whose record could not be loaded), which must never be
  // written over it.
  static void hold_saves();
  static bool saves_held() { return saves_held_; }
  // A new run's state (state::reset_exchange): no revision known, a new device name.
  static void forget_revision();

 private:
  // A quiet save of the record in Exchange, sent again after a failure.
  engine::Routine resend();
  static void attempt_failed(double now);
  // Keeps the record in Exchange in the data directory; false when it could not be written.
  static bool keep();
  // A failed try that could not be kept either: tells the player, once until the record is
  // delivered or kept. `shown` says the action code's failure display already told them.
  void lost_attempt(bool shown);
  // The saving error in the scene's "loading" panel with a "Continue" that closes it; false
  // where the scene has no such panel or is showing it for something else.
  bool saving_error_notice();
  // Counts this object's live save routines (a routine's frame holds one).
  struct Live {
    explicit Live(int& n) : n_(n) { ++n_; }
    ~Live() { --n_; }
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    int& n_;
  };
  int live_ = 0;

  // The display table of the action codes (json_handler_display.cpp).
  void show_waiting(int code);
  void show_arrival(int code);
  void show_success(int code);
  void show_failure(int code);
  // The failure display of `code` shows the saving error.
  static bool failure_shows_error(int code);
  void failure_panel(int code);
  void continue_pressed(int code);

  // The save request last put on the wire by any scene's data sync, until its transport
  // lets go of it.
  static inline std::weak_ptr<engine::HttpRequest> on_wire_;

  // A change was requested that no "0" has answered yet.
  static inline bool unacknowledged_ = false;
  static inline bool saves_held_ = false;
  // The player has been told that the record is neither on the server nor kept.
  static inline bool told_ = false;
  // The record the server last acknowledged or sent us, and the one the kept file holds.
  static inline std::optional<ProgressRecord> on_server_;
  // The server's revision of on_server_, when it told us.
  static inline std::optional<std::int64_t> revision_;
  // This run's name towards the server, made up when first needed (device_name()).
  static inline std::string device_;
  static const std::string& device_name();
  static inline std::optional<ProgressRecord> in_file_;
  // Game time of the next quiet try, and the wait before the one after it.
  static inline double retry_at_ = 0;
  static inline double backoff_ = 0;
};

}  // namespace persist
