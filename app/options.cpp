/*
 * Describes the game's flags in one table that serves both the parser and the help text. The table
 * holds pointers into an Options and a separate window size, which must stay alive until
 * po::notify has written the values. Parsing has two stages, reading into a map and then notify; a
 * fault in either gives an error text and no Options. The window size is copied over last, and
 * only when it was given.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "app/option_table.h"

namespace app {
namespace {

using Size = std::pair<int, int>;

// "720x1280": two whole numbers from 1 to 16384 joined by an x.
std::string parse_size(const std::string& v, Size* size) {
  const std::string fault = "%canonical_option% takes WIDTHxHEIGHT, for example 720x1280";
  const auto x = v.find_first_of("xX");
  if (x == std::string::npos) return fault;
  auto number = [](const std::string& s, int* out) {
    long n = 0;
    // Five digits are enough for 16384, so longer text is refused before conversion; the digit
    // test also shuts out a minus sign. "720x1280x2" fails because the split is at the first x and
    // "1280x2" is not all digits.
    if (s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos ||
        !whole_number(s, &n) || n < 1 || n > 16384)
      return false;
    *out = static_cast<int>(n);
    return true;
  };
  // "720x" leaves an empty second half, which whole_number refuses. The width may already be
  // written when the height fails, but Checked drops its local value on a fault.
  return number(v.substr(0, x), &size->first) && number(v.substr(x + 1), &size->second) ? ""
                                                                                        : fault;
}

// The flags, read into *o (whose initial values are the defaults the help names).
po::options_description flags(Options* o, Size* window) {
  // A fresh Options supplies the numbers in the help, so the text follows the struct's defaults
  // whatever *o holds.
  const Options d;
  const std::string window_default =
      std::to_string(d.window_width) + "x" + std::to_string(d.window_height);
  // 1 / (1.0 / 60) need not come out as exactly 60 in floating point, so it is rounded to print
  // "1/60".
  const std::string step_default = "1/" + std::to_string(std::lround(1 / d.fixed_step));
  po::options_description table;
  auto add = table.add_options();
  // A switch carries a default of false, so notify writes false when the flag is absent; a text
  // flag has no default and leaves its field as it was.
  add("headless", po::bool_switch(&o->headless), "run the game loop without a window or audio");
  add("script", text(&o->script, "FILE"),
      "run a play script; exit 0 when every expectation held, else 1");
  add("scene", text(&o->scene, "NAME"),
      "start in scene NAME instead of the first one; the stored\n"
      "progress is loaded first, and when it cannot be loaded the\n"
      "run saves nothing (every save fails at once) until the\n"
      "start-up scene loads it");
  add("level",
      checked<std::optional<int>>(&o->level, "I",
                                  [](const std::string& v, std::optional<int>* out) {
                                    long n = 0;
                                    if (!whole_number(v, &n))
                                      return "%canonical_option% takes a whole number";
                                    if (n < -1 || n > 399)
                                      return "%canonical_option% takes an index from 0 to 399";
                                    *out = static_cast<int>(n);
                                    return "";
                                  }),
      "set the level index (0-399) before the scene opens");
  add("data-dir", text(&o->data_dir, "DIR"),
      "the player's data directory (default $XDG_DATA_HOME/tessaro)");
  add("fixed-step",
      checked<double>(&o->fixed_step, "S",
                      [](const std::string& v, double* out) {
                        const char* end = v.data() + v.size();
                        const auto [at, ec] = std::from_chars(v.data(), end, *out);
                        // !(*out > 0) is true for NaN as well as for zero and negatives, which
                        // *out <= 0 would not be. "0.02" passes, "0.02s" stops short of the end,
                        // and "inf" parses but is not finite.
                        if (v.empty() || ec != std::errc() || at != end || !(*out > 0) ||
                            !std::isfinite(*out) || *out > 1)
                          return "%canonical_option% takes seconds, more than 0 and at most 1";
                        return "";
                      }),
      ("headless: game time per frame in seconds (default " + step_default + ")").c_str());
  add("screenshot", text(&o->screenshot, "FILE"),
      "window mode: write a PNG of the screen before exit");
  add("window", checked<Size>(window, "WxH", parse_size),
      ("the window's size in pixels for this run, over the remembered\n"
       "one (default: the remembered size, else " +
       window_default + ")")
          .c_str());
  add("dump-tree", po::bool_switch(&o->dump_tree),
      "at exit, print the visible objects with their texts (JSON lines)");
  add("config", text(&o->config, "FILE"), "a configuration file over content/config.json");
  add("data-url", text(&o->data_url, "URL"), "data server base URL (default: the embedded server)");
  add("account-url", text(&o->account_url, "URL"),
      "account server base URL (default: the embedded server)");
  add("image-url", text(&o->image_url, "URL"),
      "image server base URL (default: the embedded server)");
  add("scenes-dir", text(&o->scenes_dir, "DIR"), "also look for scene layouts in DIR");
  add("autoplay",
      checked<int>(&o->autoplay, "N",
                   [](const std::string& v, int* out) {
                     long n = 0;
                     if (!whole_number(v, &n)) return "%canonical_option% takes a whole number";
                     if (n < 0 || n > 400) return "%canonical_option% takes 0 to 400 levels";
                     *out = static_cast<int>(n);
                     return "";
                   }),
      "play N levels through the UI and print a line per level");
  add("app-version", text(&o->app_version, "X.Y.Z"),
      "the embedded server's version check answers X.Y.Z");
  add("update-mandatory", po::bool_switch(&o->update_mandatory),
      "the embedded server's version check marks updates mandatory");
  add("help,h", po::bool_switch(&o->help), "this text");
  return table;
}

}  // namespace

std::string usage() {
  Options o;
  Size window;
  return "usage: tessaro [flags]\n" + option_help(flags(&o, &window), 24);
}

std::optional<Options> parse_options(int argc, char** argv, std::string* error) {
  Options o;
  Size window;
  const po::options_description table = flags(&o, &window);
  po::variables_map values;
  std::string fault = read_command_line(argc, argv, table, "flag", &values);
  if (fault.empty()) {
    try {
      // Skipped after a read fault, so an unknown flag wins over --help: the caller gets the
      // error, not an Options with help set.
      po::notify(values);
    } catch (const po::error& e) {
      fault = e.what();
    }
  }
  if (!fault.empty()) {
    if (error) *error = fault;
    return std::nullopt;
  }
  // The local size stays 0 by 0 unless the flag was stored, so copying without this test would
  // wipe out the 540 by 960 default. window_given tells the two cases apart even when the given
  // size equals the default.
  if (values.count("window")) {
    o.window_width = window.first;
    o.window_height = window.second;
    o.window_given = true;
  }
  return o;
}

}  // namespace app
