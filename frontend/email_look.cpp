/*
 * Derives the look of the e-mail box afresh each frame from the message wording and the keyboard
 * focus, swapping the field's text for a caret line while it is focused.
 */
#include "frontend/email_look.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/object.h"
#include "state/exchange.h"

namespace frontend {

namespace {

constexpr engine::Color kError{198, 40, 40, 255};
constexpr engine::Color kInk{38, 50, 56, 255};
constexpr float kBlink = 0.53f;

}  // namespace

void EmailLook::Update() {
  time_ += frame_time();
  if (engine::Object* message = find("email_text"); message && message->text) {
    const std::string& t = message->text->text;
    // The message is recognised by its wording, compared with the current texts 39 and 38.
    const bool error = t == state::Exchange::text(39) || t == state::Exchange::text(38);
    message->text->color = error ? kError : kInk;
  }
  engine::Object* field = find("email_input");
  if (!field || !field->input_field) return;
  engine::Object* typed = field->child("Text");
  engine::Object* caret = field->child("Caret");
  // Built once, with the place and style of the typed text; later frames find it as a child.
  if (!caret && typed && typed->text) {
    auto c = std::make_unique<engine::Object>("Caret");
    c->size = typed->size;
    c->position = typed->position;
    c->text = *typed->text;
    caret = &field->add_child(std::move(c));
  }
  if (!caret || !caret->text) return;
  const bool focused = ctx().input && ctx().input->focused() == field && field->visible();
  caret->set_scale(focused ? 1.0f : 0.0f);
  if (typed) typed->set_scale(focused ? 0.0f : 1.0f);
  // The hint steps aside for the caret at the start of an empty field.
  if (engine::Object* hint = field->child("Placeholder"); hint && typed)
    hint->position.x = typed->position.x + (focused ? 24.0f : 0.0f);
  if (!focused) {
    // Restarting the clock makes the bar show as soon as focus returns.
    time_ = 0;
    return;
  }
  // A cycle lasts 1.06 s: at 0.6 s the bar is off, at 1.1 s the remainder 0.04 turns it on.
  const bool on = std::fmod(time_, 2 * kBlink) < kBlink;
  const std::string line = field->input_field->text + (on ? "|" : "");
  if (caret->text->text != line) caret->text->text = line;
}

}  // namespace frontend
