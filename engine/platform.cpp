/*
 * Answers questions about language, version, local time and installed apps from the environment, a
 * build-time macro, the C library clock and values set by the owner. Nothing is cached here, so
 * each call reads its source again.
 */
#include "engine/platform.h"

#include <cstdlib>
#include <ctime>

#include "engine/log.h"

#ifndef TESSARO_VERSION
#define TESSARO_VERSION "0.0.0"
#endif

namespace engine {

std::string Platform::system_language() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    // These locales name no language, so the next variable gets its turn.
    if (s == "C" || s == "POSIX") continue;
    std::string code;
    for (char ch : s) {
      if (ch == '_' || ch == '.' || ch == '@' || ch == '-') break;
      code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (!code.empty()) return code;
  }
  return "en";
}

std::string Platform::app_version() {
  return TESSARO_VERSION;
}

std::chrono::local_seconds Platform::now_local() const {
  if (now_) return now_();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  using namespace std::chrono;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 give January 2024.
  return local_days{year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday} + hours{tm.tm_hour} +
         minutes{tm.tm_min} + seconds{tm.tm_sec};
}

bool Platform::is_app_installed(const std::string& /*package*/) const {
  return installed_;
}

}  // namespace engine
