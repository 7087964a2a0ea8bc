// Opening a link from the page: a new browser tab that cannot reach back into the game.
#include <emscripten.h>

#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

// clang-format off
EM_JS(void, tessaro_open_url, (const char* url), {
  const target = UTF8ToString(url);
  if (/^(https?|mailto):/i.test(target)) window.open(target, '_blank', 'noopener');
});
// clang-format on

void Platform::open_url(const std::string& url) {
  log("open url: " + url);
  if (!headless_) tessaro_open_url(url.c_str());
}

void Platform::reap_children() {}

}  // namespace engine
