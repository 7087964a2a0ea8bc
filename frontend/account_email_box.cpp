// The account flow's display: the progress bar with its percentage label, the status line
// and the e-mail box with its submit action.
#include <algorithm>

#include "common/data_form.h"
#include "common/email_rule.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "frontend/account.h"
#include "state/exchange.h"

namespace frontend {

using persist::trimmed;

using state::Exchange;

namespace {

std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool Account::IsValidEmail(const std::string& e) {
  // The account server's own rule: an address it would refuse must not leave the box.
  return common::address_acceptable(e) && common::pair_safe(e);
}

void Account::set_text(const char* name, const std::string& text) {
  if (engine::Object* o = find(name))
    if (engine::Text* t = o->label()) t->text = text;
}

void Account::show(const char* name, bool visible) {
  if (engine::Object* o = find(name)) o->set_scale(visible ? 1.0f : 0.0f);
}

void Account::UpdateProgress(int p0, int p1, int p2) {
  progress = p0 + p1 + p2;
  engine::Object* label = find("percentage_text");
  if (label) {
    if (engine::Text* t = label->label()) t->text = std::to_string(progress) + "%";
    label->position = {static_cast<float>(progress) * 1000.0f / 100.0f - 509.0f, -190.0f, 0.0f};
  }
  engine::Object* bar = find("progress_bar");
  if (!bar || !bar->slider) return;
  bar->slider->value = static_cast<float>(progress);
  // The engine draws no sliders: the bar's "fill" child grows from the left edge.
  if (engine::Object* fill = bar->child("fill")) {
    const float span = bar->slider->max - bar->slider->min;
    const float share =
        span > 0 ? std::clamp((bar->slider->value - bar->slider->min) / span, 0.0f, 1.0f) : 0.0f;
    fill->size.x = bar->size.x * share;
    fill->position.x = -bar->size.x / 2 + fill->size.x / 2;
    fill->set_scale(share > 0 ? 1.0f : 0.0f);
  }
}

std::string Account::placeholder() {
  engine::Object* input = find("email_input");
  engine::Object* ph = input ? input->child("Placeholder") : nullptr;
  return ph && ph->text ? ph->text->text : std::string();
}

void Account::set_placeholder(const std::string& text) {
  engine::Object* input = find("email_input");
  if (engine::Object* ph = input ? input->child("Placeholder") : nullptr; ph && ph->text)
    ph->text->text = text;
}

std::string Account::typed() {
  engine::Object* input = find("email_input");
  return input && input->input_field ? input->input_field->text : std::string();
}

void Account::clear_input() {
  engine::Object* input = find("email_input");
  if (!input) return;
  // The box takes the keyboard at once, so the player need not click into it first.
  if (ctx().input) ctx().input->focus(input);
  if (input->input_field) input->input_field->text.clear();
  if (engine::Object* t = input->child("Text"); t && t->text) t->text->text.clear();
  if (engine::Object* ph = input->child("Placeholder")) ph->set_scale(1.0f);
}

void Account::play_click() {
  engine::Object* o = find("click_effect");
  if (o && o->audio && Exchange::audioOn) ctx().audio->play(*o->audio);
}

void Account::code_mode(int slot) {
  set_text("email_text", Exchange::text(slot));
  clear_input();
  show("loading_data", false);
  show("email_box", true);
  push_layer(email_layer_);
}

void Account::OpenEmailBox() {
  set_text("email_text", Exchange::text(35));
  set_placeholder("Email");
  clear_input();
  set_button_text(36);
  show_code_options(false);
  show("loading_data", false);
  show("email_box", true);
  push_layer(email_layer_);
}

void Account::ask_address_again(int slot, int button_slot) {
  OpenEmailBox();
  set_text("email_text", Exchange::text(slot));
  set_button_text(button_slot);
  // The address the player gave before, ready to be sent again or corrected.
  engine::Object* input = find("email_input");
  if (!input || !input->input_field || Exchange::email.empty()) return;
  input->input_field->text = Exchange::email;
  if (engine::Object* t = input->child("Text"); t && t->text) t->text->text = Exchange::email;
  if (engine::Object* ph = input->child("Placeholder")) ph->set_scale(0.0f);
}

void Account::show_code_options(bool visible) {
  // The two buttons sit under "Submit", where the e-mail step's panel ends: for the code
  // step the panel grows downwards to hold them, its top and its contents staying put.
  if (engine::Object* panel = find("email_panel"); panel && visible != email_panel_grown_) {
    constexpr float kGrowth = 220;
    const float step = visible ? kGrowth : -kGrowth;
    panel->size.y += step;
    panel->position.y -= step / 2;
    for (const auto& child : panel->children()) child->position.y += step / 2;
    email_panel_grown_ = visible;
  }
  const auto put = [this, visible](const char* name, int slot) {
    engine::Object* o = find(name);
    if (!o) return;
    if (engine::Object* t = o->child("Text"); t && t->text) t->text->text = Exchange::text(slot);
    o->set_scale(visible ? 1.0f : 0.0f);
  };
  put("email_new_code", state::kTextSendNewCode);
  put("email_change_address", state::kTextChangeAddress);
}

void Account::SendNewCode() {
  if (pending_ || placeholder() != "Code") return;
  play_click();
  engine::log("a new code for the same address");
  clear_input();
  // The same registration request as the first time: the server mails a new code.
  RegisterUserWithValidationCode();
}

void Account::ChangeAddress() {
  if (pending_ || placeholder() != "Code") return;
  play_click();
  ask_address_again(35);
}

void Account::set_button_text(int slot) {
  if (engine::Object* button = find("email_button"))
    if (engine::Object* t = button->child("Text"); t && t->text)
      t->text->text = Exchange::text(slot);
}

void Account::SubmitEmail() {
  play_click();
  const std::string text = trimmed(typed());
  // The placeholder is the box's only record of its mode; it turns to "Code" only when the
  // reply to the registration arrives, so one submit never runs both steps.
  if (placeholder() == "Email") {
    clear_input();
    if (text.empty() || !IsValidEmail(text)) {
      set_text("email_text", Exchange::text(39));
    } else {
      Exchange::email = lower_ascii(text);
      RegisterUserWithValidationCode();
    }
  }
  if (placeholder() == "Code") {
    clear_input();
    if (!text.empty()) CodeValidation(text);
  }
}

}  // namespace frontend
