#include "play/level_look.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/scene.h"
#include "play/game.h"
#include "play/shop_words.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace play {

using state::Exchange;

namespace {

constexpr float kCountUpSeconds = 0.9f;
constexpr float kConfettiSeconds = 2.2f;
constexpr int kConfetti = 36;
constexpr engine::Color kUsedHelp{207, 216, 220, 255};

void set_image_color(engine::Object* o, engine::Color c) {
  if (o && o->image) o->image->color = c;
}

void set_text_color(engine::Object* o, engine::Color c) {
  if (o && o->text) o->text->color = c;
}

void set_text(engine::Object* o, const std::string& s) {
  if (o && o->text && o->text->text != s) o->text->text = s;
}

void show(engine::Object* o, bool shown, float scale = 1) {
  if (o) o->set_scale(shown ? scale : 0);
}

bool is_letter(const std::string& s) {
  return s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// The saved form of the boxes, entry by entry: what the box shows and what it falls back to.
std::vector<std::pair<std::string, std::string>> entries(const std::string& saved) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t pos = 0;
  while (!saved.empty() && pos <= saved.size()) {
    std::size_t end = saved.find("!!", pos);
    if (end == std::string::npos) end = saved.size();
    const std::string entry = saved.substr(pos, end - pos);
    const std::size_t bang = entry.find('!');
    if (bang == std::string::npos) return {};
    out.emplace_back(entry.substr(0, bang), entry.substr(bang + 1));
    pos = end + 2;
  }
  return out;
}

}  // namespace

int LevelLook::level() const {
  return Exchange::current_level;
}

engine::Object* LevelLook::obj(const std::string& name) {
  auto it = objects_.find(name);
  if (it == objects_.end()) it = objects_.emplace(name, find(name)).first;
  return it->second;
}

void LevelLook::Start() {
  if (engine::Object* earn = obj("dialog_earn")) {
    if (!earn->button) earn->button.emplace();
    earn->button->AddListener([this] { watch_video_instead(); });
  }
  if (engine::Object* verb = obj("apply_verb")) set_text(verb, shop_verb(ShopVerb::Buy));
  if (engine::Object* panel = obj("level_complete")) {
    std::mt19937 rng(15);
    std::uniform_real_distribution<float> u(0, 1);
    const engine::Color palette[] = {{255, 193, 7, 255}, {229, 57, 53, 255},   {30, 136, 229, 255},
                                     {67, 160, 71, 255}, {255, 255, 255, 255}, {142, 36, 170, 255}};
    for (int i = 0; i < kConfetti; ++i) {
      auto piece = std::make_unique<engine::Object>("confetto");
      piece->size = {28 + 20 * u(rng), 44 + 26 * u(rng)};
      piece->image = engine::Image{nullptr, palette[i % 6], false, 6};
      piece->set_scale(0);
      engine::Object& p = panel->add_child(std::move(piece));
      confetti_.push_back({&p, -680 + 1360 * u(rng), 1350 + 900 * u(rng), 900 + 700 * u(rng),
                           40 + 80 * u(rng), 6.28f * u(rng)});
    }
  }
}

void LevelLook::Update() {
  if (level() < 0 || level() >= state::kLevels) return;
  const auto i = static_cast<std::size_t>(level());
  if (!solved_ && Exchange::level_status[i] == state::kSolved) solved_ = true;
  style_boxes();
  style_helps();
  style_dialog();
  style_loading();
  style_panel();
}

void LevelLook::style_boxes() {
  // Which boxes show a row: the slots in order, skipping the spaces and unused ones.
  std::vector<engine::Object*> boxes;
  bool moving = false;
  for (int s = 1; s <= kBoxSlots; ++s) {
    engine::Object* box = obj("sol" + std::to_string(s));
    if (!box || box->size.x <= 0 || box->size.y <= 0) continue;
    boxes.push_back(box);
    if (engine::Object* t = box->child("Text"); t && t->offset_min.x != 0) moving = true;
  }
  // The shake passes through the rest position for two frames at most; the boxes stay red
  // for the whole shake, not only while the letters are off centre.
  shake_quiet_frames_ = moving ? 0 : shake_quiet_frames_ + 1;
  const bool wrong = shake_quiet_frames_ <= 2;
  const auto rows = entries(Exchange::level_text[static_cast<std::size_t>(level())]);

  for (std::size_t k = 0; k < boxes.size(); ++k) {
    engine::Object* box = boxes[k];
    engine::Object* t = box->child("Text");
    Box kind = Box::Empty;
    if (k < rows.size()) {
      const auto& [shown, fallback] = rows[k];
      if (shown == "_")
        kind = Box::Empty;
      else if (fallback == "_")
        kind = Box::Typed;
      else if (is_letter(fallback))
        kind = Box::Help;
      else
        kind = Box::Fixed;
      // A help letter is shown once its save has gone through; until then the box keeps
      // its earlier look.
      if (kind == Box::Help && t && t->text && t->text->text != fallback)
        kind = shown == "_" ? Box::Empty : Box::Typed;
    } else if (t && t->text && !t->text->text.empty() && t->text->text != "_") {
      kind = Box::Typed;
    }
    engine::Color face = kBoxWhite, ink = kInk;
    switch (kind) {
      case Box::Empty:
        ink = kEmptyInk;
        break;
      case Box::Typed:
        break;
      case Box::Help:
        face = kHelpBox, ink = kOnColour;
        break;
      case Box::Fixed:
        face = {255, 255, 255, 0}, ink = kFixedInk;
        break;
    }
    if (solved_) {
      face = kRightBox, ink = kOnColour;
    } else if (wrong && kind != Box::Fixed) {
      face = kWrongBox, ink = kOnColour;
    } else if (wrong) {
      ink = kWrongBox;
    }
    set_image_color(box, face);
    set_text_color(t, ink);
  }
}

void LevelLook::style_helps() {
  const auto& helps = Exchange::level_helps[static_cast<std::size_t>(level())];
  auto price = [this](const char* badge, int value) {
    engine::Object* b = obj(badge);
    show(b, value > 0);
    if (b && value > 0) set_text(b->find(std::string(badge) + "_text"), std::to_string(value));
  };
  price("help1_price", helps[0] == 0 ? Game::kNationPrice : 0);
  price("help2_price", helps[1] == 3   ? Game::kCrestPrices[0]
                       : helps[1] == 2 ? Game::kCrestPrices[1]
                                       : 0);
  price("help3_price", (helps[2] + 1) * Game::kLetterPrice);
  // A used-up help shows it: a greyed face and a tick where its price was.
  auto used = [this](const char* help, bool is_used) {
    engine::Object* b = obj(help);
    set_image_color(b, is_used ? kUsedHelp : engine::Color{255, 255, 255, 255});
    show(obj(std::string(help) + "_used"), is_used);
  };
  used("help1", helps[0] != 0);
  used("help2", helps[1] <= 1);
}

void LevelLook::style_dialog() {
  engine::Object* dialog = obj("dialog");
  engine::Object* apply = obj("apply_help");
  engine::Object* line = obj("dialog_short");
  engine::Object* earn = obj("dialog_earn");
  engine::Object* no = obj("no_help");
  if (!dialog || !apply) return;
  const bool open = dialog->self_visible() && apply->self_visible();
  // The confirm button is dimmed exactly when the player cannot pay.
  const bool poor = open && apply->image && apply->image->color.a < 255;
  if (engine::Object* face = apply->child("apply_face"))
    set_image_color(face, poor ? kShopFaceOff : kShopFaceOn);
  style_shop_texts(apply->child("apply_verb"), apply->child("coins"), poor);
  show(line, poor);
  show(earn, poor);
  if (poor) {
    int needs = 0;
    if (engine::Object* c = apply->child("coins"); c && c->text)
      needs = std::atoi(c->text->text.c_str());
    set_text(line, too_poor_line(Exchange::coins, needs));
  }
  // The cancel button moves down under the video offer while that is shown, and the card
  // grows with it.
  if (no) no->position.y = poor ? -400.0f : -190.0f;
  if (engine::Object* card = obj("dialog_panel"); card && no) {
    const float top = 660, bottom = no->position.y - no->size.y / 2 - 75;
    card->size.y = top - bottom;
    card->position.y = (top + bottom) / 2;
  }
}

void LevelLook::watch_video_instead() {
  auto press = [this](const char* name) {
    engine::Object* o = obj(name);
    if (!o || !o->button) return;
    const auto handlers = o->button->handlers;  // a handler may change the list
    for (const auto& h : handlers) h();
  };
  press("no_help");
  press("video");
}

void LevelLook::style_loading() {
  engine::Object* fill = obj("loading_bar_fill");
  engine::Object* track = obj("loading_bar");
  engine::Object* pct = obj("loading_progress");
  if (!fill || !track || !pct || !pct->text) return;
  const int value = std::clamp(std::atoi(pct->text->text.c_str()), 0, 100);
  const float w = track->size.x * static_cast<float>(value) / 100.0f;
  fill->size = {w, track->size.y};
  fill->position.x = (w - track->size.x) / 2;
  fill->set_scale(value > 0 ? 1 : 0);
}

void LevelLook::style_panel() {
  engine::Object* overlay = obj("background_");
  engine::Object* level_view = obj("level");
  if (!solved_ || !overlay || !overlay->self_visible()) return;
  // The reward is counted in here alone, from the balance the level's top bar still shows.
  const Game* game = scene().behaviour<Game>();
  const int from =
      game && game->coins_before_reward() >= 0 ? game->coins_before_reward() : Exchange::coins;
  engine::Object* pill_text = obj("completed_coins_text");
  const bool shown = level_view && !level_view->self_visible();
  if (!shown) {
    set_text(pill_text, std::to_string(from));  // fading in over the level
    return;
  }
  // The panel stands alone: the level's back, video and sound buttons would only mislead.
  show(obj("top_bar"), false);
  // The celebration waits while an ad covers the panel, and while one is still loading:
  // the interstitial of a solved level opens about a second after the panel, and would
  // hide the count-up and the confetti. They play from the start once it has gone.
  if (state::AdsScript::full_screen_ad) return;
  for (const char* ad : {"ads_interstitial", "ads_video"})
    if (engine::Object* o = obj(ad); o && o->visible()) return;
  panel_time_ = panel_time_ < 0 ? 0 : panel_time_ + frame_time();

  const float k = std::min(panel_time_ / kCountUpSeconds, 1.0f);
  const float eased = 1 - (1 - k) * (1 - k);
  const int shown_coins = from + static_cast<int>(std::lround(eased * (Exchange::coins - from)));
  set_text(pill_text, std::to_string(shown_coins));
  if (engine::Object* pill = obj("completed_coins")) {
    const float pulse = k < 1 ? 1 + 0.08f * std::sin(k * 3.14159f) : 1;
    pill->set_scale(pulse);
  }
  if (engine::Object* logo = obj("logo_completed")) {
    const float pop =
        panel_time_ < 0.35f ? 0.85f + 0.15f * std::sin(panel_time_ / 0.35f * 1.5708f) * 1.1f : 1.0f;
    logo->set_scale(std::min(pop, 1.06f));
  }
  const bool falling = panel_time_ < kConfettiSeconds;
  for (Confetto& c : confetti_) {
    if (!falling) {
      c.piece->set_scale(0);
      continue;
    }
    c.piece->set_scale(1);
    const float t = panel_time_;
    c.piece->position = {c.x + c.sway * std::sin(c.phase + t * 5), c.y - c.speed * t, 0};
    // A turning piece of paper: its width narrows and widens as it spins.
    c.piece->scale.x = std::abs(std::cos(c.phase + t * 7));
  }
}

}  // namespace play
