// The start-up scene's account flow: logs a known account in or registers the player's
// e-mail address with the account server (directly with the games service's proof, or with
// a typed address confirmed by an e-mailed validation code), then loads or creates the
// progress record on the data server and opens the main menu. It also owns the scene's
// progress display and the e-mail box.
//
// Requests (form fields "key" "user", "value", "data"; replies JSON with "error"):
//   0 login, 1 registration, 2 registration with validation, 3 validation; then the data
//   server's "load" or "create". Only one request is in flight at a time: each step starts
//   the next from its reply, and the e-mail box is hidden while a request runs.
// A refused stored account (error "5": the server no longer knows the id and token) is
// forgotten and the player signs in anew, through the games service's proof or the e-mail
// box; the settings stay. A refused address, a registration without the games service's
// proof, and a code the server voided (too many wrong tries, expired) reopen the e-mail box
// with the address given before, so the player can ask for a new code. Every other failure
// ends in the error display (slot 26, "Error! code: N" in the log), which leaves Exchange
// as it was and offers "retry_button" to run the flow again from the login (and, when the
// embedded server's database is damaged, "new_database_button" to set it aside for a new
// one: only on that press is anything moved). A reply that is not a
// JSON object, or that lacks a usable id and token where one is needed, is handled like a transport
// failure. Texts go into the "data" field unescaped, so a value holding the pair delimiter or "=>"
// is never sent. Reply log lines leave out the values of "token" and "proof"; no request's
// "data" is logged.
//
// The e-mail box and the error display are layers of the scene's modal stack, pushed as they
// open: input and the keyboard focus go to their own buttons, and the back key in the code
// step presses "email_change_address".
//
// Lifetime: one per start-up scene, registered as state::AccountFlow::Instance from Awake
// until the scene closes; a request still waiting then is abandoned. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/behaviour.h"
#include "engine/http.h"
#include "engine/modal_stack.h"
#include "engine/routine.h"
#include "persist/account_forms.h"
#include "state/account_flow.h"

namespace frontend {

class Account final : public engine::Behaviour, public state::AccountFlow {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void LoadDataFromServer() override;
  void RegisterUser();
  void RegisterUserWithValidationCode();
  void CodeValidation(const std::string& code);
  engine::Routine ZentaraRequest(engine::FormFields form, int request);
  engine::Routine NorvaneRequest(engine::FormFields form, int request);
  void UpdateProgress(int p0, int p1, int p2) override;
  // The error display: slot 26 (or what is wrong with the embedded server's database), and
  // "retry_button" (slot 31) to run the flow again; for a damaged database also
  // "new_database_button", which sets the file aside for a new one.
  void ShowError(int code);
  void TryAgain();
  void StartNewDatabase();
  // The account server's address rule (common/email_rule.h), and nothing that could add
  // pairs to a request.
  static bool IsValidEmail(const std::string& e);
  void OpenEmailBox() override;
  void SubmitEmail() override;
  // The code step's other buttons: a new registration request for the same address (the
  // server mails a new code), and the e-mail step again with the address to correct.
  void SendNewCode();
  void ChangeAddress();

  // The percentage the progress bar shows.
  int progress = 0;

 private:
  // A request's wait, for the "Connecting…" line that a long one gets.
  struct WaitNote {
    explicit WaitNote(double at) : started(at) {}
    double started;
    bool shown = false;
  };
  void note_waiting(WaitNote& note);
  void set_text(const char* name, const std::string& text);
  void show(const char* name, bool visible);
  std::string placeholder();
  void set_placeholder(const std::string& text);
  void clear_input();
  std::string typed();
  void play_click();
  void code_mode(int slot);
  // The e-mail box in e-mail mode again after a refusal, with message `slot`, the button
  // showing `button_slot` and the address given before in the input.
  void ask_address_again(int slot, int button_slot = 36);
  void set_button_text(int slot);
  // Shows or hides "email_new_code" and "email_change_address", labelled in the player's
  // language.
  void show_code_options(bool visible);
  // The stored account was refused: forget it (the settings stay) and sign in anew.
  void sign_in_again();
  // The flow from the login (or the e-mail box when no address is known), after the error
  // display.
  void sign_in_from_start();
  // Starts the data server's "load" or "create" (the error display when it cannot be sent).
  void request_record(const std::string& value, bool after_login);

  // Pushes a dialog's layer (on top again when it is pushed already).
  void push_layer(const engine::Modal& layer);

  engine::Modal email_layer_;  // the e-mail box: its input and buttons; back: change address
  engine::Modal error_layer_;  // the error display: its two buttons; no cancel
  std::shared_ptr<engine::HttpRequest> pending_;
  bool email_panel_grown_ = false;  // the e-mail box's panel holds the code step's buttons
};

}  // namespace frontend
