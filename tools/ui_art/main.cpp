// uiart --out DIR: draws the UI icons that sit on coloured buttons (white glyphs on a
// transparent ground, so the button's own colour shows) into DIR/texture/<name>.png:
// the three social networks and a plain video glyph. Cairo draws them anti-aliased; the
// output is the same bytes on every run.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kSize = 256;
constexpr double kPi = 3.14159265358979323846;

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// The lower-case f of the network's mark, as a shape: a stem with a hooked top and a bar.
void facebook(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  const double stem_l = 104, stem_r = 146;
  cairo_move_to(cr, stem_l, 226);
  cairo_line_to(cr, stem_l, 96);
  cairo_curve_to(cr, stem_l, 52, 128, 34, 170, 36);
  cairo_line_to(cr, 182, 37);
  cairo_line_to(cr, 182, 76);
  cairo_line_to(cr, 168, 76);
  cairo_curve_to(cr, 152, 76, stem_r, 84, stem_r, 100);
  cairo_line_to(cr, stem_r, 226);
  cairo_close_path(cr);
  cairo_fill(cr);
  rounded_rect(cr, 78, 110, 104, 36, 4);
  cairo_fill(cr);
}

// A camera: rounded square outline, the lens ring and the flash dot.
void instagram(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 20);
  rounded_rect(cr, 48, 48, 160, 160, 46);
  cairo_stroke(cr);
  cairo_arc(cr, 128, 128, 38, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_arc(cr, 176, 80, 13, 0, 2 * kPi);
  cairo_fill(cr);
}

// A small bird in flight, facing right: round body, raised wing, short beak, forked tail.
void twitter(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 214, 78);  // beak tip
  cairo_curve_to(cr, 206, 82, 198, 84, 190, 85);
  cairo_curve_to(cr, 199, 79, 205, 71, 208, 62);
  cairo_curve_to(cr, 199, 67, 190, 71, 180, 73);
  cairo_curve_to(cr, 164, 56, 136, 57, 124, 76);
  cairo_curve_to(cr, 118, 86, 118, 96, 120, 104);
  cairo_curve_to(cr, 90, 102, 64, 88, 46, 66);  // the wing's back edge
  cairo_curve_to(cr, 36, 86, 44, 108, 62, 118);
  cairo_curve_to(cr, 54, 118, 48, 116, 42, 113);
  cairo_curve_to(cr, 42, 134, 56, 150, 76, 154);
  cairo_curve_to(cr, 68, 157, 60, 157, 54, 156);
  cairo_curve_to(cr, 60, 174, 76, 186, 96, 186);
  cairo_curve_to(cr, 80, 198, 60, 204, 38, 202);
  cairo_curve_to(cr, 60, 216, 86, 222, 112, 222);
  cairo_curve_to(cr, 178, 222, 194, 150, 192, 104);
  cairo_curve_to(cr, 200, 98, 208, 90, 214, 78);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A play triangle in a rounded screen, for the video buttons.
void video(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  rounded_rect(cr, 28, 58, 200, 140, 30);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_move_to(cr, 108, 92);
  cairo_line_to(cr, 168, 128);
  cairo_line_to(cr, 108, 164);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

bool draw(const std::filesystem::path& file, const std::function<void(cairo_t*)>& glyph) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(s);
  glyph(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: uiart --out DIR\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[2]) / "texture";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::pair<const char*, void (*)(cairo_t*)> icons[] = {
      {"social_facebook", facebook},
      {"social_instagram", instagram},
      {"social_twitter", twitter},
      {"video_glyph", video},
  };
  for (const auto& [name, glyph] : icons)
    if (!draw(dir / (std::string(name) + ".png"), glyph)) {
      std::fprintf(stderr, "uiart: cannot write texture/%s.png\n", name);
      return 1;
    }
  return 0;
}
