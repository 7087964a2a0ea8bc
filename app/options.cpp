#include "app/options.h"

#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// "720x1280": two whole numbers from 1 to 16384 joined by an x.
bool parse_size(const std::string& v, int* w, int* h) {
  const auto x = v.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= v.size()) return false;
  auto number = [](const std::string& s, int* out) {
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const long n = std::strtol(s.c_str(), nullptr, 10);
    if (n < 1 || n > 16384) return false;
    *out = static_cast<int>(n);
    return true;
  };
  return number(v.substr(0, x), w) && number(v.substr(x + 1), h);
}

}  // namespace

std::string usage() {
  return "usage: tessaro [flags]\n"
         "  --headless            run the game loop without a window or audio\n"
         "  --script FILE         run a play script; exit 0 when every expectation held, else 1\n"
         "  --scene NAME          start in scene NAME instead of the first one; the stored\n"
         "                        progress is loaded first, and when it cannot be loaded the\n"
         "                        run saves nothing (every save fails at once) until the\n"
         "                        start-up scene loads it\n"
         "  --level I             set the level index (0-399) before the scene opens\n"
         "  --data-dir DIR        the player's data directory (default $XDG_DATA_HOME/tessaro)\n"
         "  --fixed-step S        headless: game time per frame in seconds (default 1/60)\n"
         "  --screenshot FILE     window mode: write a PNG of the screen before exit\n"
         "  --window WxH          the window's size in pixels for this run, over the remembered\n"
         "                        one (default: the remembered size, else 540x960)\n"
         "  --dump-tree           at exit, print the visible objects with their texts (JSON "
         "lines)\n"
         "  --config FILE         a configuration file over content/config.json\n"
         "  --data-url URL        data server base URL (default: the embedded server)\n"
         "  --account-url URL     account server base URL (default: the embedded server)\n"
         "  --image-url URL       image server base URL (default: the embedded server)\n"
         "  --scenes-dir DIR      also look for scene layouts in DIR\n"
         "  --autoplay N          play N levels through the UI and print a line per level\n"
         "  --app-version X.Y.Z   the embedded server's version check answers X.Y.Z\n"
         "  --update-mandatory    the embedded server's version check marks updates mandatory\n"
         "  --help                this text\n";
}

std::optional<Options> parse_options(int argc, char** argv, std::string* error) {
  Options o;
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dump-tree") {
      o.dump_tree = true;
    } else if (a == "--update-mandatory") {
      o.update_mandatory = true;
    } else if (a == "--script" || a == "--scene" || a == "--data-dir" || a == "--screenshot" ||
               a == "--config" || a == "--scenes-dir" || a == "--data-url" ||
               a == "--account-url" || a == "--image-url" || a == "--level" ||
               a == "--fixed-step" || a == "--autoplay" || a == "--app-version" ||
               a == "--window") {
      if (!value(v)) return fail(a + " needs a value");
      if (a == "--script")
        o.script = v;
      else if (a == "--scene")
        o.scene = v;
      else if (a == "--data-dir")
        o.data_dir = v;
      else if (a == "--screenshot")
        o.screenshot = v;
      else if (a == "--config")
        o.config = v;
      else if (a == "--scenes-dir")
        o.scenes_dir = v;
      else if (a == "--data-url")
        o.data_url = v;
      else if (a == "--account-url")
        o.account_url = v;
      else if (a == "--image-url")
        o.image_url = v;
      else if (a == "--app-version")
        o.app_version = v;
      else if (a == "--window") {
        int w = 0, h = 0;
        if (!parse_size(v, &w, &h))
          return fail("--window takes WIDTHxHEIGHT, for example 720x1280");
        o.window_width = w;
        o.window_height = h;
        o.window_given = true;
      } else if (a == "--level" || a == "--autoplay") {
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        if (*end || v.empty()) return fail(a + " takes a whole number");
        if (a == "--level") {
          if (n < -1 || n > 399) return fail("--level takes an index from 0 to 399");
          o.level = static_cast<int>(n);
        } else {
          if (n < 0 || n > 400) return fail("--autoplay takes 0 to 400 levels");
          o.autoplay = static_cast<int>(n);
        }
      } else if (a == "--fixed-step") {
        char* end = nullptr;
        double s = std::strtod(v.c_str(), &end);
        if (*end || v.empty() || !(s > 0) || !std::isfinite(s) || s > 1)
          return fail("--fixed-step takes seconds, more than 0 and at most 1");
        o.fixed_step = s;
      }
    } else {
      return fail("unknown flag " + a);
    }
  }
  return o;
}

}  // namespace app
