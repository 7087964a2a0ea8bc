/*
 * Builds the validation-code e-mail in the user's language and delivers it. send_code has message
 * put the headers and text together, then passes the finished bytes to send_smtp or, when no SMTP
 * URL is set, to write_outbox. Both report success as a bool, and the line about a sent code is
 * logged only after success. After construction the methods only read the members, and the state
 * of a delivery lives on the stack of its call.
 */
#include "server/mailer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>

#include "common/hex.h"
#include "server/crypto.h"

namespace server {
namespace {

struct Text {
  const char* lang;
  const char* subject;
  const char* body;  // "%s" is the code
};

// The first entry is the fallback language. Each body is a printf format with exactly one %s. Some
// literals are split after an escape because a hex escape takes in every hex digit that follows:
// the d of "digo" would become part of it.
constexpr Text kTexts[] = {
    {"en", "Your Tessaro validation code",
     "Your validation code is %s.\r\nIt is valid for 15 minutes.\r\n"},
    {"it", "Il tuo codice di verifica Tessaro",
     "Il tuo codice di verifica \xC3\xA8 %s.\r\n\xC3\x88 valido per 15 minuti.\r\n"},
    {"es",
     "Tu c\xC3\xB3"
     "digo de verificaci\xC3\xB3n de Tessaro",
     "Tu c\xC3\xB3"
     "digo de verificaci\xC3\xB3n es %s.\r\nEs v\xC3\xA1lido durante 15 minutos.\r\n"},
    {"fr", "Votre code de validation Tessaro",
     "Votre code de validation est %s.\r\nIl est valable 15 minutes.\r\n"},
    {"de", "Ihr Tessaro-Best\xC3\xA4tigungscode",
     "Ihr Best\xC3\xA4tigungscode lautet %s.\r\nEr ist 15 Minuten lang g\xC3\xBCltig.\r\n"},
};

// Matches the whole string, so "it" finds Italian while "it-IT" or an empty string gets English.
const Text& text_for(const std::string& lang) {
  for (const auto& t : kTexts)
    if (lang == t.lang) return t;
  return kTexts[0];
}

std::string rfc2822_now() {
  char buf[64];
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The reentrant form, as several threads may send at once. It gives UTC, which the literal +0000
  // states.
  gmtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

// RFC 2047 encoded word, so that non-ASCII subjects survive.
std::string encoded_subject(const char* subject) {
  static constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string in = subject;
  std::string out;
  // Base64 by hand: three bytes form 24 bits, read as four 6-bit indexes. "Vot" gives 21, 38, 61,
  // 52, which is "Vm90". A last group of one byte ends in "==", one of two bytes in "=".
  for (std::size_t i = 0; i < in.size(); i += 3) {
    std::uint32_t n = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kB64[n & 63] : '=';
  }
  return "=?UTF-8?B?" + out + "?=";
}

// Read position in a message that the caller owns; the text must stay alive until the transfer
// ends.
struct Upload {
  const std::string* text;
  std::size_t sent = 0;
};

// libcurl calls this repeatedly for the next piece. The length is capped by what is left, and once
// all is sent it returns 0, which marks the end of the message.
std::size_t read_upload(char* buf, std::size_t size, std::size_t n, void* user) {
  auto* u = static_cast<Upload*>(user);
  const std::size_t len = std::min(size * n, u->text->size() - u->sent);
  std::memcpy(buf, u->text->data() + u->sent, len);
  u->sent += len;
  return len;
}

}  // namespace

Mailer::Mailer(std::string smtp_url, std::string smtp_from, std::filesystem::path outbox, Log log)
    : smtp_url_(std::move(smtp_url)),
      smtp_from_(std::move(smtp_from)),
      outbox_(std::move(outbox)),
      log_(std::move(log)) {
  // libcurl's global setup is done once per process, before any Mailer can open a handle, however
  // many are constructed.
  static std::once_flag curl_ready;
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Mailer::message(const std::string& address, const std::string& code,
                            const std::string& lang) const {
  const Text& t = text_for(lang);
  char body[256];
  // The code is an argument, never part of the format. Output beyond 255 bytes would be cut, so
  // longer texts need a larger buffer.
  std::snprintf(body, sizeof body, t.body, code.c_str());
  const std::string from = smtp_from_.empty() ? "tessaro@localhost" : smtp_from_;
  // The address enters a header line as it is, so it must hold no line break. The empty line after
  // the last header separates the headers from the body.
  return "Date: " + rfc2822_now() + "\r\nFrom: <" + from + ">\r\nTo: <" + address +
         ">\r\nSubject: " + encoded_subject(t.subject) +
         "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n\r\n" +
         body;
}

bool Mailer::send_code(const std::string& address, const std::string& code,
                       const std::string& lang) {
  const std::string text = message(address, code, lang);
  const bool ok = smtp_url_.empty() ? write_outbox(text) : send_smtp(address, text);
  if (ok) log_("validation code sent to " + address);
  return ok;
}

bool Mailer::send_smtp(const std::string& address, const std::string& text) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  // upload, rcpt and from must all outlive curl_easy_perform: libcurl keeps the pointers to upload
  // and to the list.
  Upload upload{&text};
  curl_slist* rcpt = curl_slist_append(nullptr, ("<" + address + ">").c_str());
  const std::string from = "<" + smtp_from_ + ">";
  curl_easy_setopt(curl, CURLOPT_URL, smtp_url_.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  // For an SMTP URL, this makes libcurl send a mail whose content comes from read_upload.
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  // Keeps libcurl from using signals for timeouts, which does not work well with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Limits the whole transfer to 30 seconds, so a stalled server cannot hold the calling thread
  // longer.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) log_(std::string("smtp: ") + curl_easy_strerror(rc));
  return rc == CURLE_OK;
}

bool Mailer::write_outbox(const std::string& text) {
  std::error_code ec;
  // The error is not examined here: if the directory is missing, the open below fails and is
  // logged.
  std::filesystem::create_directories(outbox_, ec);
  ::chmod(outbox_.c_str(), 0700);
  // The file name is the server's own: time and random hex, nothing from the request.
  const auto path = outbox_ / (std::to_string(std::time(nullptr)) + "-" +
                               common::to_hex(crypto::random_bytes(8)) + ".eml");
  // O_EXCL makes the open fail if the name exists, so no earlier message is overwritten; only the
  // owner can read the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    log_("outbox: cannot write " + path.string());
    return false;
  }
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close stands first so that the descriptor is released even when the write fell short. Its own
  // failure counts too, since a write error may show only then.
  return ::close(fd) == 0 && ok;
}

}  // namespace server
