// The account flow's steps and its two request routines.
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "common/data_form.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/modal_stack.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "frontend/account.h"
#include "persist/file_management.h"
#include "persist/json_handler.h"
#include "persist/progress_record.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/google_login_interface.h"
#include "state/local_server.h"
#include "state/mailboxes.h"

namespace frontend {

// The forms, the replies' handling and the kept progress belong to the persistence layer.
using persist::code_validation_form;
using persist::data_form;
using persist::FileManagement;
using persist::JsonHandler;
using persist::loggable_reply;
using persist::login_form;
using persist::ProgressRecord;
using persist::registration_form;
using persist::save_form;
using persist::validation_registration_form;

using nlohmann::json;
using state::Exchange;

namespace {

// The reply's "error" when it is a string; nullopt matches none of the values acted on.
std::optional<std::string> error_of(const json& reply) {
  const auto it = reply.find("error");
  if (it == reply.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

struct Credentials {
  int id = 0;
  std::string token;
};

// "id" (a number or a numeric string, above 0) and "token" (a text fit to be sent back).
std::optional<Credentials> credentials_of(const json& reply) {
  const auto id = reply.find("id");
  const auto token = reply.find("token");
  if (id == reply.end() || token == reply.end() || !token->is_string()) return std::nullopt;
  Credentials c;
  c.token = token->get<std::string>();
  if (c.token.empty() || !common::pair_safe(c.token)) return std::nullopt;
  if (id->is_number_integer()) {
    const auto v = id->get<std::int64_t>();
    if (id->is_number_unsigned() && id->get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
      return std::nullopt;
    if (v <= 0 || v > INT_MAX) return std::nullopt;
    c.id = static_cast<int>(v);
  } else if (id->is_string()) {
    const std::string& s = id->get_ref<const std::string&>();
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, c.id);
    if (s.empty() || ec != std::errc() || p != end || c.id <= 0) return std::nullopt;
  } else {
    return std::nullopt;
  }
  return c;
}

// Takes the account a reply hands out into the game state and the settings file. False
// (with `missing` logged) when the reply has none fit to use.
bool adopt_credentials(const json& reply, const char* missing) {
  const auto c = credentials_of(reply);
  if (!c) {
    engine::log(missing);
    return false;
  }
  Exchange::token = c->token;
  Exchange::id = c->id;
  FileManagement::SaveData();
  return true;
}

// What is wrong with the in-process server's database, "" when nothing is known.
std::string local_database_fault() {
  return state::LocalServer::Instance ? state::LocalServer::Instance->database_fault() : "";
}

bool local_database_damaged() {
  return state::LocalServer::Instance && state::LocalServer::Instance->database_damaged();
}

std::string index_url(const std::string& base) {
  return base + "/tessaro/index.php";
}

}  // namespace

void Account::Awake() {
  state::AccountFlow::Instance = this;
  if (engine::Object* retry = find("retry_button")) {
    if (!retry->button) retry->button.emplace();
    retry->button->RemoveAllListeners();
    retry->button->AddListener([this] { TryAgain(); });
  }
  // The code step's ways out: a new code for the same address, or back to the address.
  const auto attach = [this](const char* name, std::function<void()> action) {
    engine::Object* o = find(name);
    if (!o) return;
    if (!o->button) o->button.emplace();
    o->button->RemoveAllListeners();
    o->button->AddListener(std::move(action));
  };
  attach("email_new_code", [this] { SendNewCode(); });
  attach("email_change_address", [this] { ChangeAddress(); });
  attach("new_database_button", [this] { StartNewDatabase(); });
  // Its two dialogs as layers of the modal stack, pushed when they open. The e-mail box's
  // back key goes back to the address in the code step (its only cancel, shown there only);
  // the error display has no cancel: the back key does nothing there.
  email_layer_ = {.name = "e-mail box",
                  .root = find("email_box"),
                  .buttons = std::set<std::string>{"email_input", "email_button", "email_new_code",
                                                   "email_change_address"},
                  .cancel = {"email_change_address"}};
  error_layer_ = {.name = "error display",
                  .root = find("loading_data"),
                  .buttons = std::set<std::string>{"retry_button", "new_database_button"}};
  // The record is about to be loaded anew: what was left undelivered is in the kept file.
  JsonHandler::record_loaded(std::nullopt);
}

void Account::OnDestroy() {
  if (state::AccountFlow::Instance == this) state::AccountFlow::Instance = nullptr;
  stop_all_routines();
  if (pending_) pending_->cancel();
  pending_.reset();
}

void Account::Update() {
  if (!ctx().input) return;
  engine::Object* box = find("email_box");
  if (!box || !box->visible()) return;
  // The physical keyboard's Enter submits the open e-mail box. (The back key is the modal
  // stack's: in the code step it presses "email_change_address".)
  if (ctx().input->key_down("enter")) SubmitEmail();
}

void Account::LoadDataFromServer() {
  engine::log("LoadDataFromServer");
  if (!local_database_fault().empty()) {
    ShowError(0);
    return;
  }
  if (Exchange::id <= 0 || Exchange::token.empty()) {
    RegisterUser();
    return;
  }
  set_text("text_message", Exchange::text(21));
  auto form = login_form();
  if (!form) {
    engine::log("login not sent: the stored token cannot be sent");
    ShowError(1);
    return;
  }
  start_routine(ZentaraRequest(std::move(*form), 0));
}

void Account::RegisterUser() {
  engine::log("RegisterUser");
  set_text("text_message", Exchange::text(22));
  auto form = registration_form(state::GoogleLogin::GamesProof(Exchange::email));
  if (!form) {
    engine::log("registration not sent: the e-mail address or language cannot be sent");
    ShowError(2);
    return;
  }
  start_routine(ZentaraRequest(std::move(*form), 1));
}

void Account::RegisterUserWithValidationCode() {
  engine::log("RegisterUserWithValidationCode");
  set_text("text_message", Exchange::text(22));
  auto form = validation_registration_form();
  show("loading_data", true);
  show("email_box", false);
  if (!form) {
    engine::log("registration not sent: the e-mail address or language cannot be sent");
    ShowError(3);
    return;
  }
  start_routine(ZentaraRequest(std::move(*form), 2));
}

void Account::CodeValidation(const std::string& code) {
  engine::log("CodeValidation");
  auto form = code_validation_form(code);
  if (!form) {
    // A code that would add pairs to the request is as good as a wrong one.
    engine::log("validation not sent: the code cannot be sent");
    code_mode(38);
    return;
  }
  set_text("text_message", Exchange::text(40));
  show("loading_data", true);
  show("email_box", false);
  start_routine(ZentaraRequest(std::move(*form), 3));
}

void Account::request_record(const std::string& value, bool after_login) {
  auto form = data_form(value, after_login);
  if (!form) {
    ShowError(0);
    return;
  }
  start_routine(NorvaneRequest(std::move(*form), value == "create" ? 1 : 0));
}

engine::Routine Account::ZentaraRequest(engine::FormFields form, int request) {
  auto post =
      ctx().http->post_form(index_url(state::Config::current().account_url), std::move(form));
  pending_ = post;
  const double share = (request == 0 || request == 1) ? 0.25 : 0.13;
  WaitNote note(ctx().time.time);
  while (!post->done()) {
    UpdateProgress(0, static_cast<int>(std::trunc(post->progress() * 100.0 * share)), 5);
    note_waiting(note);
    co_await engine::next_frame();
  }
  pending_.reset();
  UpdateProgress(0, request == 2 ? 13 : 26, 4);

  if (!post->error().empty()) {
    engine::log(post->error());
    ShowError(0);
    co_return;
  }
  engine::log(loggable_reply(post->body()));
  const json reply = json::parse(post->body(), nullptr, false);
  if (!reply.is_object()) {
    engine::log("the account server's reply is not a JSON object");
    ShowError(0);
    co_return;
  }
  const auto error = error_of(reply);

  switch (request) {
    case 0:
      if (error == "0")
        request_record("load", true);
      else if (error == "5")
        sign_in_again();
      else
        ShowError(1);
      break;
    case 1:
      if (error == "0" || error == "2") {
        // Stored only from a reply that hands out an account: a refusal carries none, and
        // must not wipe what the player has.
        if (!adopt_credentials(reply, "the registration reply has no usable id and token")) {
          ShowError(0);
          break;
        }
        request_record(error == "0" ? "create" : "load", false);
      } else if (error == "6") {
        // No proof from the games service: the address is confirmed by a mailed code.
        engine::log("registration needs the games service's proof: asking for the address");
        ask_address_again(35);
      } else {
        ShowError(2);
      }
      break;
    case 2:
      if (error == "3") {
        set_text("email_text", Exchange::text(37));
        set_placeholder("Code");
        set_button_text(36);
        show_code_options(true);
        show("loading_data", false);
        show("email_box", true);
        push_layer(email_layer_);
      } else if (error == "4") {
        // The server refused the address itself: the player may type another.
        engine::log("the account server refused the address");
        ask_address_again(39);
      } else {
        engine::log("Error! code: 3");
        ask_address_again(26, 31);
      }
      break;
    case 3:
      if (error == "0" || error == "2") {
        if (!adopt_credentials(reply, "the validation reply has no usable id and token")) {
          ShowError(0);
          break;
        }
        request_record("load", false);
      } else if (error == "1") {
        code_mode(38);
      } else {
        // The code is void (too many wrong tries, expired): "Try again" with the address
        // asks for a new one.
        engine::log("Error! code: 4");
        ask_address_again(38, 31);
      }
      break;
    default:
      ShowError(0);
  }
}

engine::Routine Account::NorvaneRequest(engine::FormFields form, int request) {
  (void)request;  // "load" and "create" are handled alike
  auto post = ctx().http->post_form(index_url(state::Config::current().data_url), std::move(form));
  pending_ = post;
  WaitNote note(ctx().time.time);
  while (!post->done()) {
    UpdateProgress(25, static_cast<int>(std::trunc(post->progress() * 100.0 * 0.7)), 5);
    note_waiting(note);
    co_await engine::next_frame();
  }
  pending_.reset();
  UpdateProgress(25, 70, 5);

  if (!post->error().empty()) {
    engine::log(post->error());
    ShowError(0);
    co_return;
  }
  engine::log(loggable_reply(post->body()));
  const json reply = json::parse(post->body(), nullptr, false);
  // A record that is not applied whole must not open the menu: the first save there would
  // write the defaults over the player's progress on the server.
  const auto loaded = reply.is_object()
                          ? ProgressRecord::from_reply(reply, ProgressRecord::from_exchange())
                          : std::nullopt;
  if (!loaded) {
    ShowError(0);
    co_return;
  }
  // Progress an earlier run could not deliver is merged with the server's record and sent
  // before the menu opens; the data sync goes on trying if this send fails too.
  if (!JsonHandler::adopt_loaded(*loaded, JsonHandler::revision_in(reply))) {
    state::FadeManager::LoadScene("MainMenu");
    co_return;
  }
  const ProgressRecord merged = ProgressRecord::from_exchange();
  set_text("text_message", Exchange::text(13));
  auto save = ctx().http->post_form(index_url(state::Config::current().data_url), save_form());
  pending_ = save;
  while (!save->done()) co_await engine::next_frame();
  pending_.reset();
  if (save->error().empty() &&
      JsonHandler::save_answered(json::parse(save->body(), nullptr, false), merged)) {
    engine::log("kept progress delivered");
  } else {
    engine::log("kept progress not delivered yet: " +
                (save->error().empty() ? std::string("refused") : save->error()));
  }
  state::FadeManager::LoadScene("MainMenu");
}

void Account::note_waiting(WaitNote& note) {
  // An unreachable server may take the transport many seconds to give up on: past a short
  // wait the player is told that the game is still trying to reach it.
  constexpr double kQuietSeconds = 2.0;
  if (note.shown || ctx().time.time - note.started < kQuietSeconds) return;
  note.shown = true;
  engine::Object* message = find("text_message");
  engine::Text* t = message ? message->label() : nullptr;
  if (!t) return;
  const std::string& connecting = Exchange::text(state::kTextConnecting);
  t->text = t->text.empty() ? connecting : t->text + "\n" + connecting;
}

void Account::sign_in_again() {
  engine::log("the stored account was refused: signing in again");
  Exchange::id = 0;
  Exchange::token.clear();
  FileManagement::SaveData();
  if (Exchange::email.empty())
    OpenEmailBox();
  else
    RegisterUser();
}

void Account::ShowError(int code) {
  engine::log("Error! code: " + std::to_string(code));
  // A database that cannot be opened is no passing fault: the player is told what and where.
  const std::string fault = local_database_fault();
  set_text("text_message", fault.empty() ? Exchange::text(26) : fault);
  // The player can try again (the server may be back) instead of restarting the game.
  if (engine::Object* retry = find("retry_button")) {
    if (engine::Object* t = retry->child("Text"); t && t->text) t->text->text = Exchange::text(31);
    retry->set_scale(1.0f);
  }
  // A damaged database can be set aside for a new one, but only on the player's word.
  engine::Object* anew = find("new_database_button");
  if (anew) {
    if (engine::Object* t = anew->child("Text"); t && t->text)
      t->text->text = Exchange::text(state::kTextNewDatabase);
    anew->set_scale(local_database_damaged() ? 1.0f : 0.0f);
  }
  push_layer(error_layer_);
}

void Account::TryAgain() {
  if (pending_) return;  // a request is already under way
  play_click();
  show("retry_button", false);
  show("new_database_button", false);
  engine::log("trying again");
  scene().modals().pop(error_layer_.name);
  UpdateProgress(0, 0, 5);
  // The in-process server opens its database again first; it may have been mended meanwhile.
  if (!local_database_fault().empty() && !state::LocalServer::Instance->retry()) {
    ShowError(0);
    return;
  }
  sign_in_from_start();
}

void Account::StartNewDatabase() {
  if (pending_ || !local_database_damaged()) return;
  play_click();
  show("retry_button", false);
  show("new_database_button", false);
  engine::log("starting a new database");
  scene().modals().pop(error_layer_.name);
  UpdateProgress(0, 0, 5);
  if (!state::LocalServer::Instance->start_anew()) {
    ShowError(0);
    return;
  }
  sign_in_from_start();
}

void Account::push_layer(const engine::Modal& layer) {
  // A layer without its root would cover the whole scene for good.
  if (layer.root) scene().modals().push(layer);
}

void Account::sign_in_from_start() {
  if (Exchange::email.empty())
    OpenEmailBox();
  else
    LoadDataFromServer();
}

}  // namespace frontend
