#include "play/game.h"

#include <algorithm>

#include "common/utf8.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "state/team.h"

namespace play {

using state::Exchange;

std::array<std::string, 26> Game::make_alphabet() {
  std::array<std::string, 26> a;
  for (int i = 0; i < 26; ++i)
    a[static_cast<std::size_t>(i)] = std::string(1, static_cast<char>('a' + i));
  return a;
}

int Game::level() const {
  return Exchange::current_level;
}

void Game::show(const std::string& name, float scale) {
  if (auto* o = find(name)) o->set_scale(scale);
}

void Game::hide(const std::string& name) {
  show(name, 0.0f);
}

void Game::set_text(const std::string& name, const std::string& text) {
  if (auto* o = find(name))
    if (auto* t = o->label()) t->text = text;
}

void Game::set_color(const std::string& name, engine::Color color) {
  auto* o = find(name);
  if (!o) return;
  if (o->text)
    o->text->color = color;
  else if (o->image)
    o->image->color = color;
  else if (auto* t = o->label())
    t->color = color;
}

void Game::set_sprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite) {
  if (auto* o = find(name)) {
    if (!o->image) o->image.emplace();
    o->image->sprite = std::move(sprite);
  }
}

void Game::on_click(const std::string& name, engine::Button::Handler handler) {
  auto* o = find(name);
  if (!o) return;
  if (!o->button) o->button.emplace();
  // Whatever a handler did, the next press meets the mode it left.
  o->button->AddListener([this, handler = std::move(handler)] {
    handler();
    refresh_mode();
  });
}

void Game::play(engine::AudioSource* source) {
  if (source && Exchange::audioOn) ctx().audio->play(*source);
}

void Game::click() {
  play(click_effect);
}

void Game::show_coins() {
  // From the solve on, the completion panel's coin counter counts the reward in, starting
  // from the balance without it; while the panel fades in over the level, the top bar stays
  // at that balance, so the number on screen never goes back. Once the panel covers the
  // level (and the top bar with it), the top bar holds the balance again.
  const engine::Object* view = find("level");
  const bool fading_in = completing_ && view && view->self_visible();
  set_text("total_coins", std::to_string(fading_in ? coins_before_reward_ : Exchange::coins));
}

void Game::restore_level_view() {
  show("back_levels", 0.2f);
  show("level");
  hide("loading");
  if (auto* o = find("background2")) o->scale = {1, 0.6f, 1};
}

void Game::Start() {
  declare_modals();
  scene().modals().set_refresh([this] { refresh_mode(); });
  state::AdsScript::scene = 1;
  engine::Object* camera = find("Main Camera");
  if (camera && camera->audio && !Exchange::audioOn) camera->audio->mute = true;
  auto source = [this](const char* name) -> engine::AudioSource* {
    auto* o = find(name);
    return o && o->audio ? &*o->audio : nullptr;
  };
  click_effect = source("click_effect");
  wrong_effect = source("wrong_answer_effect");
  correct_effect = source("correct_answer_effect");
  if (level() < 0 || level() >= state::kLevels) return;

  hide("background2");
  hide("level");
  show("loading");
  set_text("loading_text", Exchange::text(33));
  set_text("message_completed", Exchange::text(32));
  show_coins();

  const auto& row = state::Team::teams[static_cast<std::size_t>(level())];
  const auto& helps = Exchange::level_helps[static_cast<std::size_t>(level())];
  attach_help_handlers();
  if (helps[0] == 1) {
    std::string nation = row[state::kNation];
    for (char& c : nation) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (auto* img = find("help1") ? find("help1")->child("Image") : nullptr) {
      if (!img->image) img->image.emplace();
      img->image->sprite = ctx().resources->sprite("flags/" + nation);
    }
  }
  if (helps[1] <= 1)
    if (auto* img = find("help2") ? find("help2")->child("Image") : nullptr)
      if (img->image) img->image->color = {255, 255, 255, 80};

  team_counter = level();
  team = row[state::kShortName];
  team_chars.clear();
  for (char16_t c : common::utf8::to_utf16(team))
    if (c != u' ') team_chars.push_back(c);

  attach_video_handlers();
  set_text("no_video_message", Exchange::text(8));
  set_text("video_message", Exchange::text(28));

  if (auto* img = find("audio") ? find("audio")->child("Image") : nullptr) {
    if (!img->image) img->image.emplace();
    img->image->sprite =
        ctx().resources->sprite(Exchange::audioOn ? "texture/audio" : "texture/audio_off");
  }
  on_click("audio", [this] { toggle_audio(); });

  state::AdsScript::banner_mode = 0;
  start_routine(LoadLevel());
}

void Game::toggle_audio() {
  Exchange::audioOn = !Exchange::audioOn;
  engine::Object* camera = find("Main Camera");
  if (camera && camera->audio) camera->audio->mute = !Exchange::audioOn;
  if (auto* img = find("audio") ? find("audio")->child("Image") : nullptr) {
    if (!img->image) img->image.emplace();
    img->image->sprite =
        ctx().resources->sprite(Exchange::audioOn ? "texture/audio" : "texture/audio_off");
  }
  click();
}

void Game::Update() {
  refresh_mode();
  // Another device's progress was merged in: while the completion panel fades in, the top
  // bar's balance without the reward is the merged one.
  if (state::JsonHandler::merged) {
    state::JsonHandler::merged = false;
    if (coins_before_reward_ >= 0) coins_before_reward_ = std::max(0, Exchange::coins - kReward);
  }
  handle_physical_keys();
  handle_back_button();
  handle_finished_save();
  // Once no help's save is pending, the counter shows the balance as it now is (a reward
  // paid, a refund given, whatever the save's reply).
  if (level() >= 0 && level() < state::kLevels && savingAction != kCrestSave &&
      savingAction != kLetterSave && savingAction != kNationSave)
    show_coins();
  refresh_mode();
}

void Game::handle_back_button() {
  if (Exchange::button_clicked != "back_levels") return;
  const LevelMode m = mode();
  if ((m != LevelMode::Playing && m != LevelMode::Loading) || scene().modals().covered()) {
    Exchange::button_clicked = "";  // not offered now (it reached the mailbox before the mode)
    return;
  }
  state::AdsScript::banner_mode = 2;
  if (loading_level) {
    state::JsonHandler::stop = true;
    state::AdsScript::scene = 0;
    state::FadeManager::LoadScene("Levels");
  } else {
    hide("proceed_button");
    savingAction = kBackSave;
    request_id = state::JsonHandler::saveData(4);
  }
  click();
  Exchange::button_clicked = "";
}

void Game::handle_finished_save() {
  using state::JsonHandler;
  if (savingAction == kNoSave) return;
  // The extra-coins video's marker: its result is the next one, whichever save it belongs to.
  // The run's 11th save also gets number 10, which is harmless: the only saves the level does
  // not start itself are the videos', and it sets a marker of its own before each (while a help
  // is saved the video button is out of reach).
  if (request_id == kExtraVideo && JsonHandler::reqid != kExtraVideo)
    JsonHandler::reqid = kExtraVideo;
  if (request_id != JsonHandler::reqid) return;
  if (JsonHandler::request == 0) return;
  const bool ok = JsonHandler::request >= 1;
  const int action = savingAction;
  // Cleared before the reaction, so a reaction may start the next save itself.
  savingAction = kNoSave;
  request_id = -1;
  JsonHandler::request = 0;
  react(action, ok);
}

void Game::react(int action, bool ok) {
  switch (action) {
    case kBackSave:
      if (ok) {
        state::AdsScript::scene = 0;
        state::FadeManager::LoadScene("Levels");
      }
      break;
    case kCrestSave:
      if (ok) {
        show_coins();
        if (auto* logo = find("logo")) {
          if (!logo->image) logo->image.emplace();
          logo->image->sprite = tmp_texture;
          logo->image->color = {255, 255, 255, 255};
        }
        tmp_texture.reset();
      } else {
        tmp_texture.reset();
        auto& step = Exchange::level_helps[static_cast<std::size_t>(level())][1];
        ++step;
        if (step > 1)
          if (auto* img = find("help2") ? find("help2")->child("Image") : nullptr)
            if (img->image) img->image->color = {255, 255, 255, 255};
        Exchange::coins += _ncoins;
        _ncoins = 0;
      }
      break;
    case kSolvedSave: {
      engine::Object* lvl = find("level");
      const bool hidden = lvl && lvl->scale == engine::Vec3{0, 0, 0};
      if (hidden && close) {
        state::AdsScript::banner_mode = 2;
        state::AdsScript::scene = 0;
        state::FadeManager::LoadScene("Levels");
      }
      break;
    }
    case kLetterSave:
      letter_save_finished(ok);
      break;
    case kNationSave:
      if (ok) {
        show_coins();
        std::string nation = state::Team::teams[static_cast<std::size_t>(level())][state::kNation];
        for (char& c : nation) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (auto* img = find("help1") ? find("help1")->child("Image") : nullptr) {
          if (!img->image) img->image.emplace();
          img->image->sprite = ctx().resources->sprite("flags/" + nation);
        }
      } else {
        Exchange::coins += _ncoins;
        _ncoins = 0;
        Exchange::level_helps[static_cast<std::size_t>(level())][0] = 0;
      }
      break;
    case kExtraVideo: {
      engine::log("response received");
      if (ok) state::Achievements::checkAchievements = true;
      // Closed while the save was answered: the panel is gone and nothing else would leave.
      engine::Object* lvl = find("level");
      if (ok && close && lvl && lvl->scale == engine::Vec3{0, 0, 0}) {
        state::AdsScript::banner_mode = 2;
        state::AdsScript::scene = 0;
        state::FadeManager::LoadScene("Levels");
      }
      break;
    }
    default:  // -2, 7 and any other value: nothing to do
      break;
  }
}

void Game::OnDestroy() {
  for (auto& w : downloads_)
    if (auto r = w.lock()) r->cancel();
  downloads_.clear();
  // A better crest cut off on its way was never paid: its step comes back.
  if (state::JsonHandler::unsettled && level() >= 0 && level() < state::kLevels) {
    ++Exchange::level_helps[static_cast<std::size_t>(level())][1];
    state::JsonHandler::unsettled = false;
  }
}

}  // namespace play
