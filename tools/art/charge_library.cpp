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

// Own charges, in a box from -1 to 1 (y down) and with their width-to-height ratio. The
// double-cross is the patriarchal cross of Slavic arms, its upper bar the shorter.
struct Own {
  const char* name;
  double aspect;
};
constexpr Own kOwn[] = {
    {"ball", 1.0},          {"star", 1.0},          {"disc", 1.0}, {"annulet", 1.0},
    {"crescent", 1.0},      {"inescutcheon", 0.84}, {"band", 4.0}, {"cross", 1.0},
    {"saltire-cross", 1.0}, {"double-cross", 0.72},
};

// Silhouettes of our own where the icon set has none that fits, in its 512-unit box and its
// form (paths filled with the current colour; evenodd holes for inner detail):
//   round-tower     a round domed tower
//   double-eagle    a double-headed eagle, wings spread
//   devil-trident   a standing devil holding a trident
//   eiffel-tower    a lattice tower on four splayed legs
//   lion-rampant    a heraldic lion rampant, facing the viewer's left as on a shield
//   rearing-horse   a whole horse prancing on its hind legs, facing the viewer's left (the
//                   set has horse heads and ridden horses only)
//   moor-head       a Moor's head in profile facing the viewer's left, a band round the brow
//                   knotted at the back, its ends flying
//   santiago-cross  the cross of Saint James: lily-ended arms, the lower arm a sword blade
//   phoenix         a phoenix rising, wings raised like flames, its tail in three flames
//   woodpecker      a woodpecker clinging to a trunk on the viewer's right, facing it
//   snow-leopard    a walking big cat, facing the viewer's left, spotted with rosettes, its
//                   long thick tail curled up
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

void star_path(cairo_t* cr) {
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + kPi * i / 5, r = i % 2 ? 0.42 : 1.0;
    const double x = r * std::cos(a), y = 0.1 + r * std::sin(a);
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
  } else if (name == "annulet") {
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.68, 2 * kPi, 0);
  } else if (name == "crescent") {
    // The disc less an offset smaller one, traced as one outline (the outer arc the long way
    // between the circles' crossings, back along the inner arc): as two circles under the
    // even-odd rule, the inner disc's part beyond the outer would be filled as a sliver.
    const double cx = 0.32, cy = -0.12, r = 0.8;
    const double d = std::hypot(cx, cy), toward = std::atan2(cy, cx);
    const double alpha = std::acos((1 - r * r + d * d) / (2 * d));
    const double a0 = toward + alpha, a1 = toward + 2 * kPi - alpha;
    cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_arc_negative(cr, cx, cy, r, std::atan2(std::sin(a1) - cy, std::cos(a1) - cx),
                       std::atan2(std::sin(a0) - cy, std::cos(a0) - cx));
    cairo_close_path(cr);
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
  } else if (name == "double-cross") {
    // The patriarchal cross: a shorter bar above the main one, both on one upright.
    cairo_rectangle(cr, -0.15, -1, 0.3, 2);
    cairo_rectangle(cr, -0.44, -0.7, 0.88, 0.26);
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
  for (const auto& [name, icon] : doc["icons"].items())
    if (icon.is_object() && icon.contains("body") && icon["body"].is_string() &&
        paths_only(icon["body"].get<std::string>()))
      bodies_[name] = icon["body"].get<std::string>();
  if (doc.contains("aliases") && doc["aliases"].is_object())
    for (const auto& [name, alias] : doc["aliases"].items())
      if (alias.is_object() && alias.contains("parent") && alias["parent"].is_string()) {
        const auto it = bodies_.find(alias["parent"].get<std::string>());
        if (it != bodies_.end() && !alias.contains("hFlip") && !alias.contains("rotate"))
          bodies_[name] = it->second;
      }
  if (bodies_.empty()) error_ = icons_json + " holds no icons";
  for (const OwnSilhouette& o : kOwnSilhouettes) bodies_[o.name] = o.body;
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
