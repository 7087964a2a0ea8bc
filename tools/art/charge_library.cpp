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
    {"ball", 1.0},    {"star", 1.0},     {"disc", 1.0},
    {"annulet", 1.0}, {"crescent", 1.0}, {"inescutcheon", 0.84},
    {"band", 4.0},    {"cross", 1.0},    {"saltire-cross", 1.0},
};

// Silhouettes of our own where the icon set has none that fits, in its 512-unit box and its
// form (paths filled with the current colour): a heraldic lion rampant, facing the viewer's
// left as a lion on a shield does, a devil holding a trident, a double-headed eagle, a round
// domed tower and a lattice tower on four splayed legs.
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
