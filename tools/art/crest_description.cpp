/*
 * Turns one table row into a crest description, or into an error naming the line and the word that
 * is wrong. The columns are read left to right through one Reader, which knows the club's colours
 * and writes the caller's error object; the first failure ends the reading and the half-built
 * description is dropped. Words go through fixed tables, numbers through a range check and colours
 * through the shared palette. Rules that tie two columns together, such as stars needing a ring to
 * sit on, wait until the columns are read.
 */
#include "tools/art/crest_description.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace tools {

namespace {

// A vocabulary word with the enumerator it stands for. The array sizes below must equal the number
// of entries: a larger one would leave entries with a null word, which lookup() would compare with
// a string.
template <typename E>
struct Named {
  const char* word;
  E value;
};

constexpr std::array<Named<Outline>, 13> kOutlines{{
    {"round", Outline::kRound},
    {"heater", Outline::kHeater},
    {"iberian", Outline::kIberian},
    {"french", Outline::kFrench},
    {"notched", Outline::kNotched},
    {"pinched", Outline::kPinched},
    {"oval", Outline::kOval},
    {"square", Outline::kSquare},
    {"octagon", Outline::kOctagon},
    {"diamond", Outline::kDiamond},
    {"pointed", Outline::kPointed},
    {"triangle", Outline::kTriangle},
    {"hexagon", Outline::kHexagon},
}};

// Divisions without a count; stripes-N, hoops-N and bendy-N are read apart.
constexpr std::array<Named<Division>, 17> kDivisions{{
    {"plain", Division::kPlain},
    {"halves", Division::kHalves},
    {"per-fess", Division::kPerFess},
    {"per-bend", Division::kPerBend},
    {"per-bend-sinister", Division::kPerBendSinister},
    {"quarters", Division::kQuarters},
    {"sash", Division::kSash},
    {"sash-sinister", Division::kSashSinister},
    {"cross", Division::kCross},
    {"saltire", Division::kSaltire},
    {"chequy", Division::kChequy},
    {"lozengy", Division::kLozengy},
    {"pale", Division::kPale},
    {"fess", Division::kFess},
    {"chevron", Division::kChevron},
    {"chevron-reversed", Division::kChevronReversed},
    {"bordure", Division::kBordure},
}};

constexpr std::array<Named<Place>, 13> kPlaces{{
    {"centre", Place::kCentre},
    {"full", Place::kFull},
    {"chief", Place::kChief},
    {"base", Place::kBase},
    {"dexter", Place::kDexter},
    {"sinister", Place::kSinister},
    {"dexter-chief", Place::kDexterChief},
    {"sinister-chief", Place::kSinisterChief},
    {"dexter-base", Place::kDexterBase},
    {"sinister-base", Place::kSinisterBase},
    {"above", Place::kAbove},
    {"below", Place::kBelow},
    {"behind", Place::kBehind},
}};

// Divisions a chief band may carry (it is too low for the rest to read).
constexpr std::array<Division, 8> kChiefDivisions{
    Division::kPlain, Division::kHalves,  Division::kStripes,  Division::kHoops,
    Division::kCross, Division::kSaltire, Division::kQuarters, Division::kChequy,
};

// Matches the whole word, case included. The scan takes the first hit, so a repeated word would
// hide the later entry; nullopt is for the caller to report.
template <typename E, size_t N>
std::optional<E> lookup(const std::array<Named<E>, N>& table, const std::string& word) {
  for (const auto& n : table)
    if (word == n.word) return n.value;
  return std::nullopt;
}

// Reads a whole decimal number within lo..hi, both ends included. from_chars skips no blanks and
// takes no plus sign, and stopping short of the end counts as a failure: with 2..15, "12" gives
// 12, while "+3", "3x" and "16" give nullopt.
std::optional<int> number(const std::string& s, int lo, int hi) {
  int v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

// Splits on `sep` keeping empty parts ("a,,b" has three), unlike tables.h's split of "".
std::vector<std::string> parts(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    // The last part is pushed before this test, so the result holds at least one element, even for
    // an empty text; callers index element 0 on that ground.
    if (p == std::string::npos) return out;
    start = p + 1;
  }
}

// What a row is checked against, and where its first error goes.
class Reader {
 public:
  // Column 3 of the team row lists the club's colours, separated by bars. A shorter row leaves the
  // list empty, which colour() reads as no restriction.
  Reader(const TsvRow& team, int line, DescriptionError& error) : line_(line), error_(error) {
    if (team.size() > 3) club_colours_ = split(team[3], '|');
  }

  // Records the error and returns false, so a check can fail and leave in one statement. It is the
  // only writer of the error object, which therefore keeps its old content when a row is good.
  bool fail(const std::string& word, const std::string& what) {
    error_ = {line_, word, what};
    return false;
  }

  // A colour word the club may use; `edge` allows black for every club.
  bool colour(const std::string& word, Rgba& out, bool edge = false) {
    for (const ColourWord& c : colour_words()) {
      if (word != c.word) continue;
      const bool metal = c.table_names.empty();
      const bool black = word == "black";
      bool allowed = metal || club_colours_.empty() || (black && edge);
      for (const auto& name : c.table_names)
        allowed = allowed || std::find(club_colours_.begin(), club_colours_.end(), name) !=
                                 club_colours_.end();
      if (!allowed) return fail(word, "not a colour of this club");
      out = c.shade;
      return true;
    }
    return fail(word, "no such colour");
  }

  bool colours(const std::string& list, std::vector<Rgba>& out, size_t most) {
    const auto words = parts(list, ',');
    if (words.size() > most) return fail(list, "too many colours");
    for (const auto& w : words) {
      Rgba c;
      if (!colour(w, c)) return false;
      out.push_back(c);
    }
    return true;
  }

  bool division(const std::string& word, Field& f) {
    if (auto d = lookup(kDivisions, word)) {
      f.division = *d;
      return true;
    }
    // The text after the prefix must be the whole count: "hoops-5" leaves "5" and gives kHoops
    // with count 5, while "hoops-" and "hoops-1" are refused. For words from the table `count`
    // keeps its default 0.
    for (auto [prefix, d] :
         {std::pair{"stripes-", Division::kStripes}, std::pair{"hoops-", Division::kHoops},
          std::pair{"bendy-", Division::kBendy}}) {
      const std::string p = prefix;
      if (word.starts_with(p)) {
        const auto n = number(word.substr(p.size()), 2, 15);
        if (!n) return fail(word, "a count of 2 to 15 after the dash");
        f.division = d;
        f.count = *n;
        return true;
      }
    }
    return fail(word, "no such field");
  }

  // How many colours a division needs at least.
  static size_t needs(Division d) { return d == Division::kPlain ? 1 : 2; }

  // The division is read first because it sets the minimum of colours: "halves" with "red" is
  // refused, "plain" with "red" passes.
  bool field(const std::string& div, const std::string& cols, Field& f) {
    if (!division(div, f)) return false;
    if (!colours(cols, f.colours, 3)) return false;
    if (f.colours.size() < needs(f.division)) return fail(cols, "too few colours for " + div);
    return true;
  }

  // Reads each half as a small field of its own; without a colon it is a plain one.
  // "red|halves:blue,white" gives two fields, the first plain red, the second halved blue and
  // white.
  bool chief(const std::string& text, std::vector<Field>& out) {
    if (text == "-") return true;
    const auto halves = parts(text, '|');
    if (halves.size() > 2) return fail(text, "a chief has at most two halves");
    for (const auto& h : halves) {
      Field f;
      const size_t colon = h.find(':');
      if (colon == std::string::npos) {
        if (!field("plain", h, f)) return false;
      } else {
        if (!field(h.substr(0, colon), h.substr(colon + 1), f)) return false;
        if (std::find(kChiefDivisions.begin(), kChiefDivisions.end(), f.division) ==
            kChiefDivisions.end())
          return fail(h.substr(0, colon), "not a division a chief can carry");
      }
      out.push_back(std::move(f));
    }
    return true;
  }

  // Takes the text apart from its ends inwards. "2*star@chief:gold/black+small" first loses
  // "+small" (scale 0.6); then "@" at 6 and ":" at 12 cut out the place "chief"; "2*" gives the
  // count, "star" goes to `known`, and gold and black become colour and edge. `c` must arrive with
  // its defaults, as parts that are not written leave their fields alone.
  bool charge(const std::string& text, const std::function<bool(const std::string&)>& known,
              Charge& c) {
    std::string s = text;
    // Modifiers at the end.
    for (size_t plus; (plus = s.rfind('+')) != std::string::npos; s.resize(plus)) {
      // Modifiers are read from the right, so where two sizes are given the one nearer the start
      // is applied last and stands.
      const std::string mod = s.substr(plus + 1);
      if (mod == "small") {
        c.scale = 0.6;
      } else if (mod == "large") {
        c.scale = 1.3;
      } else if (mod == "flip") {
        c.flip = true;
      } else {
        return fail(mod, "no such modifier");
      }
    }
    const size_t at = s.find('@'), colon = s.find(':', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos)
      return fail(text, "a charge is CHARGE@PLACE:COLOUR");
    std::string name = s.substr(0, at);
    if (const size_t star = name.find('*'); star != std::string::npos) {
      const auto n = number(name.substr(0, star), 2, 5);
      if (!n) return fail(name.substr(0, star), "a count of 2 to 5");
      c.count = *n;
      name = name.substr(star + 1);
    }
    if (!known(name)) return fail(name, "no such charge");
    c.name = name;
    const std::string place = s.substr(at + 1, colon - at - 1);
    const auto p = lookup(kPlaces, place);
    if (!p) return fail(place, "no such place");
    c.place = *p;
    const std::string ink = s.substr(colon + 1);
    const size_t slash = ink.find('/');
    // Without a slash substr() runs to the end, so the whole ink is the colour and the edge stays
    // empty.
    if (!colour(ink.substr(0, slash), c.colour)) return false;
    if (slash != std::string::npos) {
      Rgba e;
      if (!colour(ink.substr(slash + 1), e, true)) return false;
      c.edge = e;
    }
    return true;
  }

  bool stars(const std::string& text, CrestDescription& d) {
    if (text == "-") return true;
    std::string s = text;
    // The place is cut off first, so that what remains is just N:COLOUR: "3:gold@ring" sets kRing
    // and leaves "3:gold". Without it the default kAbove stays.
    if (const size_t at = s.find('@'); at != std::string::npos) {
      const std::string where = s.substr(at + 1);
      if (where == "above") {
        d.star_place = StarPlace::kAbove;
      } else if (where == "ring") {
        d.star_place = StarPlace::kRing;
      } else if (where == "chief") {
        d.star_place = StarPlace::kChief;
      } else {
        return fail(where, "stars go above, on the ring or in the chief");
      }
      s.resize(at);
    }
    const size_t colon = s.find(':');
    if (colon == std::string::npos) return fail(text, "stars are N:COLOUR");
    const auto n = number(s.substr(0, colon), 1, 10);
    if (!n) return fail(s.substr(0, colon), "a star count of 1 to 10");
    d.stars = *n;
    return colour(s.substr(colon + 1), d.star_colour);
  }

  bool ring(const std::string& text, CrestDescription& d) {
    if (text == "-") return true;
    const size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    if (colon == std::string::npos || (kind != "ring" && kind != "border"))
      return fail(kind, "a ring is ring:COLOUR or border:COLOUR");
    d.ring = kind == "ring" ? CrestDescription::Ring::kRing : CrestDescription::Ring::kBorder;
    const auto cols = parts(text.substr(colon + 1), ',');
    if (cols.size() > 2) return fail(text, "a ring has a colour and at most one edge");
    // A border is a thin edge: black is every club's there, as on a charge's edge.
    if (!colour(cols[0], d.ring_colour, d.ring == CrestDescription::Ring::kBorder)) return false;
    if (cols.size() == 2) {
      if (!colour(cols[1], d.ring_edge, true)) return false;
      // ring_edge is a plain Rgba with no empty state, so the flag tells whether one was written.
      d.ring_edge_given = true;
    }
    return true;
  }

 private:
  int line_;
  DescriptionError& error_;
  std::vector<std::string> club_colours_;
};

}  // namespace

// Built on the first call, which the language guards between threads, and constant after that.
// colour() opens an entry with no table names to every club, so a new club colour must list its
// names here.
const std::vector<ColourWord>& colour_words() {
  // Shades chosen for the crests, deeper than the team screen's swatches where a pure
  // primary would glare; each word stands for the team-table names a club's row may list.
  static const std::vector<ColourWord> kWords = {
      {"white", rgb8(250, 250, 250), {}},
      {"silver", rgb8(196, 200, 206), {}},
      {"gold", rgb8(236, 188, 52), {}},
      {"black", rgb8(22, 22, 26), {"Nero"}},
      {"red", rgb8(214, 26, 38), {"Rosso"}},
      {"crimson", rgb8(150, 20, 40), {"Rosso Porpora"}},
      {"claret", rgb8(122, 30, 56), {"Bordeaux"}},
      {"maroon", rgb8(130, 18, 42), {"Granata"}},
      {"blue", rgb8(10, 74, 168), {"Blu"}},
      {"royal-blue", rgb8(18, 52, 150), {"Blu Reale"}},
      {"navy", rgb8(16, 30, 82), {"Blu marino"}},
      {"cobalt", rgb8(0, 71, 171), {"Blu Cobalto"}},
      {"dodger-blue", rgb8(30, 144, 255), {"Blu Dodger"}},
      {"light-blue", rgb8(40, 150, 215), {"Azzurro"}},
      {"sky-blue", rgb8(124, 190, 236), {"Celeste"}},
      {"green", rgb8(0, 128, 72), {"Verde"}},
      {"yellow", rgb8(252, 214, 0), {"Giallo"}},
      {"amber", rgb8(255, 184, 0), {"Ambra"}},
      {"orange", rgb8(244, 118, 20), {"Arancione"}},
      {"purple", rgb8(92, 46, 145), {"Viola"}},
      {"mauve", rgb8(200, 160, 230), {"Malva"}},
      {"pink", rgb8(244, 168, 190), {"Rosa"}},
      {"grey", rgb8(128, 130, 136), {"Grigio"}},
  };
  return kWords;
}

// Every path that returns nullopt has filled `error` through the reader. A row with several faults
// reports just the first one met.
std::optional<CrestDescription> parse_description(
    const TsvRow& row, const TsvRow& team, int line,
    const std::function<bool(const std::string&)>& known_charge, DescriptionError& error) {
  Reader r(team, line, error);
  // This must stay ahead of the other checks: the columns are read below by fixed index, up to
  // row[7].
  if (row.size() != 8) {
    r.fail(std::to_string(row.size()) + " fields", "a row has 8 fields");
    return std::nullopt;
  }
  CrestDescription d;
  d.name = row[0];
  const std::string team_name = team.empty() ? "" : team[0];
  if (d.name != team_name) {
    r.fail(d.name, "the team table's row says '" + team_name + "'");
    return std::nullopt;
  }
  const auto outline = lookup(kOutlines, row[1]);
  if (!outline) {
    r.fail(row[1], "no such outline");
    return std::nullopt;
  }
  d.outline = *outline;
  const auto divisions = parts(row[2], '|'), tinctures = parts(row[3], '|');
  if (divisions.size() > 2) {
    r.fail(row[2], "a field has at most two halves");
    return std::nullopt;
  }
  // Divisions and tinctures are paired by index: "halves|plain" needs two lists, as in
  // "red,white|blue".
  if (tinctures.size() != divisions.size()) {
    r.fail(row[3], "one list of colours for each half of the field");
    return std::nullopt;
  }
  if (!r.field(divisions[0], tinctures[0], d.field)) return std::nullopt;
  if (divisions.size() == 2 && !r.field(divisions[1], tinctures[1], d.field_right.emplace()))
    return std::nullopt;
  if (!r.chief(row[4], d.chief)) return std::nullopt;
  // Tested here and not in charge(), because splitting "-" would give one part that reads as a bad
  // charge.
  if (row[5] != "-") {
    for (const auto& text : parts(row[5], ';')) {
      Charge c;
      if (!r.charge(text, known_charge, c)) return std::nullopt;
      d.charges.push_back(std::move(c));
    }
  }
  if (!r.stars(row[6], d) || !r.ring(row[7], d)) return std::nullopt;
  if (d.star_place == StarPlace::kChief && d.stars > 0 && d.chief.empty()) {
    r.fail(row[6], "stars in the chief need a chief");
    return std::nullopt;
  }
  // A border does not serve here: only ring:COLOUR gives the band the stars sit on.
  if (d.star_place == StarPlace::kRing && d.stars > 0 && d.ring != CrestDescription::Ring::kRing) {
    r.fail(row[6], "stars on the ring need a ring");
    return std::nullopt;
  }
  return d;
}

std::string describe(const DescriptionError& e, const std::string& table) {
  return table + ":" + std::to_string(e.line) + ": '" + e.word + "': " + e.what;
}

}  // namespace tools
