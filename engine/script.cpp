/*
 * Parses a play script into lines, then drives a running App through them and stops at the first
 * check that fails. parse_script has to come first: run_script picks the action by command name
 * and converts the numbers, leaving it to the parser to report unknown commands and missing
 * arguments. The input methods of Driver queue an event and run a frame, so the next line sees its
 * effect, while the expect methods only look. Once the App asks to quit, no more frames run,
 * though the remaining lines are still carried out.
 */
#include "engine/script.h"

#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"

namespace engine {
namespace {

std::string shown(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only a backslash followed by n is replaced; other backslashes, also one at the very end, are
    // kept as typed.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

Object* first_visible(Object& root, const std::string& name) {
  Object* found = nullptr;
  for_each_in_draw_order(root, [&](Object& o) {
    if (!found && o.name == name && o.visible()) found = &o;
  });
  return found;
}

// Built once, on the first call. parse_script checks against it, so a misspelt key fails before
// play starts; letters count in lower case only.
const std::set<std::string>& key_names() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> k{"backspace", "escape", "enter", "left",    "right", "up",
                            "down",      "space",  "tab",   "backtab", "start"};
    for (char c = 'a'; c <= 'z'; ++c) k.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) k.insert(std::string(1, c));
    return k;
  }();
  return keys;
}

}  // namespace

void Driver::frames(int n) {
  for (int i = 0; i < n && !app_.quit_requested(); ++i) app_.frame();
}

// With a step of 1/60, 0.05 seconds takes three frames; without the 1e-6 allowance a sum just
// under 0.05 would cost a fourth.
void Driver::advance(double seconds) {
  double step = app_.options().fixed_step > 0 ? app_.options().fixed_step : 1.0 / 60;
  const double start = app_.ctx().time.time;
  // Frames of the fixed step until the time has passed (tolerating rounding).
  while (app_.ctx().time.time - start < seconds - 1e-6 && !app_.quit_requested())
    app_.frame(static_cast<float>(step));
}

// Several objects may share a name, so a visible one is preferred. The fallback also finds hidden
// ones, which lets callers tell a hidden object from a missing one.
Object* Driver::object(const std::string& name) const {
  Scene* s = app_.scene();
  if (!s) return nullptr;
  if (Object* o = first_visible(s->root(), name)) return o;
  return s->find(name);
}

std::optional<std::string> Driver::text_of(const std::string& name) const {
  Object* o = object(name);
  if (!o) return std::nullopt;
  if (Text* t = o->label()) return t->text;
  return std::nullopt;
}

// Gives the point only when a hit test at the centre returns this very object, so tap() and
// press() cannot click through something that lies on top. On failure the point is left untouched.
Check Driver::aim(const std::string& name, Vec2* point) const {
  Object* o = object(name);
  if (!o) return Check::fail("no object named " + name);
  if (!o->visible()) return Check::fail(name + " is hidden");
  Rect r = o->world_rect();
  if (r.empty()) return Check::fail(name + " has no size");
  Object* blocker = nullptr;
  Object* hit = hit_test(app_.scene()->root(), r.centre(), &blocker);
  if (hit != o) {
    // Names the object that took the hit, or the blocker when none did. With no other object in
    // the way, the target itself ignores clicks.
    if (blocker && blocker != o && !(hit == o))
      return Check::fail(name + " is covered by " + (hit ? hit->name : blocker->name));
    return Check::fail(name + " does not take clicks");
  }
  *point = r.centre();
  return Check::pass();
}

Check Driver::tap(const std::string& name) {
  Vec2 p{};
  if (Check c = aim(name, &p); !c) return c;
  app_.input().queue_click(p);
  frames(1);
  return Check::pass();
}

Check Driver::press(const std::string& name) {
  Vec2 p{};
  if (Check c = aim(name, &p); !c) return c;
  app_.input().queue_press(p);
  frames(1);
  return Check::pass();
}

// Does not go through aim(): the object may have been hidden or covered since the press, and the
// release must still be sent.
Check Driver::release(const std::string& name) {
  Object* o = object(name);
  if (!o) return Check::fail("no object named " + name);
  app_.input().queue_release(o->world_rect().centre());
  frames(1);
  return Check::pass();
}

void Driver::key(const std::string& k) {
  app_.input().queue_key(k);
  frames(1);
  // Queued after the frame, so the key is still down while that frame runs.
  app_.input().queue_key_up(k);
}

void Driver::type(const std::string& text) {
  app_.input().queue_text(text);
  frames(1);
}

Check Driver::expect_text(const std::string& name, const std::string& text) const {
  Object* o = object(name);
  if (!o) return Check::fail("no object named " + name);
  auto t = text_of(name);
  if (!t) return Check::fail(name + " has no text");
  if (*t != text) return Check::fail("text is \"" + shown(*t) + "\"");
  return Check::pass();
}

Check Driver::expect_visible(const std::string& name) const {
  Object* o = object(name);
  if (!o) return Check::fail("no object named " + name);
  if (!o->visible()) return Check::fail(name + " is hidden");
  return Check::pass();
}

// A missing object fails instead of counting as hidden, so a misspelt name cannot pass.
Check Driver::expect_hidden(const std::string& name) const {
  Object* o = object(name);
  if (!o) return Check::fail("no object named " + name);
  if (o->visible()) return Check::fail(name + " is visible");
  return Check::pass();
}

// Having the focus is not enough: the ring must be shown too, so an object focused without a
// visible ring fails.
Check Driver::expect_focus(const std::string& name) const {
  Scene* s = app_.scene();
  if (!s) return Check::fail("no scene");
  Focus& f = app_.input().keyboard_focus();
  Object* o = f.current(s->root(), &s->modals());
  if (!o) return Check::fail("nothing can take the focus");
  if (!f.shown()) return Check::fail("the focus ring is hidden");
  if (o->name != name) return Check::fail("the focus is on " + o->name);
  return Check::pass();
}

Check Driver::expect_scene(const std::string& name) const {
  Scene* s = app_.scene();
  // Without a scene the name is "(none)", which a script can also expect.
  std::string cur = s ? s->name() : "(none)";
  if (cur != name) return Check::fail("scene is " + cur);
  return Check::pass();
}

Check Driver::expect_log(const std::string& line) const {
  if (!LogSinks::contains(line)) return Check::fail("no such log line");
  return Check::pass();
}

Check Driver::expect_no_log(const std::string& line) const {
  if (LogSinks::contains(line)) return Check::fail("the line was logged");
  return Check::pass();
}

Check Driver::screenshot(const std::string& file) {
  if (!app_.renderer().screenshot(file)) return Check::fail("no window to take a screenshot of");
  return Check::pass();
}

std::optional<std::vector<ScriptLine>> parse_script(const std::string& text, std::string* error) {
  std::vector<ScriptLine> out;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  auto bad = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number matches the script as written.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t b = raw.find_first_not_of(" \t");
    if (b == std::string::npos || raw[b] == '#') continue;
    std::string line = raw.substr(b);
    std::size_t sp = line.find(' ');
    ScriptLine l{number, line.substr(0, sp), "", ""};
    std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    // Refers into l, so it must not be read after l is moved into out.
    const std::string& c = l.command;
    if (c == "frames" || c == "wait" || c == "tap" || c == "press" || c == "release" ||
        c == "key" || c == "expect-visible" || c == "expect-hidden" || c == "expect-scene" ||
        c == "screenshot" || c == "expect-focus") {
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
      // Trailing blanks are gone, so a space left here means a second argument or a doubled space
      // after the command: both are refused.
      if (rest.empty() || rest.find(' ') != std::string::npos)
        return bad(c + " takes one argument");
      l.arg1 = rest;
      if (c == "frames") {
        char* end = nullptr;
        long n = std::strtol(rest.c_str(), &end, 10);
        if (*end || n < 0) return bad("frames takes a whole number");
      } else if (c == "wait") {
        char* end = nullptr;
        double s = std::strtod(rest.c_str(), &end);
        // Written as !(s >= 0) to refuse NaN as well; an infinite wait would keep advance()
        // running until the app quits.
        if (*end || !(s >= 0) || !std::isfinite(s)) return bad("wait takes seconds");
      } else if (c == "key" && !key_names().count(rest)) {
        return bad("unknown key " + rest);
      }
    } else if (c == "expect-text") {
      std::size_t sp2 = rest.find(' ');
      if (rest.empty()) return bad("expect-text takes a name and a text");
      l.arg1 = rest.substr(0, sp2);
      // A name without a text expects an empty text. Blanks after the separating space belong to
      // the text, as the comparison is exact.
      l.arg2 = sp2 == std::string::npos ? "" : unescape(rest.substr(sp2 + 1));
    } else if (c == "expect-log" || c == "expect-no-log" || c == "type") {
      if (rest.empty()) return bad(c + " takes a text");
      l.arg1 = unescape(rest);
    } else {
      return bad("unknown command " + c);
    }
    out.push_back(std::move(l));
  }
  return out;
}

ScriptResult run_script(Driver& d, const std::vector<ScriptLine>& lines) {
  for (const auto& l : lines) {
    // Passes by default, so commands that return no Check, such as frames or key, cannot fail the
    // run.
    Check r;
    const std::string& c = l.command;
    if (c == "frames")
      d.frames(std::stoi(l.arg1));
    else if (c == "wait")
      d.advance(std::stod(l.arg1));
    else if (c == "tap")
      r = d.tap(l.arg1);
    else if (c == "press")
      r = d.press(l.arg1);
    else if (c == "release")
      r = d.release(l.arg1);
    else if (c == "key")
      d.key(l.arg1);
    else if (c == "type")
      d.type(l.arg1);
    else if (c == "expect-text")
      r = d.expect_text(l.arg1, l.arg2);
    else if (c == "expect-visible")
      r = d.expect_visible(l.arg1);
    else if (c == "expect-hidden")
      r = d.expect_hidden(l.arg1);
    else if (c == "expect-scene")
      r = d.expect_scene(l.arg1);
    else if (c == "expect-log")
      r = d.expect_log(l.arg1);
    else if (c == "expect-no-log")
      r = d.expect_no_log(l.arg1);
    else if (c == "screenshot")
      r = d.screenshot(l.arg1);
    else if (c == "expect-focus")
      r = d.expect_focus(l.arg1);
    if (!r) {
      std::string what = c + " " + l.arg1 + (l.arg2.empty() ? "" : " " + shown(l.arg2));
      return {false, "line " + std::to_string(l.number) + ": " + what + ": " + r.message};
    }
  }
  return {};
}

// Lists only objects that are visible and have an area, in draw order, so later lines are drawn
// later. Without a scene the result is empty.
std::string dump_tree(App& app) {
  std::string out;
  Scene* s = app.scene();
  if (!s) return out;
  for_each_in_draw_order(s->root(), [&](Object& o) {
    if (!o.visible()) return;
    Rect r = o.world_rect();
    if (r.empty()) return;
    nlohmann::json j;
    j["name"] = o.name;
    j["rect"] = {r.left, r.bottom, r.right, r.top};
    if (o.text) j["text"] = o.text->text;
    // Invalid UTF-8 in a name or text is replaced; the default handler would throw.
    out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  });
  return out;
}

}  // namespace engine
