// The quiet delivery of a record the server has not acknowledged: sent again with a
// growing wait, and kept in the data directory until a "0" answers it.
#include <algorithm>
#include <cstdint>
#include <random>

#include <nlohmann/json.hpp>

#include "common/data_form.h"
#include "common/record_merge.h"
#include "engine/context.h"
#include "engine/log.h"
#include "persist/json_handler.h"
#include "persist/pending_record.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace persist {

using nlohmann::json;
using state::Exchange;

namespace {

constexpr double kFirstWait = 1.0;
constexpr double kLongestWait = 60.0;

}  // namespace

void JsonHandler::record_loaded(const std::optional<ProgressRecord>& server,
                                std::optional<std::int64_t> revision) {
  unacknowledged_ = false;
  on_server_ = server;
  revision_ = server ? revision : std::nullopt;
  in_file_.reset();
  told_ = false;
  retry_at_ = 0;
  backoff_ = 0;
}

std::optional<std::int64_t> JsonHandler::revision_in(const nlohmann::json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const auto it = reply.find("revision");
  if (it == reply.end() || !it->is_number_integer()) return std::nullopt;
  const auto v =
      it->is_number_unsigned()
          ? static_cast<std::int64_t>(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT64_MAX))
          : it->get<std::int64_t>();
  if (v < 0) return std::nullopt;
  return v;
}

const std::string& JsonHandler::device_name() {
  if (device_.empty()) {
    // Only needs to differ from the other devices' names on the account.
    std::random_device rd;
    const std::uint64_t n = (std::uint64_t{rd()} << 32) ^ rd();
    static const char hex[] = "0123456789abcdef";
    for (int k = 0; k < 16; ++k) device_ += hex[(n >> (4 * k)) & 15];
  }
  return device_;
}

std::string JsonHandler::base_pairs() {
  if (!revision_ || !on_server_) return "";
  device_name();
  std::string base;
  common::add_pair(base, "revision", std::to_string(*revision_));
  common::add_pair(base, "coins", std::to_string(on_server_->coins));
  common::add_pair(base, "total_coins", std::to_string(on_server_->total_coins));
  common::add_pair(base, "video_ads", std::to_string(on_server_->videoads_counter));
  common::add_pair(base, "device", device_);
  return base;
}

bool JsonHandler::save_answered(const nlohmann::json& reply, const ProgressRecord& sent,
                                bool* adopted) {
  if (adopted) *adopted = false;
  state::on_reset_exchange(&JsonHandler::forget_revision);
  if (!reply_ok(reply)) {
    // A base the server cannot place (its database went back behind it) would be refused
    // for good: the next save goes without one, and the server takes it whole.
    if (revision_ && reply.is_object() && reply.value("error", json()) == json("4")) {
      engine::log("the server refused the revision this save grew from; the next one goes without");
      revision_.reset();
    }
    return false;
  }
  const auto revision = revision_in(reply);
  ProgressRecord stored = sent;
  if (revision && reply.contains("level_status")) {
    const auto merged = ProgressRecord::from_json(reply);
    if (!merged || merged->fault()) {
      // Not taken as delivered: the next save asks again, and the server, which knows what
      // this device sent, merges it once.
      engine::log("the server's merged record is refused");
      return false;
    }
    stored = *merged;
    // Whatever changed while the save was on the wire stays, laid over the merged record (the
    // server has seen none of it, also when the merge happens to equal it).
    const ProgressRecord now = ProgressRecord::from_exchange();
    const ProgressRecord in_memory =
        now == sent ? stored
                    : ProgressRecord::from_common(common::merge_from_base(
                          stored.to_common(), now.to_common(),
                          std::optional<common::Record>(sent.to_common()), common::Unseen::Yes));
    engine::log("progress merged with another device's: coins " + std::to_string(now.coins) + "/" +
                std::to_string(now.total_coins) + " -> " + std::to_string(in_memory.coins) + "/" +
                std::to_string(in_memory.total_coins));
    in_memory.to_exchange();
    state::JsonHandler::merged = true;
    if (adopted) *adopted = true;
  }
  revision_ = revision;
  acknowledged(stored);
  return true;
}

bool JsonHandler::adopt_loaded(const ProgressRecord& loaded, std::optional<std::int64_t> revision) {
  // The player's own record from here on: saves may write it.
  saves_held_ = false;
  state::on_reset_exchange(&JsonHandler::forget_revision);
  record_loaded(loaded, revision);
  const auto kept = PendingRecord::read();
  if (!kept) {
    loaded.to_exchange();
    return false;
  }
  // Progress an earlier run could not deliver. Where the server numbers its records and still
  // has the one it grew from, the server merges it: it knows what that run had delivered
  // already (a save whose answer was lost), which a merge here would count again.
  if (kept->id == Exchange::id && kept->base && kept->base_revision && revision &&
      *kept->base_revision <= *revision && !kept->device.empty()) {
    if (*kept->base_revision == *revision && kept->record == loaded) {
      loaded.to_exchange();
      PendingRecord::remove();
      return false;
    }
    kept->record.to_exchange();
    on_server_ = kept->base;
    revision_ = kept->base_revision;
    device_ = kept->device;
    engine::log("sending the progress kept from an earlier run");
    keep_until_acknowledged();
    return true;
  }
  // Otherwise merged here with the server's record.
  const std::optional<ProgressRecord> base = kept->id == Exchange::id ? kept->base : std::nullopt;
  const ProgressRecord merged = ProgressRecord::from_common(common::merge_from_base(
      loaded.to_common(), kept->record.to_common(),
      base ? std::optional<common::Record>(base->to_common()) : std::nullopt));
  merged.to_exchange();
  if (merged == loaded) {
    PendingRecord::remove();
    return false;
  }
  engine::log("sending the progress kept from an earlier run");
  keep_until_acknowledged();
  return true;
}

void JsonHandler::forget_revision() {
  revision_.reset();
  device_.clear();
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

void JsonHandler::acknowledged(const ProgressRecord& stored) {
  on_server_ = stored;
  backoff_ = 0;
  retry_at_ = 0;
  // A change made while the save was on the wire is still to be delivered.
  if (!(stored == ProgressRecord::from_exchange())) return;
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
  PendingRecord kept{Exchange::id, now, on_server_, revision_, device_name()};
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
  while ((older && !older->done() && !older->cancelled()) || unsettled)
    co_await engine::next_frame();
  older.reset();
  const ProgressRecord sent = ProgressRecord::from_exchange();
  auto post =
      ctx().http->post_form(state::Config::current().data_url + "/tessaro/index.php", save_form());
  on_wire_ = post;
  while (!post->done()) co_await engine::next_frame();

  bool ok = false;
  if (post->error().empty())
    ok = save_answered(nlohmann::json::parse(post->body(), nullptr, false), sent);
  if (ok) {
    engine::log("unsaved progress delivered");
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
