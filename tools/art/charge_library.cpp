/*
 * Paints a named figure into a given box on a cairo context, in a body colour with a rim in a
 * second colour. A name leads either to a simple shape traced with cairo or to an SVG path body
 * rendered by librsvg; the bodies come from a table here and from a JSON icon set that the
 * constructor reads. Before a body is drawn, its ink is measured once and the result kept in a
 * cache behind a mutex, so that the ink and not the icon's frame is centred in the box. Both kinds
 * are painted as a thickened edge layer with the body on top.
 */
#include "tools/art/charge_library.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>

namespace tools {

namespace {

constexpr double kPi = std::numbers::pi;

// Makes the colour the source of the context, alpha included, until the next call replaces it or
// cairo_restore brings back an earlier one. The fills and strokes in draw_own use whatever source
// was set last, so the place of these calls between its paint steps decides which layer gets which
// colour.
void set(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Writes the colour as # and six hex digits for the SVG text that draw_icon puts together. Alpha
// is dropped on the way, so an SVG figure is painted opaque, while the shapes coloured through
// set() keep the alpha of their ink.
std::string hex(Rgba c) {
  // Room for exactly the #, six digits and the closing zero. It suffices because the clamp below
  // holds each channel to 0 to 255, which prints as two digits; a larger number would need a
  // third.
  char buf[8];
  // Rounds to the nearest byte instead of cutting off: 0.5 gives 127.5, then 128, written as 80.
  // The clamp comes before the scaling, so 1.2 ends as ff and -0.1 as 00.
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
  return buf;
}

// Own charges, in a box from -1 to 1 (y down) and with their width-to-height ratio. The
// double-cross is the patriarchal cross of Slavic arms, its upper bar the shorter.
struct Own {
  // The key a caller asks for. own() compares it exactly, case included, and own_path() picks the
  // outline by the same text, so a name added here needs a branch there as well; without one the
  // path stays empty and nothing is painted.
  const char* name;
  // Width divided by height. It is also half the width in the shape's own units, because the
  // height there runs from -1 to 1: the band with 4.0 is traced from x = -4 to 4, the double-cross
  // with 0.72 from -0.72 to 0.72.
  double aspect;
};
// draw() looks here before it looks at the SVG bodies, so an icon of the loaded set that is also
// called star or cross is not the one that gets drawn. The order of the entries shows in
// own_charge_names() and has no other effect, since the names differ.
constexpr Own kOwn[] = {
    {"ball", 1.0},    {"star", 1.0},          {"six-pointed-star", 1.0}, {"disc", 1.0},
    {"annulet", 1.0}, {"crescent", 1.0},      {"inescutcheon", 0.84},    {"band", 4.0},
    {"cross", 1.0},   {"saltire-cross", 1.0}, {"double-cross", 0.72},
};

// Silhouettes of our own where the icon set has none that fits, in its 512-unit box and its
// form (paths filled with the current colour; narrow gaps and evenodd holes show as the edge
// colour, so they carry the inner lines). Side views face the viewer's left, as on a shield:
//   round-tower     a round domed tower
//   double-eagle    a double-headed eagle, wings spread
//   devil-trident   a standing devil holding a trident
//   eiffel-tower    a lattice tower on four splayed legs
//   lion-rampant    a heraldic lion rampant
//   liver-bird      a cormorant-like bird, wing raised, a sprig in its beak
//   lion-staff      the lion rampant looking back over its shoulder, holding a staff
//   she-wolf        a wolf standing, the twins kneeling under her
//   warrior-head    a man's head in profile under a crested Greek helmet
//   fox-face        a fox's head seen from the front, ears up, the muzzle narrowing down
//   chief-head      a head in profile under a feathered war bonnet
//   sea-horse       the heraldic sea-horse: a horse's forepart on a curled fish tail
//   bull-rampant    a bull standing on its hind legs, its tail raised
//   rearing-horse   a whole horse prancing on its hind legs (the set has horse heads and
//                   ridden horses only)
//   moor-head       a Moor's head in profile, a band round the brow knotted at the back, its
//                   ends flying
//   santiago-cross  the cross of Saint James: lily-ended arms, the lower arm a sword blade
//   phoenix         a phoenix rising, wings raised like flames, its tail in three flames
//   woodpecker      a woodpecker clinging to a trunk on the viewer's right, facing it
//   snow-leopard    a walking big cat, spotted with rosettes, its long thick tail curled up
//   bear-walking    the heraldic bear walking on all fours, its claws spread
//   bear-tree       a bear standing up on the viewer's left, forepaws on the trunk of a fruit
//                   tree whose fruits are holes in its crown (a strawberry tree)
//   winged-lion     the lion of Saint Mark: a maned lion walking, a wing raised behind, a
//                   forepaw on an open book
//   shachihoko      the castle fish: a tiger-headed fish on its head, its spined back arched
//                   and its forked tail up over the head
//   four-leaf-clover  four round heart-shaped leaves and a stem (the set's clover is a cross
//                   of spikes, its shamrock has three)
//   triple-castle   three crenellated towers, the middle one higher, over a gated wall, free
//                   of the disc the set's castle sits in
//   wheel           a spoked wheel (a bicycle's): a tyre, a hub and sixteen spokes; behind a
//                   shield it shows as a rim round it
//   lockup-tower    a squat stone lock-up tower: a parapet of battlements and a pointed roof
//                   with a ball finial over a body with an arched door and two slit windows
//   sailor-head     a sailor's head in profile under a peaked cap, a pipe in his mouth, its
//                   bowl up in front of the face
//   crossed-hammers two riveting hammers crossed in saltire, heads up, the faces outward (the
//                   set's hammers are claw or war hammers)
//   heraldic-rose   the heraldic rose: five rounded outer petals with barbs between them, five
//                   inner petals and a seeded centre
//   zebra           a zebra's head and neck in profile, its mane upright, the stripes narrow
//                   gaps (the set's zebra-shield is a striped shield, not the animal)
//   puma-face       a big cat's face from the front, small round ears and whisker pads, no
//                   stripes (the set's tiger-head is striped)
//   occitan-cross   the cross of Toulouse: four voided arms widening to clechee ends, each
//                   end with three round knobs
//   mapuche-head    a Mapuche chief's head in profile, a band round the brow, long straight
//                   hair down the back
//   mastiff-head    a mastiff's head in profile: a short square muzzle, heavy hanging flews,
//                   a folded ear and a wrinkled brow (the set's hound is a pointed cartoon)
//   goat-standing   a whole goat standing, horns swept back, a beard, its short tail up (the
//                   set's goat is a head)
//   twin-castle     a city-arms castle of two crenellated towers joined by a lower wall over
//                   a gated base
//   porcupine-side  a porcupine walking, its long quills raised and sweeping back (the set's
//                   porcupine is a head, its hedgehog a curled back of dashes)
//   bayer-cross     a ring crossed by two plain bars whose ends run a little past it; the ring
//                   stops short of the bars, so they read as laid over it
//   heading-player  a player's head and shoulders in profile, a headband, heading a ball
//                   that touches the brow
//   hake            a single long-bodied fish in profile: two dorsal fins, the second long,
//                   a long anal fin and a square tail (the set's fish come in pairs or short)
//   twin-peaks      a twin-peaked mountain, the higher peak on the viewer's left, snow lines
//                   as gaps, free of the frame the set's peaks sit in
//   double-griffin  the Persepolis capital: two horned griffin forequarters back to back,
//                   forelegs folded, on a plinth
//   clover-leaf     a single three-lobed clover leaf of heart-shaped lobes, no stem
//   wavy-band       one wavy horizontal band of even height, two full waves (a river)
struct OwnSilhouette {
  // The key under which the constructor files the body. It is entered twice, before the icon set
  // is read and again after it, so that a missing set does not cost the figure and a set icon of
  // the same name does not replace it.
  const char* name;
  // SVG elements without the svg root, which ink_box() and draw_icon() put round them. Only path
  // and g tags may occur: paths_only() turns down a body with another tag, and the constructor
  // then leaves the figure out. The fill has to be currentColor, because the colour arrives
  // through the color attribute of a wrapping element; with a fixed fill the edge layer and the
  // body layer would be filled alike.
  const char* body;
};
// Lines inside a figure are gaps between its parts. In mapuche-head the hair ends at y 124, the
// band runs from 134 to 156 and the face begins at 166, which leaves two gaps of 10 units for the
// edge stroke to close. Openings such as the door of round-tower are subpaths of a path with the
// evenodd rule; under SVG's default nonzero rule, an opening traced in the same direction as its
// surround would be filled.
constexpr OwnSilhouette kOwnSilhouettes[] = {
    {"round-tower",
     "<path fill=\"currentColor\" d=\"M250 20 H262 V70 H250 Z\"/><path fill=\"currentColor\" "
     "d=\"M256 60 C206 70 170 110 164 160 H348 C342 110 306 70 256 60 Z\"/><path "
     "fill=\"currentColor\" d=\"M150 160 H362 V186 H150 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M170 186 H342 V452 H170 Z M236 452 V388 C236 370 276 370 276 388 "
     "V452 Z M200 250 C200 232 222 232 222 250 V296 H200 Z M290 250 C290 232 312 232 312 250 V296 "
     "H290 Z\"/><path fill=\"currentColor\" d=\"M138 452 H374 V492 H138 Z\"/>"},
    {"double-eagle",
     "<path fill=\"currentColor\" d=\"M236 196 C226 160 214 132 196 112 C186 100 170 96 156 100 "
     "L122 112 L150 118 C140 124 136 134 140 144 C156 132 176 134 188 148 C202 166 212 190 218 214 "
     "Z\"/><path fill=\"currentColor\" d=\"M276 196 C286 160 298 132 316 112 C326 100 342 96 356 "
     "100 L390 112 L362 118 C372 124 376 134 372 144 C356 132 336 134 324 148 C310 166 300 190 294 "
     "214 Z\"/><path fill=\"currentColor\" d=\"M126 106 A34 30 0 1 1 194 106 A34 30 0 1 1 126 106 "
     "Z\"/><path fill=\"currentColor\" d=\"M130 96 L84 112 L132 122 Z\"/><path "
     "fill=\"currentColor\" d=\"M318 106 A34 30 0 1 1 386 106 A34 30 0 1 1 318 106 Z\"/><path "
     "fill=\"currentColor\" d=\"M382 96 L428 112 L380 122 Z\"/><path fill=\"currentColor\" "
     "d=\"M216 190 C236 178 276 178 296 190 C312 220 314 268 300 310 L290 340 H222 L212 310 C198 "
     "268 200 220 216 190 Z\"/><path fill=\"currentColor\" d=\"M220 206 C180 190 130 168 82 132 "
     "L70 150 L96 172 L50 168 L46 188 L86 204 L36 212 L40 232 L90 238 L44 258 L54 276 L104 266 L74 "
     "296 L90 308 L136 280 C164 268 192 262 214 262 Z\"/><path fill=\"currentColor\" d=\"M292 206 "
     "C332 190 382 168 430 132 L442 150 L416 172 L462 168 L466 188 L426 204 L476 212 L472 232 L422 "
     "238 L468 258 L458 276 L408 266 L438 296 L422 308 L376 280 C348 268 320 262 298 262 "
     "Z\"/><path fill=\"currentColor\" d=\"M222 336 H290 L318 410 L292 402 L284 436 L256 414 L228 "
     "436 L220 402 L194 410 Z\"/><path fill=\"currentColor\" d=\"M214 320 L176 362 L156 360 L166 "
     "376 L150 390 L172 388 L180 404 L190 376 L230 338 Z\"/><path fill=\"currentColor\" d=\"M298 "
     "320 L336 362 L356 360 L346 376 L362 390 L340 388 L332 404 L322 376 L282 338 Z\"/>"},
    {"devil-trident",
     "<path fill=\"currentColor\" d=\"M118 150 H134 V496 H118 Z\"/><path fill=\"currentColor\" "
     "d=\"M86 40 L98 40 L102 110 L118 118 L120 24 L132 24 L134 118 L150 110 L154 40 L166 40 L162 "
     "128 C154 146 98 146 90 128 Z\"/><path fill=\"currentColor\" d=\"M226 54 L240 86 C252 80 268 "
     "80 280 86 L294 54 C306 74 304 96 296 108 C302 124 298 144 286 156 C276 166 244 166 234 156 "
     "C222 144 218 124 224 108 C216 96 214 74 226 54 Z\"/><path fill=\"currentColor\" d=\"M220 170 "
     "C240 162 280 162 300 170 C322 180 330 214 326 250 C322 284 312 306 300 322 H220 C208 306 198 "
     "284 194 250 C190 214 198 180 220 170 Z\"/><path fill=\"currentColor\" d=\"M214 182 C190 196 "
     "164 214 140 224 L126 216 L124 240 L146 242 C176 234 204 222 226 210 Z\"/><path "
     "fill=\"currentColor\" d=\"M304 182 C330 196 350 224 348 252 C346 268 334 280 318 282 L312 "
     "266 C324 262 330 252 328 240 C326 222 312 206 298 198 Z\"/><path fill=\"currentColor\" "
     "d=\"M222 316 H262 L248 420 L262 470 L206 474 L214 458 L226 420 Z\"/><path "
     "fill=\"currentColor\" d=\"M260 316 H300 L316 420 L344 462 L292 472 L296 454 L286 420 "
     "Z\"/><path fill=\"currentColor\" d=\"M300 300 C350 310 388 300 396 264 C402 238 386 218 402 "
     "196 L392 178 L426 186 L418 218 L410 206 C400 228 418 250 410 280 C398 324 350 334 304 322 "
     "Z\"/>"},
    {"eiffel-tower",
     "<path fill=\"currentColor\" d=\"M250 16 H262 V64 H250 Z\"/><path fill=\"currentColor\" "
     "d=\"M240 64 H272 L290 196 H222 Z\"/><path fill=\"currentColor\" d=\"M206 196 H306 V214 H206 "
     "Z\"/><path fill=\"currentColor\" d=\"M224 214 H288 L330 326 H182 Z\"/><path "
     "fill=\"currentColor\" d=\"M164 326 H348 V346 H164 Z\"/><path fill=\"currentColor\" d=\"M176 "
     "346 H240 C226 372 206 396 186 416 L150 496 H90 C124 440 150 390 176 346 Z\"/><path "
     "fill=\"currentColor\" d=\"M272 346 H336 C362 390 388 440 422 496 H362 L326 416 C306 396 286 "
     "372 272 346 Z\"/><path fill=\"currentColor\" d=\"M196 404 C226 380 286 380 316 404 L322 420 "
     "C290 398 222 398 190 420 Z\"/>"},
    {"lion-rampant",
     "<path fill=\"currentColor\" d=\"M196 28 L218 54 L242 32 L250 64 L282 54 L276 88 L308 92 L290 "
     "118 L318 136 L288 150 L304 178 L270 180 L274 212 L244 198 L232 228 L212 204 L190 226 L182 "
     "196 L154 206 L158 176 L130 166 L146 142 L124 120 L152 112 L146 82 L176 86 Z\"/><path "
     "fill=\"currentColor\" d=\"M196 68 C170 68 148 82 138 104 L104 110 C92 112 90 126 102 130 "
     "L122 136 L112 150 C108 160 118 168 128 162 L150 152 C168 168 196 170 216 158 Z\"/><path "
     "fill=\"currentColor\" d=\"M226 146 C270 156 292 196 290 240 C288 266 300 290 318 310 C348 "
     "344 346 392 310 410 C278 424 240 408 228 376 C216 344 222 312 212 286 C198 250 170 222 176 "
     "184 C180 160 200 146 226 146 Z\"/><path fill=\"currentColor\" d=\"M214 186 C184 176 152 156 "
     "132 130 L112 104 L96 112 L100 94 L84 90 L98 78 L116 80 L132 90 C154 114 184 134 222 146 "
     "Z\"/><path fill=\"currentColor\" d=\"M222 238 C190 240 156 236 128 228 L104 226 L96 240 L88 "
     "224 L72 222 L86 208 L104 208 L130 210 C160 216 190 214 220 210 Z\"/><path "
     "fill=\"currentColor\" d=\"M248 366 C224 374 188 378 158 374 L132 372 L126 386 L118 370 L102 "
     "368 L116 354 L132 354 L160 354 C190 356 216 350 240 336 Z\"/><path fill=\"currentColor\" "
     "d=\"M306 404 C308 432 302 454 288 474 L308 480 L284 488 L258 486 L240 490 C236 480 244 472 "
     "256 470 L262 466 C272 444 274 420 270 400 Z\"/><path fill=\"currentColor\" d=\"M326 330 C362 "
     "320 380 292 370 258 C360 226 364 194 390 176 L386 154 L406 168 L414 144 L424 170 L446 164 "
     "L430 186 C406 200 398 224 406 254 C420 302 396 346 332 358 Z\"/>"},
    {"liver-bird",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M196 74 C224 70 246 88 248 114 C250 "
     "126 246 138 240 148 L244 150 C232 152 214 148 204 140 C192 134 180 128 168 126 L104 122 "
     "L166 104 C170 86 180 76 196 74 Z M200 98 A8 8 0 1 0 200.1 98 Z\"/><path "
     "fill=\"currentColor\" d=\"M222 74 L238 44 L246 58 L262 40 L258 78 L240 88 Z\"/><path "
     "fill=\"currentColor\" d=\"M112 118 L120 118 L116 214 L108 214 Z\"/><path "
     "fill=\"currentColor\" d=\"M114 146 C92 132 76 140 70 156 C88 162 104 158 114 150 "
     "Z\"/><path fill=\"currentColor\" d=\"M116 170 C138 158 154 166 158 182 C140 188 124 184 "
     "116 174 Z\"/><path fill=\"currentColor\" d=\"M112 196 C92 186 78 194 74 210 C92 214 106 "
     "210 112 200 Z\"/><path fill=\"currentColor\" d=\"M206 146 C222 156 240 160 252 156 C256 "
     "190 262 212 282 230 C330 262 352 316 344 360 C338 392 314 412 282 416 L246 418 C200 414 "
     "176 380 178 334 C180 290 200 262 206 226 C210 196 200 170 206 146 Z\"/><path "
     "fill=\"currentColor\" d=\"M270 214 C276 170 288 120 316 72 L330 96 L350 46 L362 78 L390 34 "
     "L396 72 L428 36 L428 84 L462 58 L452 104 L480 96 L462 136 C436 190 396 236 350 262 C326 "
     "250 298 232 270 214 Z\"/><path fill=\"currentColor\" d=\"M300 404 L380 470 L350 474 L372 "
     "500 L330 486 L318 498 L276 418 Z\"/><path fill=\"currentColor\" d=\"M226 412 L238 412 L236 "
     "474 L262 486 L234 484 L214 490 L230 474 Z\"/><path fill=\"currentColor\" d=\"M258 414 L270 "
     "414 L272 474 L298 486 L270 484 L250 490 L264 474 Z\"/>"},
    {"lion-staff",
     "<path fill=\"currentColor\" d=\"M96 30 C96 14 120 14 120 30 C120 40 114 46 114 50 L122 496 "
     "L104 496 L100 50 C98 46 96 40 96 30 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" "
     "d=\"M226 23 L233 48 L273 40 L267 66 L306 78 L289 98 L318 126 L293 136 L306 174 L280 171 "
     "L273 212 L251 197 L227 229 L214 206 L177 223 L177 197 L136 195 L148 171 L113 151 L135 136 "
     "L113 101 L139 98 L136 57 L161 66 L177 29 L195 48 Z M294 116 A58 58 0 1 0 178 116 A58 58 0 "
     "1 0 294 116 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M244 66 C270 64 292 "
     "76 304 92 L338 104 C350 108 350 124 340 128 L318 134 L334 146 C338 156 330 164 318 160 "
     "L294 154 C280 168 254 172 236 162 C212 150 200 126 204 104 C208 82 222 68 244 66 Z M278 92 "
     "C286 88 294 92 296 98 C288 100 282 98 278 92 Z\"/><path fill=\"currentColor\" d=\"M226 146 "
     "C270 156 292 196 290 240 C288 266 300 290 318 310 C348 344 346 392 310 410 C278 424 240 "
     "408 228 376 C216 344 222 312 212 286 C198 250 170 222 176 184 C180 160 200 146 226 146 "
     "Z\"/><path fill=\"currentColor\" d=\"M214 186 C184 176 152 156 132 130 L112 104 L96 112 "
     "L100 94 L84 90 L98 78 L116 80 L132 90 C154 114 184 134 222 146 Z\"/><path "
     "fill=\"currentColor\" d=\"M222 238 C190 240 156 236 128 228 L104 226 L96 240 L88 224 L72 "
     "222 L86 208 L104 208 L130 210 C160 216 190 214 220 210 Z\"/><path fill=\"currentColor\" "
     "d=\"M248 366 C224 374 188 378 158 374 L132 372 L126 386 L118 370 L102 368 L116 354 L132 "
     "354 L160 354 C190 356 216 350 240 336 Z\"/><path fill=\"currentColor\" d=\"M306 404 C308 "
     "432 302 454 288 474 L308 480 L284 488 L258 486 L240 490 C236 480 244 472 256 470 L262 466 "
     "C272 444 274 420 270 400 Z\"/><path fill=\"currentColor\" d=\"M326 330 C362 320 380 292 "
     "370 258 C360 226 364 194 390 176 L386 154 L406 168 L414 144 L424 170 L446 164 L430 186 "
     "C406 200 398 224 406 254 C420 302 396 346 332 358 Z\"/>"},
    {"she-wolf",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M150 92 L162 46 L184 82 L198 50 L212 "
     "96 C232 110 240 132 236 152 L232 172 C212 184 196 196 180 208 L160 214 C140 214 116 208 "
     "100 204 L58 196 C44 192 42 172 56 166 L110 146 C120 124 130 104 150 92 Z M172 122 L192 118 "
     "L186 132 Z\"/><path fill=\"currentColor\" d=\"M214 112 C262 132 312 140 370 142 C420 144 "
     "452 168 456 210 C460 250 446 280 430 300 L420 300 C400 296 380 292 356 294 L300 304 C270 "
     "306 238 300 206 286 C186 276 178 254 180 228 C182 206 194 190 208 180 Z\"/><path "
     "fill=\"currentColor\" d=\"M440 172 C476 190 486 232 480 280 C476 320 468 350 454 372 L440 "
     "366 C452 330 460 296 456 254 C454 226 446 206 430 192 Z\"/><path fill=\"currentColor\" "
     "d=\"M184 250 L212 262 L208 456 L230 470 L180 472 L186 456 Z\"/><path fill=\"currentColor\" "
     "d=\"M220 278 L244 284 L238 440 L258 454 L214 456 L218 440 Z\"/><path fill=\"currentColor\" "
     "d=\"M388 284 C418 286 442 292 438 320 L422 352 L428 458 L450 472 L400 472 L404 456 L398 "
     "350 Z\"/><path fill=\"currentColor\" d=\"M368 292 L392 294 L384 436 L404 450 L360 452 L364 "
     "436 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M282 336 A16 16 0 1 1 282.1 "
     "336 Z M270 356 C290 344 302 360 302 380 L306 452 L262 454 C254 434 252 404 258 376 C260 "
     "358 264 348 270 344 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M338 340 "
     "A16 16 0 1 1 338.1 340 Z M326 360 C346 348 356 362 356 382 L358 452 L316 454 C308 434 308 "
     "406 314 380 C316 362 320 352 326 348 Z\"/>"},
    {"warrior-head",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M162 230 C152 236 146 242 140 252 "
     "L112 282 C108 288 112 294 120 294 L138 296 C134 304 136 312 142 314 C136 320 138 330 146 "
     "334 C144 348 150 362 166 366 C186 370 206 370 218 380 L222 470 L352 470 C336 430 330 390 "
     "338 350 C344 320 356 290 352 256 L346 244 Z M196 262 C204 254 220 254 226 262 C218 268 204 "
     "268 196 262 Z\"/><path fill=\"currentColor\" d=\"M146 204 C150 150 196 110 256 108 C320 "
     "106 372 144 384 200 C392 240 390 290 380 330 L356 350 C364 300 366 260 352 232 L164 216 "
     "Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M150 150 C140 100 180 40 260 30 "
     "C350 20 430 70 452 150 C466 200 462 260 440 310 L410 302 C428 256 430 210 418 170 C400 104 "
     "340 70 270 76 C214 80 176 110 170 156 Z M200 80 L214 98 M0 0 Z\"/><path "
     "fill=\"currentColor\" d=\"M214 70 L226 104 L240 100 L230 64 Z M262 56 L266 94 L280 94 L278 "
     "56 Z M316 58 L306 96 L320 100 L332 64 Z M366 80 L344 110 L356 118 L380 92 Z M410 118 L378 "
     "140 L386 152 L420 134 Z\"/>"},
    {"fox-face",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M256 150 C300 150 340 136 366 116 "
     "L430 28 C446 90 440 150 420 196 C450 222 474 250 486 290 C454 296 430 300 404 316 C370 350 "
     "320 420 256 480 C192 420 142 350 108 316 C82 300 58 296 26 290 C38 250 62 222 92 196 C72 "
     "150 66 90 82 28 L146 116 C172 136 212 150 256 150 Z M392 92 L400 170 L360 142 Z M120 92 "
     "L152 142 L112 170 Z M186 252 C204 238 228 244 236 266 C216 272 198 268 186 252 Z M326 252 "
     "C308 238 284 244 276 266 C296 272 314 268 326 252 Z M226 418 C240 408 272 408 286 418 C278 "
     "436 266 444 256 446 C246 444 234 436 226 418 Z\"/>"},
    {"chief-head",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M160 236 C152 242 146 248 140 256 "
     "L112 282 C108 288 112 294 120 294 L138 296 C134 304 136 312 142 314 C136 320 138 330 146 "
     "334 C144 348 150 362 166 366 C186 370 206 370 218 380 L222 470 L352 470 C336 430 330 390 "
     "338 350 C344 320 356 290 352 256 L346 244 Z M196 268 C204 260 220 260 226 268 C218 274 204 "
     "274 196 268 Z\"/><path fill=\"currentColor\" d=\"M154 206 L362 226 L360 252 L150 230 "
     "Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M139 212 C97 174 61 112 60 50 "
     "C113 82 149 144 161 200 Z M73 101 C69 86 65 68 64 56 C73 63 87 76 97 87 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M162 211 C131 165 113 97 128 38 C171 81 "
     "189 149 186 205 Z M128 89 C128 75 128 56 130 45 C138 54 147 70 155 82 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M186 210 C168 159 168 90 198 38 C228 90 "
     "228 159 210 210 Z M184 87 C188 73 193 56 198 45 C203 56 208 73 212 87 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M210 209 C206 156 223 91 265 50 C281 107 "
     "264 172 234 216 Z M240 92 C247 80 256 65 264 57 C266 68 266 85 267 99 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M235 209 C245 157 277 100 328 73 C329 130 "
     "297 187 257 221 Z M293 106 C303 96 315 84 325 78 C324 89 320 106 317 120 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M261 208 C283 162 328 117 383 104 C370 159 "
     "325 204 279 226 Z M342 126 C353 119 368 112 379 108 C375 119 368 134 361 145 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M288 208 C320 170 374 139 429 141 C404 191 "
     "350 222 300 230 Z M384 151 C397 148 413 145 424 144 C418 153 407 165 398 175 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M315 209 C354 181 413 165 465 182 C429 223 "
     "370 239 321 233 Z M420 180 C433 180 449 181 459 184 C451 191 438 200 427 207 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M342 211 C386 194 446 194 490 224 C446 254 "
     "386 254 342 236 Z M449 210 C460 214 475 219 484 224 C475 229 460 234 449 238 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M381 230 C425 275 462 346 464 413 C409 374 "
     "372 303 359 242 Z M450 357 C454 373 459 393 460 406 C450 397 436 382 425 370 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M384 237 C416 303 436 395 421 471 C377 408 "
     "357 315 360 243 Z M421 403 C421 423 421 447 419 462 C411 449 401 427 394 409 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M378 245 C392 308 386 390 352 449 C326 386 "
     "332 304 354 243 Z M370 393 C364 409 358 429 352 441 C348 429 345 408 342 391 Z\"/>"},
    {"sea-horse",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M196 36 L212 78 C250 98 270 140 290 "
     "190 C306 230 312 270 300 310 L220 320 C200 290 190 260 186 230 C170 214 150 200 130 196 "
     "L92 196 C76 194 70 176 80 166 L150 110 C160 84 176 60 196 36 Z M156 132 L176 128 L170 142 "
     "Z\"/><path fill=\"currentColor\" d=\"M216 66 L262 78 L252 100 L294 110 L282 136 L322 150 "
     "L304 174 L340 194 L314 212 L344 240 L310 250 L300 200 Z\"/><path fill=\"currentColor\" "
     "d=\"M200 246 L140 256 L110 286 L124 298 L150 278 L210 274 Z\"/><path fill=\"currentColor\" "
     "d=\"M212 290 L150 316 L132 354 L148 362 L166 334 L226 318 Z\"/><path fill=\"currentColor\" "
     "d=\"M222 312 C196 360 206 414 248 444 C290 470 344 462 362 428 C374 402 362 378 336 376 "
     "C350 394 346 420 324 428 C292 440 262 420 256 390 C250 360 266 334 302 306 Z\"/><path "
     "fill=\"currentColor\" d=\"M330 384 L352 330 L372 372 L412 356 L386 398 L362 396 Z\"/>"},
    {"bull-rampant",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M130 86 C160 76 196 82 210 104 C220 "
     "124 214 150 200 168 L176 192 C160 206 136 212 110 208 C88 204 82 188 88 172 C98 152 102 "
     "124 110 104 C116 94 122 90 130 86 Z M134 118 L156 112 L150 128 Z M92 178 A7 7 0 1 0 92.1 "
     "178 Z\"/><path fill=\"currentColor\" d=\"M124 100 C88 104 60 90 50 34 C72 62 98 72 130 76 "
     "Z\"/><path fill=\"currentColor\" d=\"M180 80 C214 68 244 64 264 20 C268 70 240 98 200 100 "
     "Z\"/><path fill=\"currentColor\" d=\"M190 90 C250 100 312 150 328 214 C342 264 338 300 346 "
     "340 C356 384 334 414 302 418 C268 422 246 402 236 370 C224 332 214 300 188 272 C162 244 "
     "150 206 160 170 Z\"/><path fill=\"currentColor\" d=\"M148 196 C170 172 236 184 246 236 "
     "C252 278 226 304 192 296 C160 288 138 240 148 196 Z\"/><path fill=\"currentColor\" "
     "d=\"M190 206 C166 222 140 232 112 236 L100 222 L80 250 L112 266 C150 264 182 254 206 242 "
     "Z\"/><path fill=\"currentColor\" d=\"M206 268 C186 290 160 306 134 312 L120 300 L104 328 "
     "L136 340 C172 334 200 318 224 300 Z\"/><path fill=\"currentColor\" d=\"M264 374 C242 408 "
     "228 440 222 466 L196 470 L194 494 L252 492 C254 458 270 426 298 400 Z\"/><path "
     "fill=\"currentColor\" d=\"M318 396 C330 426 336 452 332 472 L314 476 L312 494 L368 492 "
     "C366 458 358 424 346 392 Z\"/><path fill=\"currentColor\" d=\"M334 296 C374 286 394 256 "
     "396 218 C398 188 408 168 424 158 L444 148 L440 174 L458 180 L430 192 C418 204 416 224 416 "
     "246 C414 290 384 322 340 338 Z\"/>"},
    {"rearing-horse",
     "<path fill=\"currentColor\" d=\"M384 296 C384 296 415 295 426 302 C437 309 447 325 452 "
     "340 C457 355 455 375 456 390 C457 405 455 417 458 430 C461 443 476 470 476 470 C476 470 "
     "449 467 440 460 C431 453 427 439 424 426 C421 413 422 396 420 384 C418 372 415 363 410 "
     "356 C405 349 390 344 390 344 L384 296 Z\"/><path fill=\"currentColor\" d=\"M306 370 C306 "
     "370 306 393 304 404 C302 415 296 428 292 436 C288 444 282 452 282 452 C282 452 279 469 "
     "280 476 C281 483 290 496 290 496 L246 496 C246 496 254 484 256 476 C258 468 260 448 260 "
     "448 C260 448 269 433 270 420 C271 407 268 372 268 372 L306 370 Z\"/><path "
     "fill=\"currentColor\" d=\"M224 216 C224 216 202 198 190 192 C178 186 164 181 154 180 "
     "C144 179 132 186 132 186 C132 186 119 200 114 208 C109 216 108 228 104 234 C100 240 90 "
     "246 90 246 L112 260 C112 260 121 244 126 236 C131 228 139 218 144 214 C149 210 154 210 "
     "154 210 C154 210 174 216 184 222 C194 228 214 246 214 246 L224 216 Z\"/><path "
     "fill=\"currentColor\" d=\"M226 44 C226 44 259 52 262 56 C265 60 246 66 246 66 C246 66 "
     "282 78 286 82 C290 86 270 92 270 92 C270 92 303 111 306 116 C309 121 290 122 290 122 "
     "C290 122 316 150 318 156 C320 162 300 158 300 158 C300 158 320 192 318 196 C316 200 290 "
     "180 290 180 C290 180 273 123 262 100 C251 77 226 44 226 44 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M214 18 C214 18 223 47 232 58 C241 69 "
     "258 72 268 84 C278 96 286 111 292 128 C298 145 299 166 306 184 C313 202 325 220 336 236 "
     "C347 252 364 266 374 282 C384 298 392 315 394 330 C396 345 391 361 384 372 C377 383 364 "
     "393 352 396 C340 399 322 398 310 392 C298 386 289 372 278 360 C267 348 256 331 246 318 "
     "C236 305 225 294 218 282 C211 270 206 259 202 246 C198 233 197 218 196 206 C195 194 198 "
     "185 196 176 C194 167 190 155 184 150 C178 145 169 145 160 146 C151 147 137 155 128 156 "
     "C119 157 111 155 106 152 C101 149 97 142 98 136 C99 130 103 124 112 114 C121 104 138 90 "
     "150 78 C162 66 178 53 186 44 C194 35 196 22 196 22 L206 38 L214 18 Z M160 80 A8 8 0 1 1 "
     "176 80 A8 8 0 1 1 160 80 Z M105 138 A5 5 0 1 1 115 138 A5 5 0 1 1 105 138 Z\"/><path "
     "fill=\"currentColor\" d=\"M340 352 C340 352 360 371 368 382 C376 393 385 409 388 420 "
     "C391 431 384 446 384 446 C384 446 377 466 378 474 C379 482 392 496 392 496 L344 496 C344 "
     "496 350 484 352 476 C354 468 356 446 356 446 C356 446 343 430 334 420 C325 410 300 384 "
     "300 384 L340 352 Z\"/><path fill=\"currentColor\" d=\"M230 246 C230 246 208 230 196 226 "
     "C184 222 169 220 160 220 C151 220 142 226 142 226 C142 226 133 243 132 252 C131 261 135 "
     "274 134 282 C133 290 126 300 126 300 L152 306 C152 306 155 290 156 282 C157 274 156 264 "
     "158 258 C160 252 166 248 166 248 C166 248 187 249 196 254 C205 259 222 276 222 276 L230 "
     "246 Z\"/>"},
    {"moor-head",
     "<path fill=\"currentColor\" d=\"M152 140 L147 124 C147 124 139 114 141 110 C143 106 159 "
     "101 159 101 C159 101 155 90 159 87 C162 84 180 82 180 82 C180 82 182 71 187 68 C192 66 "
     "209 68 209 68 C209 68 217 58 223 56 C228 55 244 61 244 61 C244 61 256 52 262 52 C268 52 "
     "280 61 280 61 C280 61 296 55 301 56 C307 58 315 68 315 68 C315 68 332 66 337 68 C342 71 "
     "344 82 344 82 C344 82 362 84 365 87 C369 90 365 101 365 101 C365 101 381 106 383 110 "
     "C385 114 377 124 377 124 L376 128 L152 140 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M146 198 L384 186 C384 186 387 233 386 252 C385 271 382 285 "
     "378 300 C374 315 367 330 362 344 C357 358 349 369 346 382 C343 395 343 405 344 420 C345 "
     "435 352 470 352 470 L196 470 C196 470 200 437 198 426 C196 415 192 408 186 402 C180 396 "
     "169 397 160 392 C151 387 139 380 134 374 C129 368 131 359 128 354 C125 349 117 346 116 "
     "342 C115 338 123 333 122 328 C121 323 108 319 108 314 C108 309 121 305 122 300 C123 295 "
     "119 291 116 286 C113 281 106 270 106 270 C106 270 120 254 126 246 C132 238 137 228 140 "
     "220 C143 212 146 198 146 198 Z M156 236 C156 236 165 228 170 228 C175 228 186 234 186 "
     "234 C186 234 175 242 170 242 C165 242 156 236 156 236 Z M320 266 C319 271 317 276 314 "
     "279 C312 283 308 286 305 288 C302 289 298 290 294 289 C291 289 288 287 285 284 C283 281 "
     "281 277 280 272 C279 268 279 263 280 258 C281 253 283 248 286 245 C288 241 292 238 295 "
     "236 C298 235 302 234 306 235 C309 235 312 237 315 240 C317 243 319 247 320 252 C321 256 "
     "321 261 320 266 Z\"/><path fill=\"currentColor\" d=\"M398 186 C398 186 410 223 414 240 "
     "C418 257 422 273 422 290 C422 307 416 340 416 340 C416 340 403 311 398 296 C393 281 391 "
     "264 388 248 C385 232 382 200 382 200 L398 186 Z\"/><path fill=\"currentColor\" d=\"M410 "
     "176 C410 176 436 202 446 216 C456 230 465 245 472 260 C479 275 488 308 488 308 C488 308 "
     "464 297 454 286 C444 275 440 255 430 240 C420 225 396 196 396 196 L410 176 Z\"/><path "
     "fill=\"currentColor\" d=\"M132 150 C132 150 218 142 262 140 C306 138 394 136 394 136 "
     "L396 178 C396 178 306 178 262 180 C218 182 134 190 134 190 L132 150 Z\"/><path "
     "fill=\"currentColor\" d=\"M429 165 C427 170 425 175 421 178 C418 182 414 185 410 186 "
     "C406 188 401 188 397 187 C393 185 389 183 387 179 C384 176 382 171 382 166 C381 161 382 "
     "156 383 151 C385 146 387 141 391 138 C394 134 398 131 402 130 C406 128 411 128 415 129 "
     "C419 131 423 133 425 137 C428 140 430 145 430 150 C431 155 430 160 429 165 Z\"/>"},
    {"santiago-cross",
     "<path fill=\"currentColor\" d=\"M240 84 L272 84 L272 156 L378 156 L378 188 L272 188 L272 "
     "188 L240 188 L134 188 L134 156 L240 156 L240 84 Z\"/><path fill=\"currentColor\" "
     "d=\"M234 182 L278 182 C278 182 278 367 274 420 C270 473 256 500 256 500 C256 500 242 473 "
     "238 420 C234 367 234 182 234 182 Z\"/><path fill=\"currentColor\" d=\"M282 216 C282 219 "
     "281 223 279 226 C276 229 273 232 269 233 C265 235 260 236 256 236 C252 236 247 235 243 "
     "233 C239 232 236 229 233 226 C231 223 230 219 230 216 C230 213 231 209 233 206 C236 203 "
     "239 200 243 199 C247 197 252 196 256 196 C260 196 265 197 269 199 C273 200 276 203 279 "
     "206 C281 209 282 213 282 216 Z\"/><path fill=\"currentColor\" d=\"M244 92 C244 92 239 76 "
     "239 68 C239 60 242 52 245 44 C248 36 256 22 256 22 C256 22 264 36 267 44 C270 52 273 60 "
     "273 68 C273 76 268 92 268 92 L244 92 Z\"/><path fill=\"currentColor\" d=\"M264 84 C264 "
     "84 274 65 280 60 C286 55 296 51 302 52 C308 53 316 58 318 64 C320 70 316 88 316 88 C316 "
     "88 310 76 306 74 C302 72 295 71 290 74 C285 77 276 90 276 90 L264 84 Z\"/><path "
     "fill=\"currentColor\" d=\"M248 84 C248 84 238 65 232 60 C226 55 216 51 210 52 C204 53 "
     "196 58 194 64 C192 70 196 88 196 88 C196 88 202 76 206 74 C210 72 217 71 222 74 C227 77 "
     "236 90 236 90 L248 84 Z\"/><path fill=\"currentColor\" d=\"M232 86 L280 86 L280 100 L232 "
     "100 L232 86 Z\"/><path fill=\"currentColor\" d=\"M370 160 C370 160 386 155 394 155 C402 "
     "155 410 158 418 161 C426 164 440 172 440 172 C440 172 426 180 418 183 C410 186 402 189 "
     "394 189 C386 189 370 184 370 184 L370 160 Z\"/><path fill=\"currentColor\" d=\"M378 180 "
     "C378 180 397 190 402 196 C407 202 411 212 410 218 C409 224 404 232 398 234 C392 236 374 "
     "232 374 232 C374 232 386 226 388 222 C390 218 391 211 388 206 C385 201 372 192 372 192 "
     "L378 180 Z\"/><path fill=\"currentColor\" d=\"M378 164 C378 164 397 154 402 148 C407 142 "
     "411 132 410 126 C409 120 404 112 398 110 C392 108 374 112 374 112 C374 112 386 118 388 "
     "122 C390 126 391 133 388 138 C385 143 372 152 372 152 L378 164 Z\"/><path "
     "fill=\"currentColor\" d=\"M376 148 L376 196 L362 196 L362 148 L376 148 Z\"/><path "
     "fill=\"currentColor\" d=\"M142 184 C142 184 126 189 118 189 C110 189 102 186 94 183 C86 "
     "180 72 172 72 172 C72 172 86 164 94 161 C102 158 110 155 118 155 C126 155 142 160 142 "
     "160 L142 184 Z\"/><path fill=\"currentColor\" d=\"M134 164 C134 164 115 154 110 148 C105 "
     "142 101 132 102 126 C103 120 108 112 114 110 C120 108 138 112 138 112 C138 112 126 118 "
     "124 122 C122 126 121 133 124 138 C127 143 140 152 140 152 L134 164 Z\"/><path "
     "fill=\"currentColor\" d=\"M134 180 C134 180 115 190 110 196 C105 202 101 212 102 218 "
     "C103 224 108 232 114 234 C120 236 138 232 138 232 C138 232 126 226 124 222 C122 218 121 "
     "211 124 206 C127 201 140 192 140 192 L134 180 Z\"/><path fill=\"currentColor\" d=\"M136 "
     "196 L136 148 L150 148 L150 196 L136 196 Z\"/>"},
    {"phoenix",
     "<path fill=\"currentColor\" d=\"M227 191 C227 191 170 180 147 179 C125 177 104 181 91 "
     "181 C78 182 67 182 67 182 C67 182 84 199 98 208 C112 218 132 232 153 237 C174 242 225 "
     "237 225 237 L227 191 Z\"/><path fill=\"currentColor\" d=\"M234 192 C234 192 170 159 143 "
     "149 C117 139 92 134 76 130 C60 125 47 121 47 121 C47 121 62 144 76 158 C90 173 109 194 "
     "133 207 C156 220 218 236 218 236 L234 192 Z\"/><path fill=\"currentColor\" d=\"M240 196 "
     "C240 196 181 138 156 117 C130 97 105 83 89 72 C73 61 61 51 61 51 C61 51 70 80 82 100 C93 "
     "120 107 148 129 170 C151 192 212 232 212 232 L240 196 Z\"/><path fill=\"currentColor\" "
     "d=\"M245 200 C245 200 202 127 183 99 C164 72 143 51 131 35 C118 20 109 7 109 7 C109 7 "
     "110 38 116 61 C122 83 128 115 143 143 C158 171 207 228 207 228 L245 200 Z\"/><path "
     "fill=\"currentColor\" d=\"M247 205 C247 205 228 134 218 106 C208 79 194 57 186 41 C179 "
     "26 173 13 173 13 C173 13 166 40 165 61 C164 82 161 111 168 138 C174 164 205 223 205 223 "
     "L247 205 Z\"/><path fill=\"currentColor\" d=\"M285 191 C285 191 342 180 365 179 C387 177 "
     "408 181 421 181 C434 182 445 182 445 182 C445 182 428 199 414 208 C400 218 380 232 359 "
     "237 C338 242 287 237 287 237 L285 191 Z\"/><path fill=\"currentColor\" d=\"M278 192 C278 "
     "192 342 159 369 149 C395 139 420 134 436 130 C452 125 465 121 465 121 C465 121 450 144 "
     "436 158 C422 173 403 194 379 207 C356 220 294 236 294 236 L278 192 Z\"/><path "
     "fill=\"currentColor\" d=\"M272 196 C272 196 331 138 356 117 C382 97 407 83 423 72 C439 "
     "61 451 51 451 51 C451 51 442 80 430 100 C419 120 405 148 383 170 C361 192 300 232 300 "
     "232 L272 196 Z\"/><path fill=\"currentColor\" d=\"M267 200 C267 200 310 127 329 99 C348 "
     "72 369 51 381 35 C394 20 403 7 403 7 C403 7 402 38 396 61 C390 83 384 115 369 143 C354 "
     "171 305 228 305 228 L267 200 Z\"/><path fill=\"currentColor\" d=\"M265 205 C265 205 284 "
     "134 294 106 C304 79 318 57 326 41 C333 26 339 13 339 13 C339 13 346 40 347 61 C348 82 "
     "351 111 344 138 C338 164 307 223 307 223 L265 205 Z\"/><path fill=\"currentColor\" "
     "d=\"M236 330 C236 330 225 365 216 380 C207 395 192 405 184 420 C176 435 169 456 170 470 "
     "C171 484 188 504 188 504 C188 504 190 472 196 460 C202 448 214 438 222 430 C230 422 246 "
     "412 246 412 C246 412 238 444 240 460 C242 476 256 506 256 506 C256 506 270 476 272 460 "
     "C274 444 266 412 266 412 C266 412 282 422 290 430 C298 438 310 448 316 460 C322 472 324 "
     "504 324 504 C324 504 341 484 342 470 C343 456 336 435 328 420 C320 405 305 395 296 380 "
     "C287 365 276 330 276 330 L236 330 Z\"/><path fill=\"currentColor\" d=\"M256 104 C266 104 "
     "278 146 286 170 C294 194 302 226 302 250 C302 274 296 295 288 312 C280 329 267 352 256 "
     "352 C245 352 232 329 224 312 C216 295 210 274 210 250 C210 226 218 194 226 170 C234 146 "
     "246 104 256 104 Z\"/><path fill=\"currentColor\" d=\"M246 60 C246 60 237 42 236 34 C235 "
     "26 240 10 240 10 C240 10 250 35 254 34 C258 33 266 4 266 4 C266 4 270 32 274 34 C278 36 "
     "292 16 292 16 C292 16 291 38 288 46 C285 54 276 66 276 66 L246 60 Z\"/><path "
     "fill=\"currentColor\" d=\"M236 74 C236 74 217 79 212 84 C207 89 204 102 204 102 C204 102 "
     "214 99 220 98 C226 97 238 96 238 96 L236 74 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M286 84 C286 89 285 95 282 99 C280 103 276 107 272 110 C268 "
     "112 263 114 258 114 C253 114 248 112 244 110 C240 107 236 103 234 99 C231 95 230 89 230 "
     "84 C230 79 231 73 234 69 C236 65 240 61 244 58 C248 56 253 54 258 54 C263 54 268 56 272 "
     "58 C276 61 280 65 282 69 C285 73 286 79 286 84 Z M244 78 A6 6 0 1 1 256 78 A6 6 0 1 1 "
     "244 78 Z\"/>"},
    {"woodpecker",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M376 10 L452 10 C452 10 445 92 446 "
     "140 C447 188 456 239 456 300 C456 361 448 504 448 504 L372 504 C372 504 381 387 380 330 "
     "C379 273 369 213 368 160 C367 107 376 10 376 10 Z M424 250 C424 254 423 259 423 262 C422 "
     "265 420 269 419 271 C418 273 416 274 414 274 C412 274 410 273 409 271 C408 269 406 265 "
     "405 262 C405 259 404 254 404 250 C404 246 405 241 405 238 C406 235 408 231 409 229 C410 "
     "227 412 226 414 226 C416 226 418 227 419 229 C420 231 422 235 423 238 C423 241 424 246 "
     "424 250 Z M416 420 C416 423 416 426 415 429 C414 432 413 434 412 436 C411 437 409 438 "
     "408 438 C407 438 405 437 404 436 C403 434 402 432 401 429 C400 426 400 423 400 420 C400 "
     "417 400 414 401 411 C402 408 403 406 404 404 C405 403 407 402 408 402 C409 402 411 403 "
     "412 404 C413 406 414 408 415 411 C416 414 416 417 416 420 Z\"/><path "
     "fill=\"currentColor\" d=\"M300 396 L340 392 L364 488 L344 474 L300 396 Z\"/><path "
     "fill=\"currentColor\" d=\"M326 330 L366 318 L368 330 L330 348 L326 330 Z M330 380 L368 "
     "372 L370 386 L334 398 L330 380 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" "
     "d=\"M356 281 C360 298 363 317 363 333 C363 350 360 366 356 379 C351 391 344 402 337 408 "
     "C329 414 319 416 309 415 C299 413 288 407 278 398 C269 389 259 376 251 361 C243 347 236 "
     "329 232 311 C228 294 225 275 225 259 C225 242 228 226 232 213 C237 201 244 190 251 184 "
     "C259 178 269 176 279 177 C289 179 300 185 310 194 C319 203 329 216 337 231 C345 245 352 "
     "263 356 281 Z M238 270 L286 262 L286 270 L238 278 L238 270 Z M240 304 L288 296 L288 304 "
     "L240 312 L240 304 Z M244 338 L292 330 L292 338 L244 346 L244 338 Z\"/><path "
     "fill=\"currentColor\" d=\"M236 116 C236 116 231 98 224 90 C217 82 196 70 196 70 C196 70 "
     "211 94 214 106 C217 118 216 140 216 140 L236 116 Z\"/><path fill=\"currentColor\" "
     "d=\"M306 128 L362 142 L306 164 L306 128 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M322 152 C322 160 319 169 315 176 C311 183 304 190 296 194 "
     "C288 198 279 200 270 200 C261 200 252 198 244 194 C236 190 229 183 225 176 C221 169 218 "
     "160 218 152 C218 144 221 135 225 128 C229 121 236 114 244 110 C252 106 261 104 270 104 "
     "C279 104 288 106 296 110 C304 114 311 121 315 128 C319 135 322 144 322 152 Z M274 142 A8 "
     "8 0 1 1 290 142 A8 8 0 1 1 274 142 Z\"/>"},
    {"snow-leopard",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M384 212 C384 212 412 216 424 224 "
     "C436 232 449 246 456 262 C463 278 466 300 468 318 C470 336 468 356 470 370 C472 384 477 "
     "398 482 404 C487 410 495 411 500 408 C505 405 510 384 510 384 C510 384 513 414 510 424 "
     "C507 434 499 443 490 446 C481 449 465 448 456 442 C447 436 442 422 438 408 C434 394 436 "
     "376 434 360 C432 344 432 325 428 310 C424 295 416 281 410 272 C404 263 394 258 394 258 "
     "L384 212 Z M431 282 A9 9 0 1 1 449 282 A9 9 0 1 1 431 282 Z M441 334 A9 9 0 1 1 459 334 "
     "A9 9 0 1 1 441 334 Z M449 392 A9 9 0 1 1 467 392 A9 9 0 1 1 449 392 Z\"/><path "
     "fill=\"currentColor\" d=\"M177 280 L243 280 C243 280 242 332 241 350 C240 368 234 381 "
     "235 390 C236 399 247 404 247 404 L179 404 C179 404 183 401 185 392 C187 383 190 369 189 "
     "350 C188 331 177 280 177 280 Z\"/><path fill=\"currentColor\" d=\"M341 270 L407 270 C407 "
     "270 413 320 417 340 C421 360 428 379 433 390 C438 401 445 404 445 404 L377 404 C377 404 "
     "385 403 383 392 C381 381 372 360 365 340 C358 320 341 270 341 270 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M118 222 C124 212 135 202 150 196 C165 "
     "190 187 188 210 186 C233 184 265 184 290 184 C315 184 342 183 360 188 C378 193 391 202 "
     "398 214 C405 226 406 246 404 260 C402 274 396 291 384 300 C372 309 352 311 330 314 C308 "
     "317 275 318 250 318 C225 318 199 319 180 314 C161 309 147 299 136 290 C125 281 119 269 "
     "116 258 C113 247 112 232 118 222 Z M168 236 A14 14 0 1 1 196 236 A14 14 0 1 1 168 236 Z "
     "M176 236 A6 6 0 1 1 188 236 A6 6 0 1 1 176 236 Z M224 222 A14 14 0 1 1 252 222 A14 14 0 "
     "1 1 224 222 Z M232 222 A6 6 0 1 1 244 222 A6 6 0 1 1 232 222 Z M280 226 A14 14 0 1 1 308 "
     "226 A14 14 0 1 1 280 226 Z M288 226 A6 6 0 1 1 300 226 A6 6 0 1 1 288 226 Z M332 232 A14 "
     "14 0 1 1 360 232 A14 14 0 1 1 332 232 Z M340 232 A6 6 0 1 1 352 232 A6 6 0 1 1 340 232 Z "
     "M198 276 A14 14 0 1 1 226 276 A14 14 0 1 1 198 276 Z M206 276 A6 6 0 1 1 218 276 A6 6 0 "
     "1 1 206 276 Z M254 272 A14 14 0 1 1 282 272 A14 14 0 1 1 254 272 Z M262 272 A6 6 0 1 1 "
     "274 272 A6 6 0 1 1 262 272 Z M308 278 A14 14 0 1 1 336 278 A14 14 0 1 1 308 278 Z M316 "
     "278 A6 6 0 1 1 328 278 A6 6 0 1 1 316 278 Z M360 256 A14 14 0 1 1 388 256 A14 14 0 1 1 "
     "360 256 Z M368 256 A6 6 0 1 1 380 256 A6 6 0 1 1 368 256 Z M142 250 A14 14 0 1 1 170 250 "
     "A14 14 0 1 1 142 250 Z M150 250 A6 6 0 1 1 162 250 A6 6 0 1 1 150 250 Z\"/><path "
     "fill=\"currentColor\" d=\"M143 280 L209 280 C209 280 189 332 177 350 C165 368 140 381 "
     "135 390 C130 399 147 404 147 404 L79 404 C79 404 77 401 85 392 C93 383 115 369 125 350 "
     "C135 331 143 280 143 280 Z\"/><path fill=\"currentColor\" d=\"M307 270 L373 270 C373 270 "
     "389 330 387 350 C385 370 365 381 363 390 C361 399 375 404 375 404 L307 404 C307 404 308 "
     "401 313 392 C318 383 336 370 335 350 C334 330 307 270 307 270 Z\"/><path "
     "fill=\"currentColor\" d=\"M66 174 C68 170 61 160 58 156 C55 152 51 149 48 150 C45 151 41 "
     "155 40 160 C39 165 40 178 44 180 C48 182 64 178 66 174 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M136 206 C132 199 123 191 118 186 C113 181 108 181 106 176 "
     "C104 171 106 161 104 156 C102 151 97 147 94 146 C91 145 87 149 84 152 C81 155 82 163 78 "
     "166 C74 169 66 167 60 170 C54 173 48 177 44 182 C40 187 37 193 34 198 C31 203 26 210 26 "
     "210 C26 210 31 222 34 226 C37 230 39 232 42 236 C45 240 47 244 52 248 C57 252 66 256 74 "
     "258 C82 260 92 260 100 258 C108 256 117 253 124 248 C131 243 138 237 140 230 C142 223 "
     "140 213 136 206 Z M50 196 C50 196 58 190 62 190 C66 190 74 194 74 194 C74 194 66 200 62 "
     "200 C58 200 50 196 50 196 Z\"/>"},
    {"bear-walking",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M180 176 C160 162 126 162 106 176 "
     "C92 186 80 196 62 202 L38 212 C24 218 26 238 40 242 L70 250 C92 262 122 268 152 262 "
     "C176 256 194 238 198 216 Z M110 200 A8 8 0 1 0 110.1 200 Z\"/><path "
     "fill=\"currentColor\" d=\"M134 170 A22 22 0 1 1 178 170 A22 22 0 1 1 134 170 Z\"/><path "
     "fill=\"currentColor\" d=\"M150 226 C154 170 196 130 250 124 C296 120 336 148 378 156 "
     "C430 164 466 200 470 252 C474 300 446 340 404 352 L206 356 C166 342 148 290 150 226 "
     "Z\"/><path fill=\"currentColor\" d=\"M462 212 C480 202 496 210 494 226 C486 234 474 234 "
     "466 230 Z\"/><path fill=\"currentColor\" d=\"M164 300 C164 360 128 382 128 432 L114 442 "
     "L98 456 L114 454 L104 468 L122 462 L118 476 L134 466 L176 466 C180 446 172 422 172 402 "
     "C172 362 226 356 226 316 Z\"/><path fill=\"currentColor\" d=\"M236 330 C236 390 228 388 "
     "228 438 L214 448 L198 462 L214 460 L204 474 L222 468 L218 482 L234 472 L276 472 C280 "
     "452 272 428 272 408 C272 368 284 370 284 330 Z\"/><path fill=\"currentColor\" d=\"M356 "
     "330 C356 390 344 388 344 438 L330 448 L314 462 L330 460 L320 474 L338 468 L334 482 L350 "
     "472 L392 472 C396 452 388 428 388 408 C388 368 404 370 404 330 Z\"/><path "
     "fill=\"currentColor\" d=\"M400 300 C400 360 420 382 420 432 L406 442 L390 456 L406 454 "
     "L396 468 L414 462 L410 476 L426 466 L468 466 C472 446 464 422 464 402 C464 362 462 330 "
     "462 290 Z\"/>"},
    {"bear-tree",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M386 26 A38 38 0 0 1 444 42 A36 "
     "36 0 0 1 484 84 A35 35 0 0 1 493 140 A35 35 0 0 1 468 191 A37 37 0 0 1 416 222 A38 38 0 "
     "0 1 356 222 A37 37 0 0 1 304 191 A35 35 0 0 1 279 140 A35 35 0 0 1 288 84 A36 36 0 0 1 "
     "328 42 A38 38 0 0 1 386 26 Z M333 70 A13 13 0 1 0 359 70 A13 13 0 1 0 333 70 Z M401 60 "
     "A13 13 0 1 0 427 60 A13 13 0 1 0 401 60 Z M439 110 A13 13 0 1 0 465 110 A13 13 0 1 0 "
     "439 110 Z M307 128 A13 13 0 1 0 333 128 A13 13 0 1 0 307 128 Z M373 120 A13 13 0 1 0 "
     "399 120 A13 13 0 1 0 373 120 Z M421 176 A13 13 0 1 0 447 176 A13 13 0 1 0 421 176 Z "
     "M343 184 A13 13 0 1 0 369 184 A13 13 0 1 0 343 184 Z M457 160 A13 13 0 1 0 483 160 A13 "
     "13 0 1 0 457 160 Z M383 196 A13 13 0 1 0 409 196 A13 13 0 1 0 383 196 Z M317 96 A13 13 "
     "0 1 0 343 96 A13 13 0 1 0 317 96 Z\"/><path fill=\"currentColor\" d=\"M366 214 H402 "
     "V456 C408 472 424 482 446 492 H320 C344 482 360 472 366 456 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M124 130 C124 100 154 84 186 92 C206 98 "
     "220 108 232 118 L252 128 C264 134 262 150 250 154 L228 160 C212 174 190 180 168 176 "
     "C142 172 124 156 124 130 Z M198 118 A8 8 0 1 0 198.1 118 Z\"/><path "
     "fill=\"currentColor\" d=\"M126 100 A20 20 0 1 0 166 100 A20 20 0 1 0 126 100 Z\"/><path "
     "fill=\"currentColor\" d=\"M140 156 C106 186 94 246 98 306 C102 354 112 398 130 430 L236 "
     "430 C256 390 260 340 254 294 C248 236 226 186 196 166 Z\"/><path fill=\"currentColor\" "
     "d=\"M200 206 C246 214 310 226 354 230 L368 222 L374 234 L366 242 L374 252 L358 256 C310 "
     "256 246 250 200 244 Z\"/><path fill=\"currentColor\" d=\"M214 280 C258 292 310 302 354 "
     "306 L368 300 L374 312 L366 320 L372 330 L356 332 C308 328 252 320 210 312 Z\"/><path "
     "fill=\"currentColor\" d=\"M130 400 L120 466 L100 476 L96 492 L178 492 L178 470 L184 410 "
     "Z\"/><path fill=\"currentColor\" d=\"M198 400 L206 466 L198 492 L280 492 L272 478 L248 "
     "468 L244 400 Z\"/>"},
    {"winged-lion",
     "<path fill=\"currentColor\" d=\"M214 230 C214 150 262 86 330 52 C370 32 420 24 470 22 "
     "L448 54 L478 62 L440 90 L472 104 L426 126 L454 144 L404 160 L428 182 L372 192 L386 214 "
     "L326 218 L330 240 Z\"/><path fill=\"currentColor\" d=\"M200 220 C250 224 320 232 380 "
     "234 C432 236 456 270 448 306 L438 330 C410 334 380 330 350 322 C310 312 260 314 228 326 "
     "L196 330 C176 310 172 262 200 220 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M 150 67 L 143 92 L 103 84 L 109 110 L 70 122 L 87 142 L 58 "
     "170 L 83 180 L 70 218 L 96 215 L 103 256 L 125 241 L 149 273 L 162 250 L 199 267 L 199 "
     "241 L 240 239 L 228 215 L 263 195 L 241 180 L 263 145 L 237 142 L 240 101 L 215 110 L "
     "199 73 L 181 92 Z M 82 160 A 58 58 0 1 1 198 160 A 58 58 0 1 1 82 160 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M 132 110 C 106 108 84 120 72 136 L 38 "
     "148 C 26 152 26 168 36 172 L 58 178 L 42 190 C 38 200 46 208 58 204 L 82 198 C 96 212 "
     "122 216 140 206 C 164 194 176 170 172 148 C 168 126 154 112 132 110 Z M 98 136 C 90 132 "
     "82 136 80 142 C 88 144 94 142 98 136 Z\"/><path fill=\"currentColor\" d=\"M440 264 C476 "
     "256 488 226 478 196 L470 172 L486 176 L494 158 L500 180 L512 184 L496 198 C506 240 486 "
     "276 446 290 Z\"/><path fill=\"currentColor\" d=\"M214 292 C184 306 154 312 124 310 L112 "
     "302 L98 306 L104 294 L92 288 L110 284 L126 288 C154 288 182 278 208 258 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M40 326 L90 316 L140 332 L140 400 L90 "
     "386 L40 396 Z M86 322 L94 322 L94 384 L86 384 Z\"/><path fill=\"currentColor\" d=\"M212 "
     "310 C212 360 220 396 220 450 L204 460 L190 472 L206 472 L198 484 L216 478 L222 486 L264 "
     "484 C266 456 260 426 260 406 C260 366 264 360 264 310 Z\"/><path fill=\"currentColor\" "
     "d=\"M350 310 C350 360 348 396 348 450 L332 460 L318 472 L334 472 L326 484 L344 478 L350 "
     "486 L392 484 C394 456 388 426 388 406 C388 366 400 360 400 310 Z\"/><path "
     "fill=\"currentColor\" d=\"M400 310 C400 360 420 388 420 442 L404 452 L390 464 L406 464 "
     "L398 476 L416 470 L422 478 L464 476 C466 448 460 418 460 398 C460 358 448 360 448 310 "
     "Z\"/>"},
    {"shachihoko",
     "<path fill=\"currentColor\" d=\"M277 455 L241 521 L317 439 Z M346 423 L346 491 L378 390 "
     "Z M394 361 L424 426 L405 321 Z M407 291 L458 339 L403 251 Z M395 222 L458 256 L379 187 "
     "Z M364 164 L431 169 L337 139 Z M317 125 L377 114 L293 112 Z \"/><path "
     "fill=\"currentColor\" d=\"M141 471 L144 471 L149 471 L156 472 L164 472 L174 473 L184 "
     "474 L195 475 L207 476 L220 476 L232 476 L246 474 L259 472 L270 470 L280 467 L291 463 "
     "L301 459 L311 455 L322 450 L332 445 L342 439 L352 432 L361 425 L371 416 L379 407 L387 "
     "397 L393 386 L398 376 L403 365 L407 355 L410 344 L412 333 L414 323 L415 312 L416 302 "
     "L416 291 L416 281 L415 271 L414 260 L412 250 L409 240 L406 230 L403 220 L399 211 L395 "
     "202 L390 193 L386 184 L381 176 L375 168 L369 160 L363 153 L356 146 L348 140 L341 135 "
     "L334 130 L327 125 L320 121 L313 117 L307 114 L301 111 L295 108 L289 105 L283 103 L277 "
     "101 L271 99 L266 98 L260 98 L256 97 L251 97 L248 97 L245 98 L242 98 L240 99 L232 121 "
     "L234 123 L237 125 L240 127 L243 129 L246 131 L250 133 L253 135 L256 137 L259 140 L263 "
     "142 L266 145 L269 148 L273 152 L277 156 L282 161 L287 165 L292 170 L297 175 L301 180 "
     "L305 185 L309 190 L312 195 L315 199 L317 204 L319 209 L321 215 L323 221 L324 228 L326 "
     "235 L327 242 L328 249 L329 256 L329 262 L329 268 L329 274 L328 279 L327 284 L325 290 "
     "L324 296 L322 302 L319 307 L317 313 L314 318 L311 322 L308 326 L306 330 L303 332 L301 "
     "333 L299 334 L296 336 L292 337 L287 339 L282 341 L277 342 L271 344 L265 345 L258 346 "
     "L252 347 L246 348 L241 348 L238 347 L233 347 L227 346 L220 344 L213 343 L205 341 L196 "
     "339 L188 337 L181 334 L173 332 L166 330 L159 329 Z\"/><path fill=\"currentColor\" "
     "d=\"M250 120 C236 90 214 56 170 28 C196 70 200 100 214 126 C170 110 130 104 90 110 C130 "
     "128 170 140 222 140 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M196 330 "
     "C160 318 120 322 92 340 L46 352 C34 356 34 370 44 374 L70 380 L60 392 L80 392 L84 404 "
     "L40 414 C30 418 32 432 44 436 L100 452 C130 470 176 472 204 456 Z M124 352 A10 10 0 1 0 "
     "124.1 352 Z\"/><path fill=\"currentColor\" d=\"M170 452 C196 476 230 490 272 494 L252 "
     "476 L280 472 L244 454 L262 444 L212 438 Z\"/>"},
    {"four-leaf-clover",
     "<path fill=\"currentColor\" d=\"M265 323 A50 50 0 1 0 365 323 A50 50 0 1 0 265 323 Z "
     "M313 275 A50 50 0 1 0 413 275 A50 50 0 1 0 313 275 Z M266 226 L277 354 L394 237 "
     "Z\"/><path fill=\"currentColor\" d=\"M99 275 A50 50 0 1 0 199 275 A50 50 0 1 0 99 275 Z "
     "M147 323 A50 50 0 1 0 247 323 A50 50 0 1 0 147 323 Z M246 226 L118 237 L235 354 "
     "Z\"/><path fill=\"currentColor\" d=\"M147 109 A50 50 0 1 0 247 109 A50 50 0 1 0 147 109 "
     "Z M99 157 A50 50 0 1 0 199 157 A50 50 0 1 0 99 157 Z M246 206 L235 78 L118 195 "
     "Z\"/><path fill=\"currentColor\" d=\"M313 157 A50 50 0 1 0 413 157 A50 50 0 1 0 313 157 "
     "Z M265 109 A50 50 0 1 0 365 109 A50 50 0 1 0 265 109 Z M266 206 L394 195 L277 78 "
     "Z\"/><path fill=\"currentColor\" d=\"M234 216 A22 22 0 1 0 278 216 A22 22 0 1 0 234 216 "
     "Z\"/><path fill=\"currentColor\" d=\"M245 226 C244 320 252 410 290 488 C296 500 318 494 "
     "312 480 C276 404 268 320 267 226 Z\"/>"},
    {"triple-castle",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M196 70 L196 40 L213 40 L213 70 "
     "L230 70 L230 40 L247 40 L247 70 L265 70 L265 40 L282 40 L282 70 L299 70 L299 40 L316 40 "
     "L316 70 L316 300 H196 Z M244 120 C244 100 268 100 268 120 V170 H244 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M96 156 L96 130 L114 130 L114 156 L132 "
     "156 L132 130 L150 130 L150 156 L168 156 L168 130 L186 130 L186 156 L186 300 H96 Z M131 "
     "196 C131 180 151 180 151 196 V236 H131 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M326 156 L326 130 L344 130 L344 156 L362 156 L362 130 L380 "
     "130 L380 156 L398 156 L398 130 L416 130 L416 156 L416 300 H326 Z M361 196 C361 180 381 "
     "180 381 196 V236 H361 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M76 "
     "290 H436 V462 H76 Z M216 462 V390 C216 340 296 340 296 390 V462 Z\"/><path "
     "fill=\"currentColor\" d=\"M56 462 H456 V492 H56 Z\"/>"},

    {"wheel",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M8 256 A248 248 0 1 0 504 256 A248 "
     "248 0 1 0 8 256 Z M44 256 A212 212 0 1 0 468 256 A212 212 0 1 0 44 256 Z\"/><path "
     "fill=\"currentColor\" d=\"M222 256 A34 34 0 1 0 290 256 A34 34 0 1 0 222 256 Z\"/><path "
     "fill=\"currentColor\" d=\"M274 266 L471 305 L473 293 L277 254 Z M269 272 L436 383 L442 "
     "373 L276 262 Z M262 276 L373 442 L383 436 L272 269 Z M254 277 L293 473 L305 471 L266 274 "
     "Z M246 274 L207 471 L219 473 L258 277 Z M240 269 L129 436 L139 442 L250 276 Z M236 262 "
     "L70 373 L76 383 L243 272 Z M235 254 L39 293 L41 305 L238 266 Z M238 246 L41 207 L39 219 "
     "L235 258 Z M243 240 L76 129 L70 139 L236 250 Z M250 236 L139 70 L129 76 L240 243 Z M258 "
     "235 L219 39 L207 41 L246 238 Z M266 238 L305 41 L293 39 L254 235 Z M272 243 L383 76 L373 "
     "70 L262 236 Z M276 250 L442 139 L436 129 L269 240 Z M277 258 L473 219 L471 207 L274 246 "
     "Z\"/>"},
    {"lockup-tower",
     "<path fill=\"currentColor\" d=\"M256 8 A14 14 0 1 0 256.1 8 Z\"/><path "
     "fill=\"currentColor\" d=\"M248 30 H264 V50 H248 Z\"/><path fill=\"currentColor\" "
     "d=\"M256 42 C262 90 290 150 330 204 H182 C222 150 250 90 256 42 Z\"/><path "
     "fill=\"currentColor\" d=\"M112 160 H152 V188 H180 V160 H212 V204 H300 V160 H332 V188 "
     "H360 V160 H400 V228 C330 250 182 250 112 228 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M134 246 C200 266 312 266 378 246 V444 H134 Z M224 444 V370 "
     "C224 334 288 334 288 370 V444 Z M166 294 C166 278 186 278 186 294 V332 H166 Z M326 294 "
     "C326 278 346 278 346 294 V332 H326 Z M134 398 H204 V408 H134 Z M308 398 H378 V408 H308 "
     "Z\"/><path fill=\"currentColor\" d=\"M106 456 H406 V496 H106 Z\"/>"},
    {"sailor-head",
     "<path fill=\"currentColor\" d=\"M162 144 C168 88 236 56 300 60 C364 64 402 100 398 146 "
     "Z\"/><path fill=\"currentColor\" d=\"M160 158 H400 V186 H160 Z\"/><path "
     "fill=\"currentColor\" d=\"M172 176 C146 180 122 188 104 200 C126 204 150 202 176 194 "
     "Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M180 196 L390 196 C404 236 "
     "402 290 380 330 C372 346 362 358 354 368 L356 426 L238 436 L236 396 C214 384 198 370 184 "
     "354 C172 352 164 344 166 334 C160 326 162 318 168 312 C158 306 156 298 162 292 C156 286 "
     "156 278 162 274 L126 268 C118 264 118 256 124 252 L164 230 C170 224 172 210 180 196 Z "
     "M296 246 C314 236 336 250 336 272 C336 296 314 306 300 296 C314 286 316 262 296 246 Z "
     "M186 222 L206 218 L200 232 Z\"/><path fill=\"currentColor\" d=\"M176 290 C140 292 114 "
     "302 98 318 L108 332 C122 318 146 310 178 310 Z\"/><path fill=\"currentColor\" d=\"M54 "
     "262 H114 L108 318 C106 340 94 352 82 352 C68 352 58 340 58 322 Z\"/><path "
     "fill=\"currentColor\" d=\"M224 446 C270 430 324 428 370 440 C404 452 424 474 432 500 "
     "H176 C184 474 200 456 224 446 Z\"/>"},
    {"crossed-hammers",
     "<path fill=\"currentColor\" d=\"M149 174 L170 156 L394 420 L370 440 Z M365 444 L399 416 "
     "L418 439 L384 467 Z M22 194 L97 137 L130 177 L61 240 Z M86 127 L135 86 L187 148 L138 189 "
     "Z M145 101 L222 56 L232 62 L172 134 Z\"/><path fill=\"currentColor\" d=\"M363 174 L342 "
     "156 L118 420 L142 440 Z M147 444 L113 416 L94 439 L128 467 Z M490 194 L415 137 L382 177 "
     "L451 240 Z M426 127 L377 86 L325 148 L374 189 Z M367 101 L290 56 L280 62 L340 134 Z\"/>"},
    {"heraldic-rose",
     "<path fill=\"currentColor\" d=\"M310 116 L402 55 L372 161 Z M406 264 L492 333 L382 337 Z "
     "M295 401 L256 504 L217 401 Z M130 337 L20 333 L106 264 Z M140 161 L110 55 L202 116 "
     "Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M459 256 L451 270 L441 282 "
     "L428 293 L413 301 L410 312 L417 328 L421 344 L422 360 L420 375 L416 390 L410 404 L401 "
     "417 L390 428 L378 437 L364 443 L350 448 L334 450 L319 449 L303 446 L288 440 L274 431 "
     "L262 420 L250 420 L238 431 L224 440 L209 446 L193 449 L178 450 L162 448 L148 443 L134 "
     "437 L122 428 L111 417 L102 404 L96 390 L92 375 L90 360 L91 344 L95 328 L102 312 L99 301 "
     "L84 293 L71 282 L61 270 L53 256 L47 241 L45 226 L44 211 L47 196 L51 182 L58 168 L68 156 "
     "L79 145 L92 137 L106 130 L122 126 L138 125 L155 127 L165 120 L168 103 L174 88 L183 74 "
     "L193 63 L205 53 L219 46 L233 41 L248 38 L264 38 L279 41 L293 46 L307 53 L319 63 L329 74 "
     "L338 88 L344 103 L347 120 L357 127 L374 125 L390 126 L406 130 L420 137 L433 145 L444 156 "
     "L454 168 L461 182 L465 196 L468 211 L467 226 L465 241 Z M388 256 L391 265 L392 275 L392 "
     "285 L390 295 L387 304 L383 313 L378 321 L371 328 L363 334 L354 339 L345 342 L335 344 "
     "L325 345 L319 349 L315 359 L310 367 L304 375 L297 382 L289 387 L280 392 L271 394 L261 "
     "396 L251 396 L241 394 L232 392 L223 387 L215 382 L208 375 L202 367 L197 359 L193 349 "
     "L187 345 L177 344 L167 342 L158 339 L149 334 L141 328 L134 321 L129 313 L125 304 L122 "
     "295 L120 285 L120 275 L121 265 L124 256 L128 247 L133 239 L140 231 L148 225 L150 217 "
     "L148 208 L147 198 L147 188 L149 178 L152 169 L157 160 L163 153 L170 146 L178 140 L186 "
     "136 L196 132 L205 131 L215 130 L225 131 L234 134 L244 138 L252 143 L260 143 L268 138 "
     "L278 134 L287 131 L297 130 L307 131 L316 132 L326 136 L334 140 L342 146 L349 153 L355 "
     "160 L360 169 L363 178 L365 188 L365 198 L364 208 L362 217 L364 225 L372 231 L379 239 "
     "L384 247 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M366 256 L370 264 "
     "L372 272 L372 281 L371 289 L369 297 L365 304 L359 311 L353 317 L345 321 L337 324 L327 "
     "325 L317 324 L306 320 L302 324 L302 335 L299 345 L295 354 L290 361 L284 367 L276 371 "
     "L268 374 L260 376 L252 376 L244 374 L236 371 L228 367 L222 361 L217 354 L213 345 L210 "
     "335 L210 324 L206 320 L195 324 L185 325 L175 324 L167 321 L159 317 L153 311 L147 304 "
     "L143 297 L141 289 L140 281 L140 272 L142 264 L146 256 L151 249 L158 242 L167 237 L178 "
     "234 L179 228 L172 219 L168 209 L167 200 L167 191 L169 183 L172 175 L176 168 L182 162 "
     "L189 157 L197 153 L205 151 L213 150 L222 151 L231 154 L239 158 L246 165 L253 175 L259 "
     "175 L266 165 L273 158 L281 154 L290 151 L299 150 L307 151 L315 153 L323 157 L330 162 "
     "L336 168 L340 175 L343 183 L345 191 L345 200 L344 209 L340 219 L333 228 L334 234 L345 "
     "237 L354 242 L361 249 Z M206 256 A50 50 0 1 0 306 256 A50 50 0 1 0 206 256 Z\"/><path "
     "fill=\"currentColor\" d=\"M224 256 A32 32 0 1 0 288 256 A32 32 0 1 0 224 256 Z\"/>"},
    {"zebra",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M70 318 C100 270 170 190 226 148 L238 "
     "40 L286 128 L304 132 L326 34 L350 140 C400 200 440 330 470 500 L292 500 C290 450 270 420 "
     "240 404 C200 420 130 436 86 420 C46 404 40 350 70 318 Z M82 350 C88 338 104 340 104 350 "
     "C104 360 88 362 82 350 Z M198 212 C212 198 234 200 244 216 C230 226 210 226 198 212 Z M347 "
     "166 L356 180 L304 209 L307 194 Z M372 212 L381 231 L285 272 L289 257 Z M396 272 L404 297 "
     "L266 352 L269 334 Z M418 344 L425 372 L278 414 L269 405 Z M437 425 L444 457 L306 468 L302 "
     "454 Z M116 290 L125 280 L135 395 L130 395 Z M147 256 L156 246 L166 392 L161 392 Z M178 222 "
     "L187 212 L197 388 L192 389 Z\"/><path fill=\"currentColor\" d=\"M342 146 L362 174 L406 147 "
     "L384 112 Z M364 179 L383 215 L428 195 L409 153 Z M385 221 L403 266 L447 250 L430 202 Z M405 "
     "273 L421 325 L464 313 L449 258 Z M423 333 L438 392 L479 383 L466 322 Z M440 401 L454 467 "
     "L492 459 L481 392 Z\"/>"},
    {"puma-face",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M256 60 C300 60 336 70 360 90 L404 64 "
     "C420 62 438 84 432 118 L422 150 C450 196 462 250 452 306 C440 372 400 430 336 468 C306 486 "
     "282 496 256 498 C230 496 206 486 176 468 C112 430 72 372 60 306 C50 250 62 196 90 150 L80 "
     "118 C74 84 92 62 108 64 L152 90 C176 70 212 60 256 60 Z M404 88 C414 88 418 98 414 110 L406 "
     "134 L382 108 Z M108 88 C98 88 94 98 98 110 L106 134 L130 108 Z M138 222 C164 196 212 204 "
     "234 250 C200 266 160 258 138 222 Z M374 222 C348 196 300 204 278 250 C312 266 352 258 374 "
     "222 Z M124 190 C170 168 222 174 252 214 L256 228 L260 214 C290 174 342 168 388 190 L384 202 "
     "C340 184 292 190 266 228 L256 250 L246 228 C220 190 172 184 128 202 Z M236 262 L248 262 "
     "L242 330 L230 330 Z M276 262 L264 262 L270 330 L282 330 Z M212 326 L300 326 C294 350 274 "
     "364 256 364 C238 364 218 350 212 326 Z M250 358 H262 V388 C280 408 316 408 336 386 C350 370 "
     "348 350 334 338 L342 328 C362 344 366 372 348 396 C326 424 282 426 256 406 C230 426 186 424 "
     "164 396 C146 372 150 344 170 328 L178 338 C164 350 162 370 176 386 C196 408 232 408 250 388 "
     "Z\"/>"},
    {"occitan-cross",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M226 226 C230 166 192 146 172 86 C202 "
     "80 232 72 256 58 C280 72 310 80 340 86 C320 146 282 166 286 226 C346 230 366 192 426 172 "
     "C432 202 440 232 454 256 C440 280 432 310 426 340 C366 320 346 282 286 286 C282 346 320 366 "
     "340 426 C310 432 280 440 256 454 C232 440 202 432 172 426 C192 366 230 346 226 286 C166 282 "
     "146 320 86 340 C80 310 72 280 58 256 C72 232 80 202 86 172 C146 192 166 230 226 226 Z M246 "
     "206 C240 174 226 146 208 122 C232 116 246 110 256 100 C266 110 280 116 304 122 C286 146 272 "
     "174 266 206 Z M306 246 C338 240 366 226 390 208 C396 232 402 246 412 256 C402 266 396 280 "
     "390 304 C366 286 338 272 306 266 Z M266 306 C272 338 286 366 304 390 C280 396 266 402 256 "
     "412 C246 402 232 396 208 390 C226 366 240 338 246 306 Z M206 266 C174 272 146 286 122 304 "
     "C116 280 110 266 100 256 C110 246 116 232 122 208 C146 226 174 240 206 246 Z\"/><path "
     "fill=\"currentColor\" d=\"M150 80 A22 22 0 1 0 194 80 A22 22 0 1 0 150 80 Z M234 40 A22 22 "
     "0 1 0 278 40 A22 22 0 1 0 234 40 Z M318 80 A22 22 0 1 0 362 80 A22 22 0 1 0 318 80 Z M410 "
     "172 A22 22 0 1 0 454 172 A22 22 0 1 0 410 172 Z M450 256 A22 22 0 1 0 494 256 A22 22 0 1 0 "
     "450 256 Z M410 340 A22 22 0 1 0 454 340 A22 22 0 1 0 410 340 Z M318 432 A22 22 0 1 0 362 "
     "432 A22 22 0 1 0 318 432 Z M234 472 A22 22 0 1 0 278 472 A22 22 0 1 0 234 472 Z M150 432 "
     "A22 22 0 1 0 194 432 A22 22 0 1 0 150 432 Z M58 340 A22 22 0 1 0 102 340 A22 22 0 1 0 58 "
     "340 Z M18 256 A22 22 0 1 0 62 256 A22 22 0 1 0 18 256 Z M58 172 A22 22 0 1 0 102 172 A22 22 "
     "0 1 0 58 172 Z\"/>"},
    {"mapuche-head",
     "<path fill=\"currentColor\" d=\"M170 124 C178 68 244 40 312 44 C380 48 426 86 432 124 "
     "Z\"/><path fill=\"currentColor\" d=\"M166 134 H436 L438 156 H164 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M172 166 H294 V300 C300 340 312 380 330 420 "
     "L340 500 H226 L222 430 C216 420 212 412 208 404 C180 402 158 392 152 372 C150 356 146 346 "
     "142 336 C148 330 148 324 142 320 C140 314 146 308 148 298 L128 296 C116 296 112 288 118 280 "
     "L140 252 C158 228 166 214 168 200 Z M184 206 C194 196 212 198 218 208 C208 216 194 216 184 "
     "206 Z M250 250 C270 244 282 262 276 282 C270 296 256 296 248 288 C262 280 262 262 250 250 "
     "Z\"/><path fill=\"currentColor\" d=\"M306 166 H438 C446 270 456 390 486 500 H354 C346 420 "
     "326 360 316 300 Z\"/>"},
    {"mastiff-head",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M150 188 L70 190 C54 192 48 206 50 "
     "222 L54 246 C56 282 60 310 84 326 C108 340 150 336 184 320 C196 344 214 368 238 392 L262 "
     "500 H474 C472 400 456 300 420 230 C408 170 388 124 342 100 C300 80 250 80 214 96 C184 110 "
     "170 140 160 168 Z M58 214 C62 204 78 204 80 214 C80 224 62 226 58 214 Z M170 150 C182 138 "
     "204 140 210 152 C198 160 182 160 170 150 Z M150 206 L190 214 C200 240 200 280 188 312 L176 "
     "306 C186 278 186 244 178 224 L150 220 Z M300 108 C350 100 392 126 396 178 C398 222 380 258 "
     "352 272 C348 240 336 200 304 176 C296 150 296 128 300 108 Z M312 120 C346 120 374 140 378 "
     "178 C380 206 372 230 360 244 C352 218 338 190 318 170 C312 152 310 136 312 120 Z M196 116 "
     "C220 104 248 102 272 108 L270 120 C248 114 222 116 200 128 Z M186 138 C206 128 230 126 252 "
     "130 L250 142 C230 138 208 140 190 150 Z\"/>"},
    {"goat-standing",
     "<path fill=\"currentColor\" d=\"M150 228 C220 212 340 212 420 224 C448 238 450 300 426 322 "
     "C360 338 220 338 160 324 C128 300 128 250 150 228 Z\"/><path fill=\"currentColor\" d=\"M146 "
     "250 L104 150 L150 126 L206 236 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" "
     "d=\"M100 122 C118 104 160 104 178 128 L170 150 C150 172 112 200 82 214 C62 222 50 206 58 "
     "192 C74 168 88 144 100 122 Z M126 134 C134 126 146 128 148 138 C140 144 130 144 126 134 "
     "Z\"/><path fill=\"currentColor\" d=\"M118 114 C132 60 186 32 246 46 C204 52 168 76 142 124 "
     "Z\"/><path fill=\"currentColor\" d=\"M150 120 C172 76 220 62 262 80 C222 82 190 98 168 132 "
     "Z\"/><path fill=\"currentColor\" d=\"M164 132 L222 138 L170 154 Z\"/><path "
     "fill=\"currentColor\" d=\"M76 208 L92 270 L108 202 Z\"/><path fill=\"currentColor\" "
     "d=\"M432 236 L462 196 L474 206 L446 250 Z\"/><path fill=\"currentColor\" d=\"M166 300 H192 "
     "L194 446 L204 474 H168 L170 446 Z\"/><path fill=\"currentColor\" d=\"M216 300 H240 L236 446 "
     "L246 474 H210 L212 446 Z\"/><path fill=\"currentColor\" d=\"M380 300 C400 330 404 350 396 "
     "376 L404 446 L414 474 H378 L380 446 L370 376 C366 350 362 330 362 310 Z\"/><path "
     "fill=\"currentColor\" d=\"M410 296 C434 326 438 350 430 376 L440 446 L450 474 H414 L416 446 "
     "L406 376 C400 350 396 330 396 310 Z\"/>"},
    {"twin-castle",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M92 90 V60 H116 V90 H140 V60 H164 V90 "
     "H188 V60 H212 V300 H92 Z M140 130 C140 112 164 112 164 130 V180 H140 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M300 90 V60 H324 V90 H348 V60 H372 V90 H396 "
     "V60 H420 V300 H300 Z M348 130 C348 112 372 112 372 130 V180 H348 Z\"/><path "
     "fill=\"currentColor\" d=\"M200 222 V196 H222 V222 H245 V196 H267 V222 H290 V196 H312 V300 "
     "H200 Z\"/><path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M72 290 H440 V462 H72 Z "
     "M212 462 V392 C212 346 300 346 300 392 V462 Z M120 340 C120 326 140 326 140 340 V372 H120 Z "
     "M372 340 C372 326 392 326 392 340 V372 H372 Z\"/><path fill=\"currentColor\" d=\"M52 462 "
     "H460 V492 H52 Z\"/>"},
    {"porcupine-side",
     "<path fill=\"currentColor\" d=\"M 111 279 L 102 167 L 80 285 Z M 134 269 L 146 141 L 102 "
     "267 Z M 163 261 L 200 122 L 132 253 Z M 200 256 L 266 113 L 171 242 Z M 236 258 L 333 118 L "
     "211 238 Z M 268 266 L 397 135 L 247 242 Z M 295 279 L 454 167 L 279 251 Z M 316 297 L 501 "
     "212 L 307 266 Z M 328 316 L 504 267 L 326 284 Z\"/><path fill=\"currentColor\" "
     "fill-rule=\"evenodd\" d=\"M 11 320 C 19 303 43 287 76 277 C 100 254 140 232 204 229 C 269 "
     "227 317 254 335 295 C 346 320 341 346 322 357 L 319 399 H 295 L 288 362 L 229 367 L 224 399 "
     "H 200 L 196 366 C 172 362 148 359 132 353 L 127 399 H 103 L 101 345 C 84 340 71 337 60 337 "
     "L 69 391 H 47 L 39 337 C 27 337 14 335 8 330 Z M 68 296 C 74 288 87 290 89 298 C 80 303 72 "
     "303 68 296 Z\"/>"},
    {"bayer-cross",
     "<path fill=\"currentColor\" d=\"M222 4 H290 V508 H222 Z M4 222 H508 V290 H4 Z\"/><path "
     "fill=\"currentColor\" d=\"M304 66 A196 196 0 0 1 446 208 L402 208 A154 154 0 0 0 304 110 Z "
     "M304 446 A196 196 0 0 0 446 304 L402 304 A154 154 0 0 1 304 402 Z M208 446 A196 196 0 0 1 66 "
     "304 L110 304 A154 154 0 0 0 208 402 Z M208 66 A196 196 0 0 0 66 208 L110 208 A154 154 0 0 1 "
     "208 110 Z\"/>"},
    {"heading-player",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M346 352 C392 330 414 280 408 226 C402 "
     "160 350 118 290 120 C238 122 206 156 204 198 L200 230 L180 264 C178 270 182 274 190 276 L198 "
     "278 L196 296 C196 314 206 326 222 328 L246 330 C256 344 258 362 254 376 C210 392 168 424 150 "
     "506 L500 506 C496 440 470 398 430 378 C400 370 370 366 346 352 Z M206 196 C230 178 270 168 "
     "300 172 C340 176 380 196 404 222 L406 210 C384 180 346 162 300 160 C262 158 228 170 206 186 "
     "Z M252 376 C300 394 380 396 430 378 L440 390 C380 410 300 408 248 390 Z\"/><path "
     "fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M98 148 A80 80 0 1 1 258 148 A80 80 0 1 1 98 "
     "148 Z M178 114 L210 137 L198 176 L158 176 L146 137 Z\"/>"},
    {"hake",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M8 258 C24 240 56 224 100 220 C170 212 "
     "250 210 320 218 C380 226 420 240 452 254 L500 218 C492 248 492 272 500 304 L452 272 C414 286 "
     "356 298 300 300 C230 304 160 300 104 294 C70 290 40 282 22 272 L60 270 L22 264 Z M58 240 A9 "
     "9 0 1 1 58 241 Z M102 226 C122 246 122 272 106 290 L114 290 C132 270 132 244 110 226 Z M134 "
     "268 C160 256 188 260 200 274 C180 282 152 280 134 268 Z\"/><path fill=\"currentColor\" "
     "d=\"M150 220 C162 196 176 180 196 174 C204 190 208 204 210 216 Z M230 214 C270 192 380 196 "
     "440 246 L430 250 C370 224 290 220 230 224 Z M270 298 C320 326 400 314 440 268 L430 268 C384 "
     "298 320 304 270 292 Z\"/>"},
    {"twin-peaks",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M4 470 L110 282 C132 244 146 180 164 "
     "124 C172 98 200 96 210 122 C236 184 268 240 300 270 C318 258 338 238 356 220 C372 204 392 "
     "202 408 220 C440 270 480 380 508 470 Z M122 262 L150 282 L176 256 L204 288 L232 256 L258 274 "
     "L262 286 L232 268 L204 300 L176 268 L150 294 L118 272 Z M330 246 L352 262 L376 242 L402 264 "
     "L428 250 L432 262 L402 276 L376 254 L352 274 L326 258 Z\"/>"},
    {"clover-leaf",
     "<path fill=\"currentColor\" d=\"M256 276 C210 246 132 204 132 138 C132 92 172 64 210 64 C234 "
     "64 250 76 256 92 C262 76 278 64 302 64 C340 64 380 92 380 138 C380 204 302 246 256 276 Z "
     "M256 276 C305 251 380 205 438 238 C477 261 482 309 463 342 C451 363 432 371 415 368 C426 381 "
     "429 401 417 422 C398 455 353 475 314 452 C256 419 259 331 256 276 Z M256 276 C253 331 256 "
     "419 198 452 C159 475 114 455 95 422 C83 401 86 381 97 368 C80 371 61 363 49 342 C30 309 35 "
     "261 74 238 C132 205 207 251 256 276 Z\"/>"},
    {"double-griffin",
     "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"M256 200 L206 200 C196 172 186 146 178 "
     "124 L182 84 L156 104 C140 92 118 88 98 92 L58 100 C36 106 20 120 16 140 L42 134 L60 154 C80 "
     "164 96 176 104 194 C88 224 80 254 86 284 C90 306 100 322 120 334 L66 356 C56 366 56 394 66 "
     "404 L150 404 L150 390 L96 386 L168 366 L256 366 Z M83 118 A9 9 0 1 1 101 118 A9 9 0 1 1 83 "
     "118 Z M110 196 C130 210 156 214 186 210 L188 222 C156 228 128 222 104 208 Z M256 200 L306 "
     "200 C316 172 326 146 334 124 L330 84 L356 104 C372 92 394 88 414 92 L454 100 C476 106 492 "
     "120 496 140 L470 134 L452 154 C432 164 416 176 408 194 C424 224 432 254 426 284 C422 306 412 "
     "322 392 334 L446 356 C456 366 456 394 446 404 L362 404 L362 390 L416 386 L344 366 L256 366 Z "
     "M411 118 A9 9 0 1 1 429 118 A9 9 0 1 1 411 118 Z M402 196 C382 210 356 214 326 210 L324 222 "
     "C356 228 384 222 408 208 Z\"/><path fill=\"currentColor\" d=\"M40 418 H472 V456 H40 Z M200 "
     "456 H312 V506 H200 Z\"/>"},
    {"wavy-band",
     "<path fill=\"currentColor\" d=\"M4 216 L12 225 L20 233 L28 240 L36 247 L43 253 L51 257 L59 "
     "259 L67 260 L75 259 L83 257 L91 253 L98 247 L106 240 L114 233 L122 225 L130 216 L138 207 "
     "L146 199 L154 192 L162 185 L169 179 L177 175 L185 173 L193 172 L201 173 L209 175 L217 179 "
     "L224 185 L232 192 L240 199 L248 207 L256 216 L264 225 L272 233 L280 240 L288 247 L295 253 "
     "L303 257 L311 259 L319 260 L327 259 L335 257 L343 253 L350 247 L358 240 L366 233 L374 225 "
     "L382 216 L390 207 L398 199 L406 192 L414 185 L421 179 L429 175 L437 173 L445 172 L453 173 "
     "L461 175 L469 179 L476 185 L484 192 L492 199 L500 207 L508 216 L508 296 L500 287 L492 279 "
     "L484 272 L476 265 L469 259 L461 255 L453 253 L445 252 L437 253 L429 255 L421 259 L414 265 "
     "L406 272 L398 279 L390 287 L382 296 L374 305 L366 313 L358 320 L350 327 L343 333 L335 337 "
     "L327 339 L319 340 L311 339 L303 337 L295 333 L288 327 L280 320 L272 313 L264 305 L256 296 "
     "L248 287 L240 279 L232 272 L224 265 L217 259 L209 255 L201 253 L193 252 L185 253 L177 255 "
     "L169 259 L162 265 L154 272 L146 279 L138 287 L130 296 L122 305 L114 313 L106 320 L98 327 L91 "
     "333 L83 337 L75 339 L67 340 L59 339 L51 337 L43 333 L36 327 L28 320 L20 313 L12 305 L4 296 "
     "Z\"/>"},
};

// Looks a name up among the shapes traced with cairo by walking the short table. The pointer leads
// into the static table, so it stays valid and nobody has to free it. Null is the ordinary answer
// for a name that belongs to an SVG body, and draw() uses it to choose between the two ways of
// drawing.
const Own* own(const std::string& name) {
  for (const Own& o : kOwn)
    if (name == o.name) return &o;
  return nullptr;
}

// Adds a closed regular polygon of n corners to the current path, on a circle of radius r round
// (cx, cy). It neither clears the path nor paints, so draw_own can gather six pentagons and fill
// them in one go. a0 is the angle of the first corner; as y runs down, -pi/2 puts it at the top.
void regular(cairo_t* cr, double cx, double cy, double r, int n, double a0) {
  for (int i = 0; i < n; ++i) {
    // Corners are a full turn divided by n apart: five of them from -90 degrees fall at -90, -18,
    // 54, 126 and 198. The first is reached with move_to, which opens a new subpath, so a polygon
    // added after another is not tied to it by a line.
    const double a = a0 + 2 * kPi * i / n;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// A star of `points` points, its inner corners at `inner` of the radius, lowered by `dy` so
// that a five-pointed one sits centred by its ink.
void star_path(cairo_t* cr, int points = 5, double inner = 0.42, double dy = 0.1) {
  // Tips and inner corners take turns, so there are twice as many steps as points. A five-pointed
  // star has ten corners, 36 degrees apart, beginning with the tip at the top.
  for (int i = 0; i < 2 * points; ++i) {
    // Even corners are tips on radius 1, odd ones lie on the inner radius. With five points, i = 4
    // is a tip at -90 + 4 * 36 = 54 degrees, whose y is 0.81, and i = 5 is an inner corner
    // straight below the centre.
    const double a = -kPi / 2 + kPi * i / points, r = i % 2 ? inner : 1.0;
    // Without the shift the five-pointed star would reach from y = -1 at its upper tip to just
    // 0.81 at its two lower ones, and look too high in its box. Adding 0.1 turns that into -0.9
    // and 0.91. A star with six points has a tip at the bottom too, which is why own_path passes 0
    // for it.
    const double x = r * std::cos(a), y = dy + r * std::sin(a);
    i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// The body's path of an own charge (the ball's white disc; its patches come apart).
void own_path(cairo_t* cr, const std::string& name, double aspect) {
  // Begins with an empty path, because the branches below just add to it and anything left on the
  // context would be painted along with the shape. draw_own relies on this when it traces the same
  // shape twice. A name that no branch knows leaves the path empty.
  cairo_new_path(cr);
  if (name == "ball" || name == "disc") {
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  } else if (name == "star") {
    star_path(cr);
  } else if (name == "six-pointed-star") {
    // Slimmer points than two crossed triangles, as on a city flag, so it never reads as a
    // hexagon when blurred.
    star_path(cr, 6, 0.5, 0);
  } else if (name == "annulet") {
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // cairo_arc draws a straight line from the current point to its own start. The new subpath
    // drops the current point, so the inner circle is not tied to the outer one and the two remain
    // separate closed curves.
    cairo_new_sub_path(cr);
    // Traced the opposite way to the outer circle. The opening has 0.68 of the outer radius, which
    // leaves a ring 0.32 thick. The edge stroke follows both circles, so the ring gets a rim on
    // its inside as well as on its outside.
    cairo_arc_negative(cr, 0, 0, 0.68, 2 * kPi, 0);
  } else if (name == "crescent") {
    // The disc less an offset smaller one, traced as one outline (the outer arc the long way
    // between the circles' crossings, back along the inner arc): as two circles under the
    // even-odd rule, the inner disc's part beyond the outer would be filled as a sliver.
    const double cx = 0.32, cy = -0.12, r = 0.8;
    // Distance and direction from the big circle's centre to the small one's. Here d is about 0.34
    // and the direction about -20.6 degrees, to the right and slightly up, so the bite is taken
    // there and the thick part lies opposite. The circles cross because d is between 1 - 0.8 and 1
    // + 0.8. Whoever changes cx, cy or r has to keep to that range: with a d below 0.2 the small
    // circle would lie wholly inside, and there would be no crossings to work with.
    const double d = std::hypot(cx, cy), toward = std::atan2(cy, cx);
    // The law of cosines gives the angle, seen from the big centre, between the line joining the
    // centres and either crossing. With the values above it is (1 - 0.64 + 0.117) / 0.684, about
    // 0.70, whose arc cosine is about 45.8 degrees. An argument outside -1 to 1, which is what
    // circles that do not meet would give, has no arc cosine.
    const double alpha = std::acos((1 - r * r + d * d) / (2 * d));
    // The two crossings on the big circle: -20.6 + 45.8 = 25.2 degrees at the lower right, and
    // -20.6 + 360 - 45.8 = 293.6 degrees near the top. With the full turn added, a1 is the larger
    // one, and the sweep from a0 to a1 is about 268 degrees.
    const double a0 = toward + alpha, a1 = toward + 2 * kPi - alpha;
    // Angles grow clockwise on the page because y runs down, so this arc leaves the lower right
    // crossing and passes the bottom, the left side and the top. That is the whole outer back of
    // the crescent.
    cairo_arc(cr, 0, 0, 1, a0, a1);
    // Returns along the small circle between the same two points. They are computed from a1 and a0
    // and turned into angles seen from the small centre, about -84 and 43 degrees, so that both
    // arcs meet at the crossings without a connecting line. The negative direction is what leads
    // through the left side of the small circle, the part inside the big one; the positive
    // direction would follow the part that sticks out.
    cairo_arc_negative(cr, cx, cy, r, std::atan2(std::sin(a1) - cy, std::cos(a1) - cx),
                       std::atan2(std::sin(a0) - cy, std::cos(a0) - cx));
    cairo_close_path(cr);
  } else if (name == "inescutcheon") {
    // Half the width, 0.84 from the table. The shield is flat on top, runs straight down to y =
    // -0.1 and closes in two mirrored curves that meet at the point (0, 1). The control points are
    // fractions of w, so another ratio in the table widens the shield and leaves its heights as
    // they are.
    const double w = aspect;
    cairo_move_to(cr, -w, -1);
    cairo_line_to(cr, w, -1);
    cairo_line_to(cr, w, -0.1);
    cairo_curve_to(cr, w, 0.45, 0.45 * w, 0.8, 0, 1);
    cairo_curve_to(cr, -0.45 * w, 0.8, -w, 0.45, -w, -0.1);
    cairo_close_path(cr);
  } else if (name == "band") {
    // A scroll where the real crest carries a name: bowed a little, its ends notched, so it
    // reads as a ribbon rather than a sign.
    const double w = aspect, bow = 0.5, notch = 0.55;
    // The upper and the lower edge are the same curve, 2 units apart. At the ends they lie at y =
    // -0.5 and 1.5, in the middle at about -1.06 and 0.94, so the ribbon is 2 high along its whole
    // length while its middle sits about 0.56 higher than its ends. A change to one edge has to be
    // made to the other too, or the height is no longer even.
    cairo_move_to(cr, -w, -1 + bow);
    cairo_curve_to(cr, -w / 3, -1 - bow / 2, w / 3, -1 - bow / 2, w, -1 + bow);
    // The notch: the outline goes in to x = 4 - 0.55 = 3.45 before it comes out again to the lower
    // corner. The left end is cut in the same way further down, with the signs of x reversed.
    cairo_line_to(cr, w - notch, bow / 2);
    cairo_line_to(cr, w, 1 + bow);
    cairo_curve_to(cr, w / 3, 1 - bow / 2, -w / 3, 1 - bow / 2, -w, 1 + bow);
    cairo_line_to(cr, -w + notch, bow / 2);
    cairo_close_path(cr);
  } else if (name == "cross") {
    // Two bars, 0.6 across and 2 long, which overlap in the middle. cairo_rectangle traces both in
    // the same direction, so under the winding rule that draw_own sets the overlap counts as
    // inside. Under even-odd it would come out as a square hole.
    cairo_rectangle(cr, -0.3, -1, 0.6, 2);
    cairo_rectangle(cr, -1, -0.3, 2, 0.6);
  } else if (name == "double-cross") {
    // The patriarchal cross: a shorter bar above the main one, both on one upright.
    cairo_rectangle(cr, -0.15, -1, 0.3, 2);
    // The upper bar spans y -0.7 to -0.44 and reaches 0.44 to either side, against 0.72 for the
    // main bar, which spans -0.2 to 0.1. Between them 0.24 of the upright stays free, which keeps
    // them apart as two bars. As in the plain cross, the overlaps with the upright rely on the
    // winding rule.
    cairo_rectangle(cr, -0.44, -0.7, 0.88, 0.26);
    // The reach comes from aspect and not from a number of its own, so the widest part of the
    // figure touches both sides of the box whatever ratio the table gives.
    cairo_rectangle(cr, -aspect, -0.2, 2 * aspect, 0.3);
  } else if (name == "saltire-cross") {
    for (double s : {1.0, -1.0}) {
      cairo_move_to(cr, -0.78 * s, -1);
      cairo_line_to(cr, -1 * s, -0.78);
      cairo_line_to(cr, 0.78 * s, 1);
      cairo_line_to(cr, 1 * s, 0.78);
      cairo_close_path(cr);
    }
  }
}

// Maps the shape's own units onto the box and paints two layers: the outline stroked and filled in
// the edge colour, then the bare shape filled over it in the body colour. What stays in view of
// the first layer is the outer half of the stroke. The rim therefore lies outside the shape, and
// for one that fills its box, like the disc, it reaches past the given rectangle. Mirroring is
// left to draw().
void draw_own(cairo_t* cr, const Own& o, double x, double y, double w, double h,
              const ChargeInk& ink) {
  // The largest box of the charge's proportions inside the given one.
  const double bw = std::min(w, h * o.aspect), bh = bw / o.aspect;
  // The matrix, fill rule, line settings, colour and, for the ball, a clip are changed from here
  // on. The restore at the end undoes them together, so the caller's state is as it was.
  cairo_save(cr);
  // The shapes are traced round (0, 0), so the origin goes to the middle of the box. Whatever
  // space the proportions leave over is thereby split evenly between the two sides.
  cairo_translate(cr, x + w / 2, y + h / 2);
  // Both factors come out equal, because bw and bh are in the ratio of the aspect; circles stay
  // round and the pen is equally wide in all directions. A band in a box of 100 by 100 gets bw =
  // 100 and bh = 25, and the factors are 100 / 8 and 25 / 2, both 12.5.
  cairo_scale(cr, bw / (2 * o.aspect), bh / 2);
  // edge_width is a fraction of the figure's shorter side, which in these units is 2 * min(aspect,
  // 1). The other factor 2 makes up for the half of the stroke that the body hides. At 0.05 and an
  // aspect of 1 the pen is 0.2 wide and 0.1 of it shows, 5 percent of the side of 2. For the
  // double-cross it is 0.144. The min keeps the band's length of 4 from thickening its rim.
  const double edge = 2 * ink.edge_width * 2 * std::min(o.aspect, 1.0);
  // Counts the place where the bars of the cross or the double-cross overlap as inside. The
  // annulet and the crescent switch to even-odd just below, which leaves the area within the
  // annulet's inner circle open. The choice is made before both fills, so the edge layer and the
  // body layer agree on what is inside.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (std::string(o.name) == "annulet" || std::string(o.name) == "crescent")
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Keeps the rim at an even distance round sharp corners. Cairo's default mitre would draw it out
  // to a point there: the tips of the five-pointed star are about 41 degrees wide, for which a
  // mitre runs to almost three times the width of the rim.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  own_path(cr, o.name, o.aspect);
  set(cr, ink.edge);
  // Cairo applies the matrix in force to the pen, so the width is in the shape's units and grows
  // with the box. A width of 0 is allowed and leaves the figure without a rim, as the edge fill is
  // then no larger than the body.
  cairo_set_line_width(cr, edge);
  // Keeps the path for the fill that follows; a plain stroke would use it up. Filling the inside
  // in the edge colour as well makes this layer solid, so the soft border of the body blends into
  // the edge colour and not into whatever lies behind the figure.
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  // Has to be traced again because cairo_fill has emptied the path. There is no stroke this time,
  // so the body ends at the true outline and leaves the outer half of the edge stroke in view.
  own_path(cr, o.name, o.aspect);
  // The ball swaps the use of its colours: the ground is a fixed near-white, and ink.body goes to
  // the patches further down. The other shapes take ink.body for the whole fill.
  const bool ball = std::string(o.name) == "ball";
  set(cr, ball ? rgb8(250, 250, 250) : ink.body);
  cairo_fill(cr);
  if (ball) {
    // A ball is white with patches: in the charge's colour, or in its edge colour when the
    // charge is white itself (a "white ball").
    const Rgba patches = luminance(ink.body) > 0.75f ? ink.edge : ink.body;
    // The ball's outline once more, this time as a clip. The five outer patches extend to more
    // than 1.2 from the centre and would otherwise stand out over the rim.
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // cairo_clip uses up the path, so the circle is not filled together with the pentagons that
    // follow. The clip stays in force for the patches and the seams, until the restore.
    cairo_clip(cr);
    // The middle patch, with a corner at the top. Its corners lie at -90 degrees plus multiples of
    // 72, the same angles the loops below use, so that each outer patch and each seam lines up
    // with one corner.
    regular(cr, 0, 0, 0.32, 5, -kPi / 2);
    for (int k = 0; k < 5; ++k) {
      const double a = -kPi / 2 + 2 * kPi * k / 5;
      // The centre of an outer patch lies at 0.95, close to the outline, so less than the whole
      // pentagon is left after clipping. The start angle a + pi turns one corner towards the
      // middle of the ball, at 0.95 - 0.34 = 0.61 from the centre, where the seam from the middle
      // patch arrives.
      regular(cr, 0.95 * std::cos(a), 0.95 * std::sin(a), 0.34, 5, a + kPi);
    }
    set(cr, patches);
    // Fills the six pentagons gathered since the clip in one step. They do not overlap, so the
    // fill rule set above makes no difference to them.
    cairo_fill(cr);
    for (int k = 0; k < 5; ++k) {
      const double a = -kPi / 2 + 2 * kPi * k / 5;
      // The seam starts at 0.3, just within the middle patch, whose corner is at 0.32, and ends at
      // 0.66, just within the outer one, whose corner is at 0.61. Running a little into both
      // avoids a hairline of white at the joints. If the size of a patch changes, these two
      // distances have to follow.
      cairo_move_to(cr, 0.3 * std::cos(a), 0.3 * std::sin(a));
      cairo_line_to(cr, 0.66 * std::cos(a), 0.66 * std::sin(a));
    }
    // Replaces the width used for the rim. It is in the shape's units too, 3.5 percent of the
    // ball's diameter of 2, so the seams keep their weight at every size. Their colour is still
    // that of the patches.
    cairo_set_line_width(cr, 0.07);
    cairo_stroke(cr);
  }
  // Takes back the ball's clip together with the matrix. If it stayed, later drawing on the same
  // context would be cut off at this ball's outline.
  cairo_restore(cr);
}

// A body made of path elements only (in groups at most): text, images, links or styles could
// bring letters or outside files into a crest.
bool paths_only(const std::string& body) {
  // Goes from one less-than sign to the next and judges the tag name behind each. One name that
  // does not fit rejects the whole body; nothing is cut out of it. A text without such a sign, an
  // empty one included, has nothing to object to and is accepted.
  for (size_t lt = body.find('<'); lt != std::string::npos; lt = body.find('<', lt + 1)) {
    size_t name = lt + 1;
    // Skips the slash of a closing tag, so that it is judged by the same name as the opening one.
    // The size test comes first because the text may end right after the less-than sign.
    if (name < body.size() && body[name] == '/') ++name;
    // The name runs as far as there are letters, so it ends at a space, a slash or the closing
    // bracket. A path tag with attributes gives path, while a textPath tag gives textPath and is
    // refused. The test against the size ends the scan when the text stops in the middle of a tag,
    // and the cast keeps isalpha away from negative values, for which it is undefined.
    size_t end = name;
    while (end < body.size() && std::isalpha(static_cast<unsigned char>(body[end]))) ++end;
    const std::string tag = body.substr(name, end - name);
    // Comparison is by exact text, as SVG names depend on case. An empty name fails too, which
    // covers XML comments, declarations and processing instructions: there an exclamation mark or
    // a question mark follows the bracket, so no letters are collected.
    if (tag != "path" && tag != "g") return false;
  }
  return true;
}

// Parses a complete SVG text into a handle that belongs to the caller, who releases it with
// g_object_unref. Text that cannot be parsed gives null, and both users of this function test for
// that before they render.
RsvgHandle* handle_for(const std::string& svg) {
  // GLib expects the error pointer to be null on entry and fills it on failure. The message is not
  // passed on; a null handle is the caller's one sign that something went wrong.
  GError* err = nullptr;
  RsvgHandle* h =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  // An error belongs to whoever asked for it and would leak if it were left. After a successful
  // parse err is still null, and g_error_free does not accept null, hence the test.
  if (err) g_error_free(err);
  return h;
}

}  // namespace

// The names that do not depend on the icon set: first the shapes traced with cairo, then the
// silhouettes, both in table order. Icons read from the set are not listed, since no library
// object is involved here; has() answers for those.
const std::vector<std::string>& own_charge_names() {
  // Built on the first call and kept until the program ends, so the returned reference stays good
  // and later calls just hand it out. C++ guards the initialisation of a local static, so threads
  // that arrive together wait for a single build.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> v;
    for (const Own& o : kOwn) v.push_back(o.name);
    for (const OwnSilhouette& o : kOwnSilhouettes) v.push_back(o.name);
    return v;
  }();
  return kNames;
}

// Fills bodies_ in a fixed order: own silhouettes, icons of the set, aliases, own silhouettes once
// more. A file that is missing or of the wrong form is reported through error_ and not by an
// exception, and the object can still draw its own figures afterwards.
ChargeLibrary::ChargeLibrary(const std::string& icons_json) {
  // Our own silhouettes pass the same check as the set's and are there even without the set.
  for (const OwnSilhouette& o : kOwnSilhouettes)
    if (paths_only(o.body)) bodies_[o.name] = o.body;
  std::ifstream in(icons_json, std::ios::binary);
  // Leaves early with the silhouettes entered above already in place. icon_size_ then keeps the
  // value it was initialised with, as no set has given another.
  if (!in) {
    error_ = "cannot read " + icons_json;
    return;
  }
  // The last argument turns exceptions off. Malformed JSON then yields a discarded value, for
  // which is_object() below is false, so a damaged file ends in the same error as one that is well
  // formed but of another kind.
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  // doc is const, and operator[] on a const json value requires the key to exist. That is why
  // contains() stands in front of the lookups here and further down; the order of the conditions
  // must be kept.
  if (!doc.is_object() || !doc.contains("icons") || !doc["icons"].is_object()) {
    error_ = icons_json + " is not an Iconify icon set";
    return;
  }
  // One number serves as width and height of the viewBox in which ink_box and draw_icon render a
  // body. The own silhouettes are rendered in it as well, although they are drawn for 512 units,
  // so they count on a set of that width. With 256, for instance, the measuring raster would see
  // just their upper left quarter.
  if (doc.contains("width") && doc["width"].is_number()) icon_size_ = doc["width"].get<double>();
  // Counted separately because bodies_ already holds the silhouettes, so its size cannot tell
  // whether the set contributed anything.
  size_t from_set = 0;
  // An entry of an unexpected form, or with a body that paths_only refuses, is passed over by
  // itself, so one odd icon does not cost the rest of the set. The conditions run from left to
  // right: the body is looked up once the entry is known to be an object that has one, and taken
  // as text once it is known to be a string.
  for (const auto& [name, icon] : doc["icons"].items())
    if (icon.is_object() && icon.contains("body") && icon["body"].is_string() &&
        paths_only(icon["body"].get<std::string>())) {
      // Replaces a silhouette for the time being if the set uses the same name. The last loop of
      // the constructor enters ours again, and until then an alias of that name's icon finds the
      // set's own drawing.
      bodies_[name] = icon["body"].get<std::string>();
      ++from_set;
    }
  // Has to come after the icons, because an alias has no drawing of its own and names a parent
  // that must already be in bodies_. The section is optional, so a set without it is no error.
  if (doc.contains("aliases") && doc["aliases"].is_object())
    for (const auto& [name, alias] : doc["aliases"].items())
      if (alias.is_object() && alias.contains("parent") && alias["parent"].is_string()) {
        // A parent that is not there, for instance because paths_only refused its body, leaves the
        // alias out as well. Names that lead nowhere therefore do not enter bodies_, and has() is
        // false for them unless something else goes by that name.
        const auto it = bodies_.find(alias["parent"].get<std::string>());
        // hFlip and rotate say that the alias is its parent mirrored or turned. The body is copied
        // as it stands, which would show the figure the wrong way round under that name, so these
        // aliases are not entered.
        if (it != bodies_.end() && !alias.contains("hFlip") && !alias.contains("rotate"))
          bodies_[name] = it->second;
      }
  // Reports a file that had the right frame but gave no usable icon. Aliases are not counted,
  // because they repeat a body and bring no new one. The silhouettes are entered again below in
  // this case too.
  if (from_set == 0) error_ = icons_json + " holds no icons";
  // Where the set has a figure of the same name, ours is the one the table means.
  for (const OwnSilhouette& o : kOwnSilhouettes)
    if (paths_only(o.body)) bodies_[o.name] = o.body;
}

ChargeLibrary::~ChargeLibrary() = default;

// Asks the same two sources that draw() tries. True means that draw() has a figure for the name,
// false that it would return without painting, so this is the way to notice a misspelt name
// beforehand.
bool ChargeLibrary::has(const std::string& name) const {
  return own(name) != nullptr || bodies_.count(name) != 0;
}

// Finds the part of the viewport that the ink of an SVG body covers, in icon units, by rendering
// the body small and searching for covered pixels. The answer is cached by name, as draw_icon
// needs it on each call. The name must be in bodies_, because at() throws for one that is not;
// draw() checks this before it goes on to draw_icon.
ChargeLibrary::Box ChargeLibrary::ink_box(const std::string& name) const {
  {
    // Held for the lookup and given up at the end of this block, before the slow rendering, so
    // threads that draw other figures need not wait for it. Two threads that miss on the same name
    // both measure it and store equal boxes. bodies_ is read without the lock, which is sound as
    // long as nothing but the constructor changes it.
    std::lock_guard lock(mutex_);
    // The box is copied into the return value while the lock is still held, so a write by another
    // thread cannot get in between.
    if (auto it = boxes_.find(name); it != boxes_.end()) return it->second;
  }
  // The ink is measured on a raster of the silhouette: librsvg's own ink rectangle counts
  // control points of curves, which overstates round shapes.
  constexpr int kRaster = 256;
  // The answer if nothing can be measured: a body that does not parse or leaves no ink counts as
  // filling the whole viewport. draw_icon divides by the width and the height of the box, so an
  // empty box would be no use to it.
  Box box{0, 0, icon_size_, icon_size_};
  // A8 stores coverage alone, one byte for each pixel, which is all the search needs. The surface
  // starts out fully transparent, so whatever is above zero afterwards comes from the body.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, kRaster, kRaster);
  cairo_t* cr = cairo_create(s);
  // bodies_ holds bare elements, so the svg root is added here. The color attribute gives
  // currentColor an opaque value. The viewBox stretches the icon's units over the raster: with an
  // icon size of 512, one pixel stands for 2 units.
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                          std::to_string(icon_size_) + " " + std::to_string(icon_size_) +
                          "\" color=\"#000\">" + bodies_.at(name) + "</svg>";
  if (RsvgHandle* h = handle_for(svg)) {
    RsvgRectangle vp{0, 0, kRaster, kRaster};
    rsvg_handle_render_document(h, cr, &vp, nullptr);
    g_object_unref(h);
    // Cairo requires a flush before the pixels are read directly, because drawing may still be
    // pending on the surface.
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    // Cairo may pad the rows of an image, so the start of row y is y * stride and not y * kRaster.
    const int stride = cairo_image_surface_get_stride(s);
    // The bounds start inside out. The first covered pixel sets all four, and if there is none, x1
    // stays at -1 and below x0, which the test after the loop takes as no ink.
    int x0 = kRaster, y0 = kRaster, x1 = -1, y1 = -1;
    // A pixel counts from a coverage of 25 out of 255, about a tenth. The faint fringe that
    // antialiasing leaves at an outline thus does not widen the box.
    for (int y = 0; y < kRaster; ++y)
      for (int x = 0; x < kRaster; ++x)
        if (px[y * stride + x] > 24) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    // Looking at x is enough, since the four bounds are updated by the same pixels and y has been
    // set whenever x has.
    if (x1 >= x0) {
      // Leads from raster pixels back to icon units: 512 / 256 = 2 for a set of that size. It is
      // also the precision of the result, as the bounds fall on whole pixels.
      const double k = icon_size_ / kRaster;
      // x1 and y1 are the last covered pixels themselves, hence the + 1; without it, ink one
      // column wide would measure 0. The wheel's tyre runs from 8 to 504 units and covers pixels 4
      // to 251, so with k = 2 its box starts at 4 * 2 = 8 and is (251 + 1 - 4) * 2 = 496 wide.
      box = {x0 * k, y0 * k, (x1 + 1 - x0) * k, (y1 + 1 - y0) * k};
    }
  }
  // The context goes first and the surface after it. The pixel pointer used above belongs to the
  // surface and is not valid beyond this point; box holds plain numbers and is.
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  // A second, separate lock for the store, as the first ended with its block. The assignment below
  // simply overwrites an entry that another thread may have made in the meantime with the same
  // values.
  std::lock_guard lock(mutex_);
  boxes_[name] = box;
  return box;
}

// Paints an SVG body so that its ink, and not its frame, is as large as the box allows and centred
// in it. Icons with wide empty margins thus come out as big as those that fill their viewport. Two
// documents are made from the same body and rendered one over the other, a thickened one in the
// edge colour and a plain one in the body colour, which gives the same kind of rim as draw_own.
// The name must be in bodies_.
void ChargeLibrary::draw_icon(cairo_t* cr, const std::string& name, double x, double y, double w,
                              double h, const ChargeInk& ink, bool flip) const {
  // The first call for a name renders the body an extra time to measure it; later calls find the
  // box in the cache.
  const Box b = ink_box(name);
  // The smaller ratio wins, so the ink fits both ways and keeps its proportions. Ink of 200 by 400
  // units in a box of 80 by 80 gives min(0.4, 0.2) = 0.2 and ends up 40 wide and 80 high.
  const double k = std::min(w / b.w, h / b.h);  // icon units to user units
  // The icon's whole viewport in user space, placed so that its ink is centred in the box.
  const double size = icon_size_ * k;
  // Shifts the frame so that the middle of the ink meets the middle of the box. Take ink of 200 by
  // 400 units that starts at (100, 50), k = 0.2 and a box of 80 by 80 at the origin: ox = 40 - 200
  // * 0.2 = 0 and oy = 40 - 250 * 0.2 = -10. The ink then covers x 20 to 60 and y 0 to 80. That
  // the frame itself sticks out of the box does not matter, as it is empty there.
  const double ox = x + w / 2 - (b.x + b.w / 2) * k, oy = y + h / 2 - (b.y + b.h / 2) * k;
  // The same measure as in draw_own, a fraction of the ink's shorter side, doubled for the half
  // that the body hides. It is in icon units because the stroke is scaled along with the document.
  // For ink of 200 by 400 units, 0.05 gives a pen of 20, of which 10 units show; at k = 0.2 that
  // is 2 in the box, 5 percent of the 40 the ink is wide.
  const double edge_units = ink.edge_width * std::min(b.w, b.h) * 2;  // stroke straddles
  const std::string& body = bodies_.at(name);
  // Both documents share this root, and below they share the viewport too, so the two layers lie
  // exactly on top of each other.
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                           std::to_string(icon_size_) + " " + std::to_string(icon_size_) + "\">";
  // The group passes its colour on through currentColor, and the paths inherit its stroke, so the
  // body text is used unchanged. The stroke also follows the borders of gaps and holes, half its
  // width to either side. A pen of 16 units reaches 8 into a gap of 10 from both sides and closes
  // it, so it shows as a line in the edge colour; a wide hole gets a rim and stays open in its
  // middle.
  const std::string edge_svg = head + "<g color=\"" + hex(ink.edge) + "\" stroke=\"" +
                               hex(ink.edge) + "\" stroke-width=\"" + std::to_string(edge_units) +
                               "\" stroke-linejoin=\"round\">" + body + "</g></svg>";
  // The same paths without a stroke, so they end at their true outline. Painted second, they hide
  // the inner half of the edge stroke but not the part that lies in the gaps and holes.
  const std::string body_svg = head + "<g color=\"" + hex(ink.body) + "\">" + body + "</g></svg>";
  cairo_save(cr);
  if (flip) {
    // Mirrors about the vertical line through the middle of the box: a point px goes to 2 * (x + w
    // / 2) - px. With x = 10 and w = 20 that is 40 - px, so 10 and 30 change places and the figure
    // stays in its box. The translation has to come before the scale; the other way round the
    // shift would be negated as well.
    cairo_translate(cr, 2 * (x + w / 2), 0);
    cairo_scale(cr, -1, 1);
  }
  // The place of the whole frame in user space. It is computed without regard to flip, since the
  // matrix set above mirrors the frame together with its content.
  RsvgRectangle vp{ox, oy, size, size};
  // Edge first, body second. In the other order the edge layer, which is filled and not just an
  // outline, would cover the body.
  for (const std::string* svg : {&edge_svg, &body_svg}) {
    // A document that does not parse is skipped without a report, and the other layer is still
    // tried. Each handle is released in the same turn of the loop that made it.
    if (RsvgHandle* h = handle_for(*svg)) {
      rsvg_handle_render_document(h, cr, &vp, nullptr);
      g_object_unref(h);
    }
  }
  cairo_restore(cr);
}

// Decides by name how to draw: a shape of kOwn if there is one, otherwise an SVG body, otherwise
// nothing at all. An unknown name is not reported, so a caller who needs to know asks has() first.
// The matrix, clip and source of the context are the same afterwards as before. A path the caller
// has begun does not survive, as own_path starts a new one.
void ChargeLibrary::draw(cairo_t* cr, const std::string& name, double x, double y, double w,
                         double h, const ChargeInk& ink, bool flip) const {
  if (const Own* o = own(name)) {
    cairo_save(cr);
    // draw_own knows nothing of flip, so the mirroring is done here, with the same two steps as in
    // draw_icon. It makes a visible difference for the crescent, whose opening moves from the
    // right to the left; a disc or a cross looks the same either way.
    if (flip) {
      cairo_translate(cr, 2 * (x + w / 2), 0);
      cairo_scale(cr, -1, 1);
    }
    draw_own(cr, *o, x, y, w, h, ink);
    cairo_restore(cr);
  } else if (bodies_.count(name)) {
    // Passes flip on instead of applying it here, because draw_icon mirrors by itself; doing it in
    // both places would turn the figure back again.
    draw_icon(cr, name, x, y, w, h, ink, flip);
  }
}

}  // namespace tools
