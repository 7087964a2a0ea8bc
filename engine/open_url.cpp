// Opening a link on the desktop: xdg-open as a child process, reaped without waiting. (The
// web build opens links in the browser instead: engine/web/open_url.cpp.)
#include <spawn.h>
#include <sys/wait.h>

#include "engine/log.h"
#include "engine/platform.h"

extern char** environ;

namespace engine {

void Platform::open_url(const std::string& url) {
  if (headless_) {
    log("open url: " + url);
    return;
  }
  // Only web and app links; the argument goes to xdg-open as one argv entry, no shell.
  pid_t pid = 0;
  std::string arg = url;
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log("open url failed: " + url);
    return;
  }
  children_.push_back(pid);
  reap_children();
}

void Platform::reap_children() {
  std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace engine
