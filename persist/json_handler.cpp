#include "persist/json_handler.h"

#include <nlohmann/json.hpp>

#include "common/data_form.h"
#include "engine/context.h"
#include "engine/log.h"
#include "state/config.h"
#include "state/exchange.h"

namespace persist {

using state::Exchange;

std::string save_data() {
  std::string d;
  common::add_pair(d, "id", std::to_string(Exchange::id));
  common::add_pair(d, "token", Exchange::token);
  common::add_pair(d, "coins", std::to_string(Exchange::coins));
  common::add_pair(d, "remove_ads", std::to_string(Exchange::remove_ads));
  common::add_pair(d, "total_coins", std::to_string(Exchange::total_coins));
  common::add_pair(d, "video_ads", std::to_string(Exchange::videoads_counter));
  common::add_pair(d, "level_status", common::joined_states(Exchange::level_status));
  common::add_pair(d, "level_helps", common::joined_helps(Exchange::level_helps));
  common::add_pair(d, "level_text", common::joined_texts(Exchange::level_text));
  return d;
}

engine::FormFields save_form() {
  engine::FormFields form{{"key", "user-data"}, {"value", "edit"}, {"data", save_data()}};
  if (std::string base = JsonHandler::base_pairs(); !base.empty())
    form.push_back({"base", std::move(base)});
  return form;
}

bool reply_ok(const nlohmann::json& reply) {
  if (!reply.is_object()) return false;
  const auto it = reply.find("error");
  return it != reply.end() && it->is_string() && it->get<std::string>() == "0";
}

void JsonHandler::Update() {
  if (saving) {
    saving = false;
    stop_all_routines();
    unacknowledged_ = !saves_held_;
    show_waiting(req_);
    start_routine(saveDataToServer());
    return;
  }
  if (stop) {
    stop = false;
    stop_all_routines();
    return;
  }
  const double now = ctx().time.time;
  // A new run's clock starts again at 0.
  if (retry_at_ > now + 60) retry_at_ = now;
  if (unacknowledged_ && live_ == 0 && now >= retry_at_ && !unsettled) start_routine(resend());
}

void JsonHandler::OnDestroy() {
  stop_all_routines();
  if (unacknowledged_) keep();
}

engine::Routine JsonHandler::saveDataToServer() {
  Live live(live_);
  if (saves_held_) {
    // Answered in the next frame, as a reply would be at the earliest.
    co_await engine::next_frame();
    engine::log("progress not saved: this run does not hold the stored record");
    show_arrival(req_);
    request = -1;
    show_failure(req_);
    co_return;
  }
  // An older save still under way goes first; its reply is not read. A purchase half done is
  // settled first.
  std::shared_ptr<engine::HttpRequest> older = on_wire_.lock();
  while ((older && !older->done() && !older->cancelled()) || unsettled)
    co_await engine::next_frame();
  older.reset();
  const ProgressRecord sent = ProgressRecord::from_exchange();
  auto post =
      ctx().http->post_form(state::Config::current().data_url + "/tessaro/index.php", save_form());
  on_wire_ = post;
  while (!post->done()) co_await engine::next_frame();

  show_arrival(req_);
  int result = -1;
  if (!post->error().empty()) {
    engine::log("error: " + post->error());
  } else {
    // A reply is logged up to 4 KiB: a runaway server must not flood the log file.
    constexpr std::size_t kLoggedBody = 4096;
    const std::string& body = post->body();
    engine::log(body.size() <= kLoggedBody ? body
                                           : body.substr(0, kLoggedBody) + "... (" +
                                                 std::to_string(body.size()) + " bytes)");
    const auto reply = nlohmann::json::parse(post->body(), nullptr, false);
    engine::log("req_: " + std::to_string(req_));
    // Anything but an object with "error" the string "0" (also unparsable text) fails.
    result = save_answered(reply, sent) ? 1 : -1;
  }
  request = result;
  if (result == 1) {
    show_success(req_);
    co_return;
  }
  attempt_failed(ctx().time.time);
  const int code = req_;
  show_failure(code);
  // Codes 0 and 2 show nothing on failure; a change that is not kept either must not go
  // unnoticed.
  if (!keep()) lost_attempt(failure_shows_error(code));
}

}  // namespace persist
