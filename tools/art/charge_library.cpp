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

void set(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

std::string hex(Rgba c) {
  char buf[8];
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
  return buf;
}

// Own charges, in a box from -1 to 1 (y down) and with their width-to-height ratio.
struct Own {
  const char* name;
  double aspect;
};
constexpr Own kOwn[] = {
    {"ball", 1.0},    {"star", 1.0},          {"six-pointed-star", 1.0}, {"disc", 1.0},
    {"annulet", 1.0}, {"crescent", 1.0},      {"inescutcheon", 0.84},    {"band", 4.0},
    {"cross", 1.0},   {"saltire-cross", 1.0},
};

// Silhouettes of our own where the icon set has none that fits, in its 512-unit box and its
// form (paths filled with the current colour; narrow gaps and evenodd holes show as the edge
// colour, so they carry the inner lines): a heraldic lion rampant, facing the viewer's left as
// a lion on a shield does, a devil holding a trident, a double-headed eagle, a round domed
// tower and a lattice tower on four splayed legs; and the figures famous crests are known by:
//   liver-bird    a cormorant-like bird, wing raised, a sprig in its beak, facing left
//   lion-staff    the lion rampant looking back over its shoulder, holding a staff
//   she-wolf      a wolf standing, facing left, the twins kneeling under her
//   warrior-head  a man's head in profile, facing left, under a crested Greek helmet
//   fox-face      a fox's head seen from the front, ears up, the muzzle narrowing down
//   chief-head    a head in profile, facing left, under a feathered war bonnet
//   sea-horse     the heraldic sea-horse: a horse's forepart on a curled fish tail, facing left
//   bull-rampant  a bull standing on its hind legs, facing left, its tail raised
//   bear-walking  the heraldic bear walking on all fours, facing left, its claws spread
//   bear-tree     a bear standing up on the viewer's left, forepaws on the trunk of a fruit tree
//                 whose fruits are holes in its crown (a strawberry tree, as on the crest)
//   winged-lion   the lion of Saint Mark: a maned lion walking left, a wing raised behind, a
//                 forepaw on an open book
//   shachihoko    the castle fish: a tiger-headed fish on its head, facing left, its spined
//                 back arched and its forked tail up over the head
//   four-leaf-clover  four round heart-shaped leaves and a stem (the set's clover is a cross
//                 of spikes, its shamrock has three)
//   triple-castle a castle of three crenellated towers, the middle one higher, over a gated
//                 wall, free of the disc the set's castle sits in
struct OwnSilhouette {
  const char* name;
  const char* body;
};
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

};

const Own* own(const std::string& name) {
  for (const Own& o : kOwn)
    if (name == o.name) return &o;
  return nullptr;
}

void regular(cairo_t* cr, double cx, double cy, double r, int n, double a0) {
  for (int i = 0; i < n; ++i) {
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
  for (int i = 0; i < 2 * points; ++i) {
    const double a = -kPi / 2 + kPi * i / points, r = i % 2 ? inner : 1.0;
    const double x = r * std::cos(a), y = dy + r * std::sin(a);
    i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// The body's path of an own charge (the ball's white disc; its patches come apart).
void own_path(cairo_t* cr, const std::string& name, double aspect) {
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
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.68, 2 * kPi, 0);
  } else if (name == "crescent") {
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0.32, -0.12, 0.8, 2 * kPi, 0);
  } else if (name == "inescutcheon") {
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
    cairo_move_to(cr, -w, -1 + bow);
    cairo_curve_to(cr, -w / 3, -1 - bow / 2, w / 3, -1 - bow / 2, w, -1 + bow);
    cairo_line_to(cr, w - notch, bow / 2);
    cairo_line_to(cr, w, 1 + bow);
    cairo_curve_to(cr, w / 3, 1 - bow / 2, -w / 3, 1 - bow / 2, -w, 1 + bow);
    cairo_line_to(cr, -w + notch, bow / 2);
    cairo_close_path(cr);
  } else if (name == "cross") {
    cairo_rectangle(cr, -0.3, -1, 0.6, 2);
    cairo_rectangle(cr, -1, -0.3, 2, 0.6);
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

void draw_own(cairo_t* cr, const Own& o, double x, double y, double w, double h,
              const ChargeInk& ink) {
  // The largest box of the charge's proportions inside the given one.
  const double bw = std::min(w, h * o.aspect), bh = bw / o.aspect;
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, bw / (2 * o.aspect), bh / 2);
  const double edge = 2 * ink.edge_width * 2 * std::min(o.aspect, 1.0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (std::string(o.name) == "annulet" || std::string(o.name) == "crescent")
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  own_path(cr, o.name, o.aspect);
  set(cr, ink.edge);
  cairo_set_line_width(cr, edge);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  own_path(cr, o.name, o.aspect);
  const bool ball = std::string(o.name) == "ball";
  set(cr, ball ? rgb8(250, 250, 250) : ink.body);
  cairo_fill(cr);
  if (ball) {
    // A ball is white with patches: in the charge's colour, or in its edge colour when the
    // charge is white itself (a "white ball").
    const Rgba patches = luminance(ink.body) > 0.75f ? ink.edge : ink.body;
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_clip(cr);
    regular(cr, 0, 0, 0.32, 5, -kPi / 2);
    for (int k = 0; k < 5; ++k) {
      const double a = -kPi / 2 + 2 * kPi * k / 5;
      regular(cr, 0.95 * std::cos(a), 0.95 * std::sin(a), 0.34, 5, a + kPi);
    }
    set(cr, patches);
    cairo_fill(cr);
    for (int k = 0; k < 5; ++k) {
      const double a = -kPi / 2 + 2 * kPi * k / 5;
      cairo_move_to(cr, 0.3 * std::cos(a), 0.3 * std::sin(a));
      cairo_line_to(cr, 0.66 * std::cos(a), 0.66 * std::sin(a));
    }
    cairo_set_line_width(cr, 0.07);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// A body made of path elements only (in groups at most): text, images, links or styles could
// bring letters or outside files into a crest.
bool paths_only(const std::string& body) {
  for (size_t lt = body.find('<'); lt != std::string::npos; lt = body.find('<', lt + 1)) {
    size_t name = lt + 1;
    if (name < body.size() && body[name] == '/') ++name;
    size_t end = name;
    while (end < body.size() && std::isalpha(static_cast<unsigned char>(body[end]))) ++end;
    const std::string tag = body.substr(name, end - name);
    if (tag != "path" && tag != "g") return false;
  }
  return true;
}

RsvgHandle* handle_for(const std::string& svg) {
  GError* err = nullptr;
  RsvgHandle* h =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  if (err) g_error_free(err);
  return h;
}

}  // namespace

const std::vector<std::string>& own_charge_names() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> v;
    for (const Own& o : kOwn) v.push_back(o.name);
    for (const OwnSilhouette& o : kOwnSilhouettes) v.push_back(o.name);
    return v;
  }();
  return kNames;
}

ChargeLibrary::ChargeLibrary(const std::string& icons_json) {
  // Our own silhouettes pass the same check as the set's and are there even without the set.
  for (const OwnSilhouette& o : kOwnSilhouettes)
    if (paths_only(o.body)) bodies_[o.name] = o.body;
  std::ifstream in(icons_json, std::ios::binary);
  if (!in) {
    error_ = "cannot read " + icons_json;
    return;
  }
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("icons") || !doc["icons"].is_object()) {
    error_ = icons_json + " is not an Iconify icon set";
    return;
  }
  if (doc.contains("width") && doc["width"].is_number()) icon_size_ = doc["width"].get<double>();
  size_t from_set = 0;
  for (const auto& [name, icon] : doc["icons"].items())
    if (icon.is_object() && icon.contains("body") && icon["body"].is_string() &&
        paths_only(icon["body"].get<std::string>())) {
      bodies_[name] = icon["body"].get<std::string>();
      ++from_set;
    }
  if (doc.contains("aliases") && doc["aliases"].is_object())
    for (const auto& [name, alias] : doc["aliases"].items())
      if (alias.is_object() && alias.contains("parent") && alias["parent"].is_string()) {
        const auto it = bodies_.find(alias["parent"].get<std::string>());
        if (it != bodies_.end() && !alias.contains("hFlip") && !alias.contains("rotate"))
          bodies_[name] = it->second;
      }
  if (from_set == 0) error_ = icons_json + " holds no icons";
  // Where the set has a figure of the same name, ours is the one the table means.
  for (const OwnSilhouette& o : kOwnSilhouettes)
    if (paths_only(o.body)) bodies_[o.name] = o.body;
}

ChargeLibrary::~ChargeLibrary() = default;

bool ChargeLibrary::has(const std::string& name) const {
  return own(name) != nullptr || bodies_.count(name) != 0;
}

ChargeLibrary::Box ChargeLibrary::ink_box(const std::string& name) const {
  {
    std::lock_guard lock(mutex_);
    if (auto it = boxes_.find(name); it != boxes_.end()) return it->second;
  }
  // The ink is measured on a raster of the silhouette: librsvg's own ink rectangle counts
  // control points of curves, which overstates round shapes.
  constexpr int kRaster = 256;
  Box box{0, 0, icon_size_, icon_size_};
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, kRaster, kRaster);
  cairo_t* cr = cairo_create(s);
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                          std::to_string(icon_size_) + " " + std::to_string(icon_size_) +
                          "\" color=\"#000\">" + bodies_.at(name) + "</svg>";
  if (RsvgHandle* h = handle_for(svg)) {
    RsvgRectangle vp{0, 0, kRaster, kRaster};
    rsvg_handle_render_document(h, cr, &vp, nullptr);
    g_object_unref(h);
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int x0 = kRaster, y0 = kRaster, x1 = -1, y1 = -1;
    for (int y = 0; y < kRaster; ++y)
      for (int x = 0; x < kRaster; ++x)
        if (px[y * stride + x] > 24) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 >= x0) {
      const double k = icon_size_ / kRaster;
      box = {x0 * k, y0 * k, (x1 + 1 - x0) * k, (y1 + 1 - y0) * k};
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  std::lock_guard lock(mutex_);
  boxes_[name] = box;
  return box;
}

void ChargeLibrary::draw_icon(cairo_t* cr, const std::string& name, double x, double y, double w,
                              double h, const ChargeInk& ink, bool flip) const {
  const Box b = ink_box(name);
  const double k = std::min(w / b.w, h / b.h);  // icon units to user units
  // The icon's whole viewport in user space, placed so that its ink is centred in the box.
  const double size = icon_size_ * k;
  const double ox = x + w / 2 - (b.x + b.w / 2) * k, oy = y + h / 2 - (b.y + b.h / 2) * k;
  const double edge_units = ink.edge_width * std::min(b.w, b.h) * 2;  // stroke straddles
  const std::string& body = bodies_.at(name);
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                           std::to_string(icon_size_) + " " + std::to_string(icon_size_) + "\">";
  const std::string edge_svg = head + "<g color=\"" + hex(ink.edge) + "\" stroke=\"" +
                               hex(ink.edge) + "\" stroke-width=\"" + std::to_string(edge_units) +
                               "\" stroke-linejoin=\"round\">" + body + "</g></svg>";
  const std::string body_svg = head + "<g color=\"" + hex(ink.body) + "\">" + body + "</g></svg>";
  cairo_save(cr);
  if (flip) {
    cairo_translate(cr, 2 * (x + w / 2), 0);
    cairo_scale(cr, -1, 1);
  }
  RsvgRectangle vp{ox, oy, size, size};
  for (const std::string* svg : {&edge_svg, &body_svg}) {
    if (RsvgHandle* h = handle_for(*svg)) {
      rsvg_handle_render_document(h, cr, &vp, nullptr);
      g_object_unref(h);
    }
  }
  cairo_restore(cr);
}

void ChargeLibrary::draw(cairo_t* cr, const std::string& name, double x, double y, double w,
                         double h, const ChargeInk& ink, bool flip) const {
  if (const Own* o = own(name)) {
    cairo_save(cr);
    if (flip) {
      cairo_translate(cr, 2 * (x + w / 2), 0);
      cairo_scale(cr, -1, 1);
    }
    draw_own(cr, *o, x, y, w, h, ink);
    cairo_restore(cr);
  } else if (bodies_.count(name)) {
    draw_icon(cr, name, x, y, w, h, ink, flip);
  }
}

}  // namespace tools
