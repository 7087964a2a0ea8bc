// artgen: the generated content besides the crests.
//   artgen --out DIR --teams FILE --countries FILE --flags DIR --sounds DIR
// Imports the flags (flags/<alpha-3>.png) and the effect sounds (sounds/click|wrong|correct.ogg),
// synthesises the music loop (sounds/music.wav) and draws the UI sprites (texture/<name>.png).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/artgen/flags.h"
#include "tools/artgen/music.h"
#include "tools/artgen/sprites.h"

// Runs the steps one after another and keeps going after a failure, so a single run reports as
// many problems as it can. Each failed step prints a message and clears ok. The exit code is 0
// when all went well, 1 when a step failed and 2 for wrong usage.
int main(int argc, char** argv) {
  std::string out, teams, countries, flags, sounds;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    std::string* target = a == "--out"         ? &out
                          : a == "--teams"     ? &teams
                          : a == "--countries" ? &countries
                          : a == "--flags"     ? &flags
                          : a == "--sounds"    ? &sounds
                                               : nullptr;
    // An unknown option ends the parsing, and the arguments after it are not read.
    if (target == nullptr) break;
    *target = argv[i + 1];
  }
  // argc counts the program name, so complete option pairs make it odd. The two table paths are
  // not required here.
  if (out.empty() || flags.empty() || sounds.empty() || argc % 2 == 0) {
    std::fprintf(
        stderr, "usage: artgen --out DIR --teams FILE --countries FILE --flags DIR --sounds DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root(out);
  std::error_code ec;
  bool ok = true;

  // import_flags() sets its flag to true at the start, so it gets its own variable, which is then
  // merged into ok.
  bool flags_ok = true;
  const auto placeholders = tools::import_flags(countries, teams, flags, out, flags_ok);
  if (!flags_ok) std::fprintf(stderr, "artgen: could not write the flags\n");
  for (const auto& code : placeholders)
    std::fprintf(stderr, "artgen: no flag for \"%s\", placeholder written\n", code.c_str());
  ok = ok && flags_ok;

  fs::create_directories(root / "sounds", ec);
  // The freedesktop theme names; the effects keep their Ogg Vorbis encoding.
  const std::pair<const char*, const char*> effects[] = {
      {"audio-volume-change.oga", "click.ogg"},
      {"dialog-error.oga", "wrong.ogg"},
      {"complete.oga", "correct.ogg"},
  };
  for (const auto& [from, to] : effects) {
    // copy_file() clears ec when it succeeds, so the test below sees this copy alone and not an
    // earlier error.
    fs::copy_file(fs::path(sounds) / from, root / "sounds" / to,
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "artgen: cannot copy %s: %s\n", from, ec.message().c_str());
      ok = false;
    }
  }
  // Must come after the sounds directory is created, because opening a file for writing does not
  // create its folder.
  if (!tools::write_wav((root / "sounds" / "music.wav").string(), tools::music_loop(),
                        tools::kMusicRate)) {
    std::fprintf(stderr, "artgen: cannot write music.wav\n");
    ok = false;
  }

  fs::create_directories(root / "texture", ec);
  for (const auto& s : tools::ui_sprites()) {
    if (!s.image.write_png((root / "texture" / (s.name + ".png")).string())) {
      std::fprintf(stderr, "artgen: cannot write texture/%s.png\n", s.name.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
