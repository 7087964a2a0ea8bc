/*
 * Fetches the player's stored progress with one blocking POST to the data server and hands it to
 * the game. The account id decides first whether there is anything to load. Each later step must
 * succeed before the next, and the record is adopted only once the whole reply has been read and
 * converted, so a failed load adopts nothing.
 */
#include "app/stored_record.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "engine/http.h"
#include "engine/log.h"
#include "frontend/account.h"
#include "persist/json_handler.h"
#include "persist/progress_record.h"
#include "state/config.h"
#include "state/exchange.h"

namespace app {
namespace {

using state::Exchange;

// curl may call this several times for one reply, with data that has no terminating zero.
// Returning less than size * n would abort the transfer.
size_t append(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

}  // namespace

bool load_stored_record(std::string* why) {
  if (Exchange::id <= 0) return true;
  const std::string url = state::Config::current().data_url + "/tessaro/index.php";
  const auto fields = persist::data_form("load", true);
  if (!fields) {
    *why = "the stored token cannot be sent";
    return false;
  }
  const std::string form = engine::url_encode_form(*fields);
  CURL* easy = curl_easy_init();
  if (!easy) {
    *why = "no HTTP client";
    return false;
  }
  std::string body;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // curl keeps only the pointer, so form must live until the transfer ends.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A status of 400 or above fails the transfer, so an error page never reaches the JSON parser.
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(1 << 20));
  const CURLcode rc = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  if (rc != CURLE_OK) {
    *why = error[0] ? error : curl_easy_strerror(rc);
    return false;
  }
  // With exceptions off, malformed JSON gives a discarded value, for which is_object() below is
  // false.
  const auto reply = nlohmann::json::parse(body, nullptr, false);
  const auto loaded = persist::ProgressRecord::from_reply(reply, persist::ProgressRecord{});
  if (!loaded) {
    *why = reply.is_object() && reply.contains("error") && reply["error"].is_string()
               ? "the data server answered error " + reply["error"].get<std::string>()
               : "the data server's reply is not a record";
    return false;
  }
  persist::JsonHandler::adopt_loaded(*loaded);
  engine::log("the stored progress is loaded");
  return true;
}

}  // namespace app
