/*
 * Runs the start-up screen as a chain of steps driven by shared Exchange fields and mailbox flags.
 * Awake loads the settings, and Start reads them to choose between asking for consent, signing in
 * at once and waiting for a language click. Start, the consent answer and a click handled in
 * Update can all reach Login, where a latch lets only the first call through. Update later picks
 * up the sign-in result and either opens the e-mail box or starts loading the player's data.
 */
#include "frontend/loading_data.h"

#include <functional>

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "state/account_flow.h"
#include "state/exchange.h"
#include "state/google_login_interface.h"
#include "state/language.h"
#include "state/settings_file.h"

namespace frontend {

using state::Exchange;

void LoadingData::Awake() {
  // The analytics check has been started by its own behaviour, created before this one.
  Exchange::achievements_id.assign(Exchange::google_achievements.begin(),
                                   Exchange::google_achievements.end());
  // Must come before Start, which branches on Exchange::npa and Exchange::lang.
  state::SettingsFile::LoadData();
  ctx().platform->set_frame_rate(60);
}

void LoadingData::Start() {
  if (engine::Object* o = find("click_effect"); o && o->audio) click_effect = &*o->audio;
  state::GoogleLogin::StartClientConfiguration();

  // Before the player has chosen, the device's language is the best guess at theirs: the
  // consent dialog speaks it and the language choice offers it first.
  std::string guess = Exchange::lang;
  // Two fallbacks in order: a saved code without a table gives way to the device's language, and a
  // device language without one gives way to "en". The consent branch dereferences the table found
  // for this guess, so "en" must always have one.
  if (!state::language_for(guess)) guess = engine::Platform::system_language();
  if (!state::language_for(guess)) guess = "en";
  mark_language(guess);

  // The value "2" means the question is still unanswered; Consent replaces it with "0" or "1".
  // Until then Update discards clicks and the sign-in below is held back.
  if (Exchange::npa == "2") {
    show_consent_texts(*state::language_for(guess));
    show("privacy_container", true);
    show("ads_en", false);
    show("privacy_en", true);
    auto attach = [this](const char* name, std::function<void()> action) {
      engine::Object* o = find(name);
      if (!o) return;
      if (!o->button) o->button.emplace();
      // Clearing first leaves exactly one handler on the button, so one press gives one answer.
      o->button->RemoveAllListeners();
      o->button->AddListener(std::move(action));
    };
    attach("policy_accept_en", [this] {
      play_click();
      show("privacy_en", false);
      show("ads_en", true);
    });
    attach("allow_en", [this] { Consent("0"); });
    attach("not_allow_en", [this] { Consent("1"); });
  } else {
    show("privacy_container", false);
  }

  // A saved language skips the choice, unless the settings screen came here to change it. With the
  // consent still open only the text table is set, and Consent signs in later.
  if (!Exchange::lang.empty() && !changeLanguage) {
    if (const state::TextTable* table = state::language_for(Exchange::lang))
      Exchange::language = table;
    if (Exchange::npa != "2") Login();
  }
  // Used up once per opening; left set, it would hold back the sign-in the next time the scene
  // opens.
  changeLanguage = false;

  if (engine::Object* button = find("email_button")) {
    if (!button->button) button->button.emplace();
    button->button->RemoveAllListeners();
    button->button->AddListener([] {
      if (state::AccountFlow::Instance) state::AccountFlow::Instance->SubmitEmail();
    });
  }
}

void LoadingData::Consent(const std::string& npa) {
  play_click();
  show("ads_en", false);
  // The answer is stored before SaveData so that the file receives it. With a saved language the
  // sign-in follows at once; with none the flags stay up and the next click starts it.
  Exchange::npa = npa;
  state::SettingsFile::SaveData();
  show("privacy_container", false);
  if (!Exchange::lang.empty() && !changeLanguage) Login();
}

void LoadingData::Update() {
  if (authentication) {
    // Cleared before acting, so that one sign-in result is handled in one frame only.
    authentication = false;
    if (Exchange::email.empty()) {
      if (requireEmail) {
        requireEmail = false;
        if (state::AccountFlow::Instance) state::AccountFlow::Instance->OpenEmailBox();
      }
    } else {
      engine::log("load data");
      if (state::AccountFlow::Instance) {
        state::AccountFlow::Instance->UpdateProgress(0, 0, 5);
        state::AccountFlow::Instance->LoadDataFromServer();
      }
    }
  }

  if (Exchange::button_clicked.empty()) return;
  play_click();
  // No click counts before the consent is given.
  if (Exchange::npa == "2") {
    Exchange::button_clicked.clear();
    return;
  }
  const std::string clicked = Exchange::button_clicked;
  if (const state::TextTable* table = state::language_for(clicked)) {
    engine::log(state::language_log_line(clicked));
    // Language and table are switched before Login, whose message is read through Exchange::text.
    Exchange::lang = clicked;
    Exchange::language = table;
    state::SettingsFile::SaveData();
  }
  Login();
  Exchange::button_clicked.clear();
}

void LoadingData::Login() {
  // Set on the first call and not reset in this class, so a click that arrives while the sign-in
  // runs changes nothing here.
  if (login_started_) return;
  login_started_ = true;
  engine::log("Login");
  show("languages", false);
  show("loading_data", true);
  if (state::AccountFlow::Instance) state::AccountFlow::Instance->UpdateProgress(0, 0, 0);
  if (engine::Object* message = find("text_message"))
    if (engine::Text* t = message->label()) t->text = Exchange::text(20);
  state::GoogleLogin::Authenticate();
}

// The table is passed in because the player may not have chosen a language yet. Each text goes to
// the object's "text" child, or to its own label when it has no such child.
void LoadingData::show_consent_texts(const state::TextTable& table) {
  const auto put = [&](const char* name, int slot) {
    engine::Object* o = find(name);
    if (!o) return;
    engine::Object* t = o->child("text");
    if (engine::Text* label = t ? t->label() : o->label())
      label->text = table[static_cast<std::size_t>(slot)];
  };
  put("privacy_title", 19);
  put("privacy_body", state::kTextPrivacyBody);
  put("policy_accept_en", state::kTextPrivacyAccept);
  put("ads_title", state::kTextAdsTitle);
  put("ads_body", state::kTextAdsBody);
  put("allow_en", state::kTextAdsAllow);
  put("not_allow_en", state::kTextAdsNotAllow);
}

void LoadingData::mark_language(const std::string& code) {
  engine::Object* marker = find("language_marker");
  // The language code doubles as the flag object's name. A flag at y 100 puts the marker at y 55.
  engine::Object* flag = find(code);
  if (!marker || !flag) return;
  // The marker stands behind the flag and its caption.
  marker->position.x = flag->position.x;
  marker->position.y = flag->position.y - 45.0f;
  marker->set_scale(1.0f);
}

void LoadingData::play_click() {
  if (click_effect && Exchange::audioOn) ctx().audio->play(*click_effect);
}

void LoadingData::show(const char* name, bool visible) {
  if (engine::Object* o = find(name)) o->set_scale(visible ? 1.0f : 0.0f);
}

}  // namespace frontend
