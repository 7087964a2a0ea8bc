/*
 * Runs the screen for one finished level, from crest download to filled-in team details. Start
 * launches LoadImages, which starts LoadImageFromUrl and then polls two shared state fields: 0
 * means pending, 1 ready and -1 failed. Only when both are 1 does it swap the views and call
 * show_team. Update runs apart from that chain, so leaving works while the download is pending or
 * after it has failed.
 */
#include "play/level_completed.h"

#include <cmath>
#include <vector>

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "play/object_text.h"
#include "play/unicode_upper.h"
#include "state/colors.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "state/team.h"

namespace play {
namespace {

using state::Exchange;

// Changes only the bytes A to Z, so the bytes of multi-byte UTF-8 characters pass through
// untouched.
std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string ascii_upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::vector<std::string> split_colours(const std::string& s) {
  // Starts with one empty entry so that out.back() is valid from the first character. "red|white"
  // gives two entries, "red||white" three with an empty middle one, and an empty string a single
  // empty entry.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '|')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

std::vector<float> swatch_positions(int n) {
  std::vector<float> xs;
  // The first centre is half the total width left of 0, plus half a swatch. For n = 3 that is
  // -(600 + 80) / 2 + 100 = -240, and steps of 240 give -240, 0 and 240.
  float x = -(200.0f * static_cast<float>(n) + 40.0f * static_cast<float>(n - 1)) / 2 + 100;
  for (int k = 0; k < n; ++k, x += 240) xs.push_back(x);
  return xs;
}

LevelCompleted::LevelCompleted() {
  // colors and colors_RGB share the index k and have 24 slots each, so kTeamColors must not grow
  // past that.
  for (std::size_t k = 0; k < state::kTeamColors.size(); ++k) {
    colors[k] = std::string(state::kTeamColors[k].name);
    colors_RGB[k] = state::kTeamColors[k].rgba;
  }
}

void LevelCompleted::Start() {
  // Points into the scene object's own audio source, so it is valid only as long as that object.
  // It stays null without one, and Update then plays no click.
  if (engine::Object* o = find("click_effect")) click_effect = o->audio ? &*o->audio : nullptr;
  set_text(find("loading_text"), Exchange::text(4));
  start_routine(LoadImages());
}

void LevelCompleted::OnDestroy() {
  // request_ is still null if the level was out of range, because no download was started.
  if (request_) request_->cancel();
}

engine::Routine LevelCompleted::LoadImages() {
  const int level = Exchange::current_level;
  engine::Object* logo = find("logo_completed");
  // This check also guards show_team, which uses the level as an index into the team table without
  // testing it again.
  if (level < 0 || level >= state::kLevels) {
    // Nothing to show for "no level": the loading view stays, the way back works.
    engine::log("no team to show for level " + std::to_string(level));
    co_return;
  }
  start_routine(LoadImageFromUrl(kCrestFolder, level, logo, kCrestType));
  flag_loaded = 1;  // the flag comes from the resources
  while (flag_loaded == 0 || logo_loaded == 0) co_await engine::seconds(0.5f);
  if (flag_loaded == -1 || logo_loaded == -1) co_return;
  if (engine::Object* o = find("loading_container")) o->set_scale(0);
  if (engine::Object* o = find("level_complete")) o->set_scale(1);
  show_team(level);
}

void LevelCompleted::show_team(int level) {
  const state::TeamRow& row = state::Team::teams[static_cast<std::size_t>(level)];
  set_text(find("team_name"), unicode_upper(row[state::kFullName]));
  if (engine::Object* nation = find("nation")) {
    set_text(nation->child("Text"), ascii_upper(row[state::kNation]));
    if (engine::Object* flag = nation->child("Image"); flag && flag->image)
      flag->image->sprite = ctx().resources->sprite("flags/" + ascii_lower(row[state::kNation]));
  }
  if (engine::Object* c = find("colors")) set_text(c->child("Text"), Exchange::text(3));

  engine::Object* templ = find("color_image");
  if (!templ) return;
  const auto names = split_colours(row[state::kColors]);
  const auto xs = swatch_positions(static_cast<int>(names.size()));
  for (std::size_t k = 0; k < names.size(); ++k) {
    engine::Object& swatch = scene().instantiate(*templ, templ->parent());
    swatch.set_scale(1);
    swatch.position = {xs[k], 0, 0};
    // A colour name that is not found leaves the swatch with the colour copied from the template.
    if (const auto rgba = state::color_by_name(names[k]); rgba && swatch.image)
      swatch.image->color = *rgba;
  }
  // Hidden last, so that only the clones remain visible; each clone sets its own scale to 1.
  templ->set_scale(0);
}

engine::Routine LevelCompleted::LoadImageFromUrl(int folder, int file, engine::Object* img,
                                                 int type) {
  // The type picks the field that reports the result. Every way out after the download must set it
  // to 1 or -1, or LoadImages keeps waiting.
  int& state_field = type == kCrestType ? logo_loaded : flag_loaded;
  auto req =
      ctx().http->post_form(state::Config::current().image_url + "/tessaro/image-downloader.php",
                            {{"folder", std::to_string(folder)}, {"file", std::to_string(file)}});
  request_ = req;
  engine::Object* progress = find("loading_progress");
  while (!req->done()) {
    // Rounds down, so 0.538 shows as 53% and 100% appears only at full progress.
    set_text(progress, std::to_string(static_cast<int>(std::floor(req->progress() * 100))) + "%");
    co_await engine::next_frame();
  }
  if (!req->error().empty()) {
    engine::log(req->error());
    state_field = -1;
    co_return;
  }
  std::string why;
  const auto bytes = req->bytes();
  auto sprite = engine::Resources::sprite_from_bytes(bytes, "crest " + std::to_string(file), &why);
  if (!sprite) {
    engine::log("crest " + std::to_string(file) + " not shown: " + why);
    state_field = -1;
    co_return;
  }
  if (img && img->image) {
    img->image->sprite = std::move(sprite);
    img->image->color = {255, 255, 255, 255};
  }
  // Reached even when img is null or has no image part: the download counts as loaded and the team
  // details still appear.
  state_field = 1;
}

void LevelCompleted::Update() {
  // Under an ad the back key is the ad's (the modal stack takes it).
  const bool back_key = ctx().input->key_down("escape");
  if (Exchange::button_clicked != "back_levels" && !back_key) return;
  if (Exchange::audioOn && click_effect) ctx().audio->play(*click_effect);
  // Clears only its own message, so that one click is not handled again on the next frame.
  if (Exchange::button_clicked == "back_levels") Exchange::button_clicked = "";
  state::FadeManager::LoadScene("Levels");
}

}  // namespace play
