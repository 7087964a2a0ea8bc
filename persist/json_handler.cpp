#include "persist/json_handler.h"

#include <nlohmann/json.hpp>

#include "engine/context.h"
#include "engine/log.h"
#include "state/config.h"
#include "state/exchange.h"

namespace persist {

using state::Exchange;

namespace {

template <class Range, class Fn>
std::string joined(const Range& range, const std::string& sep, Fn fn) {
  std::string out;
  bool first = true;
  for (const auto& v : range) {
    if (!first) out += sep;
    first = false;
    out += fn(v);
  }
  return out;
}

}  // namespace

std::string save_data() {
  const auto num = [](int v) { return std::to_string(v); };
  const std::string status = joined(Exchange::level_status, "|", num);
  const std::string helps = joined(Exchange::level_helps, "||", [&](const std::array<int, 3>& row) {
    return joined(row, "|", num);
  });
  const std::string texts =
      joined(Exchange::level_text, "|", [](const std::string& s) { return s; });
  const std::string& d = Exchange::delimiter;
  return "id=>" + num(Exchange::id) + d + "token=>" + Exchange::token + d + "coins=>" +
         num(Exchange::coins) + d + "remove_ads=>" + num(Exchange::remove_ads) + d +
         "total_coins=>" + num(Exchange::total_coins) + d + "video_ads=>" +
         num(Exchange::videoads_counter) + d + "level_status=>" + status + d + "level_helps=>" +
         helps + d + "level_text=>" + texts;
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
  if (unacknowledged_ && live_ == 0 && now >= retry_at_) start_routine(resend());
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
  // An older save still under way goes first; its reply is not read.
  std::shared_ptr<engine::HttpRequest> older = on_wire_.lock();
  while (older && !older->done() && !older->cancelled()) co_await engine::next_frame();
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
