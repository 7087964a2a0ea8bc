// The level scene's loading: the two crest downloads with their percentage, then the level.
#include <cstdint>

#include "engine/context.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "play/game.h"
#include "state/config.h"
#include "state/exchange.h"

namespace play {

using state::Exchange;

engine::Routine Game::LoadLevel() {
  image_loaded = 0;
  const int step = Exchange::level_helps[static_cast<std::size_t>(team_counter)][1];
  start_routine(LoadImageFromUrl(step, team_counter, find("logo"), 0));
  start_routine(LoadImageFromUrl(0, team_counter, find("logo"), 0));
  // 0 or 1 crests so far; -1 (a failed download) reads as a large unsigned number.
  while (static_cast<std::uint32_t>(image_loaded) < 2u) co_await engine::seconds(0.5);
  set_text("loading_progress", "100%");
  co_await engine::seconds(1.0);
  loading_level = false;
  if (image_loaded != 2) co_return;  // the loading panel stays; only "back_levels" acts

  hide("loading");
  if (auto* o = find("background2")) o->scale = {1, 0.6f, 1};
  show("level");
  SetSolutionBoxes();
  attach_keyboard();
}

engine::Routine Game::LoadImageFromUrl(int folder, int file, engine::Object* img, int ncoins) {
  engine::log("load team logo");
  auto request =
      ctx().http->post_form(state::Config::current().image_url + "/tessaro/image-downloader.php",
                            {{"folder", std::to_string(folder)}, {"file", std::to_string(file)}});
  downloads_.push_back(request);
  p0 = 0;
  p1 = 0;
  for (;;) {
    co_await engine::next_frame();
    if (request->done()) break;
    const float fraction = request->progress();
    // After the other crest failed the panel keeps its final "100%".
    if (ncoins == 0 && image_loaded < 0) continue;
    if (ncoins != 0) {
      set_text("loading_progress", std::to_string(static_cast<int>(fraction * 70.0f)) + "%");
    } else {
      if (folder == 0) p1 = static_cast<int>(fraction * 100.0f * 0.7f);
      if (folder == 3) p0 = static_cast<int>(fraction * 100.0f * 0.3f);
      UpdateProgress();
    }
  }

  std::string error = request->error();
  std::shared_ptr<engine::Sprite> image;
  if (error.empty()) {
    image = engine::Resources::sprite_from_bytes(request->bytes(), "download", &error);
    if (!image && error.empty()) error = "not an image";
  }
  if (!image) {
    engine::log(error);
    // Once failed, the level cannot load: the other download may not lift the count again.
    image_loaded = -1;
    if (ncoins != 0) better_crest_failed();
    co_return;
  }

  if (folder != 0 && ncoins != 0) {
    better_crest_arrived(image, ncoins);
  } else if (folder != 0) {
    if (img) {
      if (!img->image) img->image.emplace();
      img->image->sprite = image;
      img->image->color = {255, 255, 255, 255};
    }
  } else {
    Exchange::final_level = image;
  }
  if (image_loaded >= 0) ++image_loaded;
}

void Game::UpdateProgress() {
  progress = p0 + p1;
  set_text("loading_progress", std::to_string(progress) + "%");
}

}  // namespace play
