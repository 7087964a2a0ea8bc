// Scripted play: drives a running App the way a tester would — taps on named objects
// through the real hit-testing, keys, typed text, frames and seconds on the test clock —
// and checks what is on screen and in the log. The same calls are the C++ test API.
//
// Script lines (one command a line; '#' starts a comment line):
//   frames N | wait S | tap NAME | key KEY | type TEXT
//   press NAME | release NAME   (the two halves of a tap; a button acts on release)
//   expect-text NAME TEXT   (exact; "\n" is a line break)  | expect-visible NAME
//   expect-hidden NAME | expect-scene NAME | expect-log TEXT | expect-no-log TEXT
//   expect-focus NAME   (the focus ring is shown, on that object)
//   screenshot FILE
// Keys: the names of input.h ("tab", "up", "enter", "start", ...).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {

class App;
class Object;

struct Check {
  bool ok = true;
  std::string message;  // what was found instead
  explicit operator bool() const { return ok; }
  static Check pass() { return {}; }
  static Check fail(std::string m) { return {false, std::move(m)}; }
};

class Driver {
 public:
  explicit Driver(App& app) : app_(app) {}

  void frames(int n);
  // Runs frames until `seconds` of game time have passed.
  void advance(double seconds);
  // A press and a release on the named object, then one frame.
  Check tap(const std::string& name);
  Check press(const std::string& name);
  // Releases at the object's centre (wherever the press was).
  Check release(const std::string& name);
  void key(const std::string& key);
  void type(const std::string& text);

  Check expect_text(const std::string& name, const std::string& text) const;
  Check expect_visible(const std::string& name) const;
  Check expect_hidden(const std::string& name) const;
  Check expect_scene(const std::string& name) const;
  Check expect_focus(const std::string& name) const;
  Check expect_log(const std::string& line) const;
  Check expect_no_log(const std::string& line) const;
  Check screenshot(const std::string& file);

  // The first visible object of that name, else the first of that name, or null.
  Object* object(const std::string& name) const;
  // The shown text of an object: its own Text, else its child "text"/"Text".
  std::optional<std::string> text_of(const std::string& name) const;

 private:
  // The centre of a visible object that a press there would reach.
  Check aim(const std::string& name, Vec2* point) const;
  App& app_;
};

struct ScriptLine {
  int number;
  std::string command;
  std::string arg1;
  std::string arg2;
};

struct ScriptResult {
  bool ok = true;
  std::string message;  // "line N: <command>: <what was found>"
};

// Parses a script; an unknown command or a missing argument fails naming the line.
std::optional<std::vector<ScriptLine>> parse_script(const std::string& text, std::string* error);
ScriptResult run_script(Driver& driver, const std::vector<ScriptLine>& lines);

// The visible objects of the scene with their texts, one JSON object a line.
std::string dump_tree(App& app);

}  // namespace engine
