// The quiet delivery of a record the server has not acknowledged: sent again with a
// growing wait, and kept in the data directory until a "0" answers it.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/context.h"
#include "engine/log.h"
#include "persist/json_handler.h"
#include "persist/pending_record.h"
#include "persist/record_merge.h"
#include "state/config.h"
#include "state/exchange.h"

namespace persist {

using state::Exchange;

namespace {

constexpr double kFirstWait = 1.0;
constexpr double kLongestWait = 60.0;

}  // namespace

void JsonHandler::record_loaded(const std::optional<ProgressRecord>& server) {
  unacknowledged_ = false;
  on_server_ = server;
  in_file_.reset();
  told_ = false;
  retry_at_ = 0;
  backoff_ = 0;
}

bool JsonHandler::adopt_loaded(const ProgressRecord& loaded) {
  // The player's own record from here on: saves may write it.
  saves_held_ = false;
  record_loaded(loaded);
  const auto kept = PendingRecord::read();
  if (!kept) {
    loaded.to_exchange();
    return false;
  }
  // Progress an earlier run could not deliver: merged with the server's record.
  const std::optional<ProgressRecord> base = kept->id == Exchange::id ? kept->base : std::nullopt;
  const ProgressRecord merged = merge_records(loaded, kept->record, base);
  merged.to_exchange();
  if (merged == loaded) {
    PendingRecord::remove();
    return false;
  }
  engine::log("sending the progress kept from an earlier run");
  keep_until_acknowledged();
  return true;
}

void JsonHandler::hold_saves() {
  saves_held_ = true;
  unacknowledged_ = false;
}

void JsonHandler::keep_until_acknowledged() {
  unacknowledged_ = true;
  retry_at_ = 0;
  keep();
}

void JsonHandler::acknowledged(const ProgressRecord& sent) {
  on_server_ = sent;
  backoff_ = 0;
  retry_at_ = 0;
  // A change made while the save was on the wire is still to be delivered.
  if (!(sent == ProgressRecord::from_exchange())) return;
  unacknowledged_ = false;
  told_ = false;
  if (in_file_) {
    PendingRecord::remove();
    in_file_.reset();
  }
}

void JsonHandler::attempt_failed(double now) {
  backoff_ = backoff_ <= 0 ? kFirstWait : std::min(backoff_ * 2, kLongestWait);
  retry_at_ = now + backoff_;
}

bool JsonHandler::keep() {
  // Without an account there is nobody to deliver to.
  if (Exchange::id <= 0 || saves_held_) return true;
  const ProgressRecord now = ProgressRecord::from_exchange();
  if (in_file_ && *in_file_ == now) return true;
  PendingRecord kept{Exchange::id, now, on_server_};
  if (!kept.write()) return false;
  in_file_ = now;
  told_ = false;
  return true;
}

void JsonHandler::lost_attempt(bool shown) {
  engine::log("progress neither saved nor kept; it stays in memory and is sent again");
  if (told_) return;
  told_ = shown || saving_error_notice();
}

engine::Routine JsonHandler::resend() {
  Live live(live_);
  std::shared_ptr<engine::HttpRequest> older = on_wire_.lock();
  while (older && !older->done() && !older->cancelled()) co_await engine::next_frame();
  older.reset();
  const ProgressRecord sent = ProgressRecord::from_exchange();
  auto post =
      ctx().http->post_form(state::Config::current().data_url + "/tessaro/index.php", save_form());
  on_wire_ = post;
  while (!post->done()) co_await engine::next_frame();

  bool ok = false;
  if (post->error().empty()) ok = reply_ok(nlohmann::json::parse(post->body(), nullptr, false));
  if (ok) {
    engine::log("unsaved progress delivered");
    acknowledged(sent);
    co_return;
  }
  engine::log("unsaved progress not delivered (" +
              (post->error().empty() ? std::string("refused") : post->error()) +
              "); trying again later");
  // From the first failed try on, the record outlives the run.
  attempt_failed(ctx().time.time);
  if (!keep()) lost_attempt(false);
}

}  // namespace persist
