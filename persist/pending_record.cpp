/*
 * Keeps one undelivered progress record as a JSON file. write() turns the struct into JSON and
 * replaces the file; read() takes it back through ProgressRecord::from_json and fault(), and
 * returns either a whole value or nothing. Content that does not parse, lacks a part or holds
 * impossible values gets the file removed, so the next start does not meet it again, while a file
 * that could not be read is left in place.
 */
#include "persist/pending_record.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/paths.h"
#include "persist/atomic_file.h"

namespace persist {

using nlohmann::json;

namespace {

// Two whole records are well under 100 KiB.
constexpr off_t kMaxFileSize = 1 << 20;

}  // namespace

std::string PendingRecord::path() {
  return engine::Paths::data_dir().string() + "/tessaro.pending";
}

std::optional<PendingRecord> PendingRecord::read() {
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (read_file(path(), kMaxFileSize, bytes, why)) {
    case ReadStatus::Missing:
      return std::nullopt;
    case ReadStatus::Failed:
      engine::log("kept progress: could not read the file (" + why + ")");
      return std::nullopt;
    case ReadStatus::Ok:
      break;
  }
  // With exceptions off, a syntax error gives a discarded value; is_object() is false for it, so
  // broken text ends at the removal below instead of throwing.
  const json j = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  std::optional<PendingRecord> out;
  if (j.is_object() && j.contains("id") && j["id"].is_number_integer() && j.contains("record")) {
    PendingRecord p;
    p.id = j["id"].get<int>();
    const auto record = ProgressRecord::from_json(j["record"]);
    // An absent base and a null one both mean there is none. A base that is present but malformed
    // fails the whole record.
    const bool has_base = j.contains("base") && !j["base"].is_null();
    const auto base = has_base ? ProgressRecord::from_json(j["base"]) : std::nullopt;
    if (record && (!has_base || base)) {
      // Well-formed but impossible (edited by hand, or written by a faulty build): refused,
      // so the server's record stays what the player gets.
      const char* fault = record->fault() ? record->fault() : base ? base->fault() : nullptr;
      if (fault) {
        engine::log(std::string("kept progress: refused (") + fault +
                    "); the server's record is kept");
        remove();
        return std::nullopt;
      }
      p.record = *record;
      p.base = base;
      // Revision and device count only together and only with a base; if either is unusable, both
      // stay unset and the record is still returned.
      if (base && j.contains("base_revision") && j["base_revision"].is_number_integer() &&
          j["base_revision"].get<std::int64_t>() >= 0 && j.contains("device") &&
          j["device"].is_string()) {
        p.base_revision = j["base_revision"].get<std::int64_t>();
        p.device = j["device"].get<std::string>();
      }
      out = std::move(p);
    }
  }
  if (!out) {
    engine::log("kept progress: the file is damaged; it is removed");
    remove();
  }
  return out;
}

bool PendingRecord::write() const {
  json j{
      {"id", id}, {"record", record.to_json()}, {"base", base ? base->to_json() : json(nullptr)}};
  if (base && base_revision && !device.empty()) {
    j["base_revision"] = *base_revision;
    j["device"] = device;
  }
  // The default handler throws on invalid UTF-8; this one puts U+FFFD in its place.
  const std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
  const std::string failed =
      replace_file(path(), std::vector<std::uint8_t>(text.begin(), text.end()));
  if (!failed.empty()) {
    engine::log("kept progress: could not write the file (" + failed + ")");
    return false;
  }
  return true;
}

void PendingRecord::remove() {
  // A file that is already gone counts as removed.
  if (::unlink(path().c_str()) != 0 && errno != ENOENT)
    engine::log(std::string("kept progress: could not remove the file (") + std::strerror(errno) +
                ")");
}

}  // namespace persist
