// Full-screen backgrounds (JPEG), the splash, and the tiny helper images: the
// black and white pixels and the black backdrop box.
//
// Backgrounds are laid out on a 1280 x 720 design and drawn at 1.5 times that,
// 1920 x 1080, so a full-HD window shows them at full detail.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

// Every position below is in these design units, never in output pixels.
constexpr int kW = 1280, kH = 720;
constexpr double kScale = 1.5;

// A canvas of the output size whose drawing is in design units.
struct Backdrop {
    Canvas canvas{int(kW * kScale), int(kH * kScale)};
    // Members initialise in declaration order, so canvas has to stay above cr. The context belongs
    // to the canvas and is valid only as long as it lives.
    cairo_t* cr = canvas.cr();
    Backdrop() { cairo_scale(cr, kScale, kScale); }
};

// The inner colour is flat up to radius 20 and the outer one is reached at 1024. In the main
// background the farthest corner is about 753 from the centre, so it gets roughly 73% of the way
// to the outer colour.
void radialBase(cairo_t* cr, double cx, double cy, Rgb inner, Rgb outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 20, cx, cy, kW * 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context keeps its own reference to the pattern set as its source, so ours can be
    // released here.
    cairo_pattern_destroy(p);
}

// Soft beams fanning out from a point, like spotlights over a casino floor.
void rays(cairo_t* cr, double cx, double cy, int count, double alpha, double spin = 0) {
    for (int i = 0; i < count; ++i) {
        // A beam fills half of its share of the circle: with 18 beams each share is 20 degrees, 10
        // lit and 10 empty.
        double const a0 = spin + 2 * M_PI * i / count, a1 = a0 + M_PI / count;
        cairo_move_to(cr, cx, cy);
        // 2000 is longer than the picture's diagonal of about 1469, so the straight outer edge of
        // a beam stays out of sight.
        cairo_line_to(cr, cx + 2000 * std::cos(a0), cy + 2000 * std::sin(a0));
        cairo_line_to(cr, cx + 2000 * std::cos(a1), cy + 2000 * std::sin(a1));
        cairo_close_path(cr);
    }
    // All the wedges form one path and are filled once; this gradient fades them to nothing 900
    // units from the point.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 900);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 1, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Out-of-focus lights and small stars scattered over the picture.
void bokeh(cairo_t* cr, uint32_t seed, int count, std::vector<Rgb> const& colors) {
    // The fixed seed gives the same picture on every run. Each draw takes the next number, so
    // adding, removing or reordering calls to rnd moves all the lights and stars after it.
    Random rnd(seed);
    for (int i = 0; i < count; ++i) {
        double const x = rnd.uniform(0, kW), y = rnd.uniform(0, kH), r = rnd.uniform(8, 46);
        // The list of colours must not be empty, since its size is the divisor here.
        Rgb const c = colors[rnd.next() % colors.size()];
        double const a = rnd.uniform(0.05, 0.2);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, r * 0.2, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
        // The light keeps 70% of its strength out to four fifths of the radius and then drops
        // quickly, which gives a disc with a soft rim instead of a point glow.
        cairo_pattern_add_color_stop_rgba(p, 0.8, c.r, c.g, c.b, a * 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    for (int i = 0; i < count; ++i) {
        // Stars keep to the upper 70% of the picture, above y = 504.
        double const x = rnd.uniform(0, kW), y = rnd.uniform(0, kH * 0.7);
        cairo_arc(cr, x, y, rnd.uniform(0.6, 1.8), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, rnd.uniform(0.3, 0.9));
        cairo_fill(cr);
    }
}

void vignette(cairo_t* cr, double strength) {
    // Clear up to 324 units from the middle, full strength at 960. The corners are about 734 away,
    // so a strength of 0.6 darkens them by about 0.39.
    cairo_pattern_t* p = cairo_pattern_create_radial(kW / 2.0, kH / 2.0, kH * 0.45, kW / 2.0, kH / 2.0, kW * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0.03, strength);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// A faint art-deco lattice of diamonds.
void lattice(cairo_t* cr, double alpha) {
    cairo_set_line_width(cr, 1.5);
    // Starting at -720 lets the first falling diagonal end at the lower left corner and the first
    // rising one at the upper left; starting at 0 would leave the left side partly bare.
    for (int i = -kH; i < kW + kH; i += 64) {
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + kH, kH);
        cairo_move_to(cr, i, kH);
        cairo_line_to(cr, i + kH, 0);
    }
    cairo_set_source_rgba(cr, 0.95, 0.8, 0.4, alpha);
    // One stroke for the whole path keeps the crossings as faint as the lines; separate strokes
    // would add up there.
    cairo_stroke(cr);
}

// Painted from back to front, and shared by the main background and the splash, so a change here
// shows in both.
void paintMain(cairo_t* cr) {
    radialBase(cr, kW / 2.0, kH * 0.55, rgb(0x4b1f8a), rgb(0x070a26));
    // The beams start at y = 756, below the lower edge at 720, so they seem to rise from under the
    // picture.
    rays(cr, kW / 2.0, kH * 1.05, 18, 0.12, -M_PI);
    lattice(cr, 0.035);
    bokeh(cr, 17, 60, {palette::gold, palette::magenta, palette::cyan, palette::violet});
    // A warm glow along the floor.
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, kH * 0.7, 0, kH);
    cairo_pattern_add_color_stop_rgba(floor, 0, 0.9, 0.4, 0.8, 0);
    cairo_pattern_add_color_stop_rgba(floor, 1, 0.9, 0.4, 0.8, 0.22);
    cairo_set_source(cr, floor);
    cairo_paint(cr);
    cairo_pattern_destroy(floor);
    // The vignette comes last so that it darkens the lights and the floor glow as well.
    vignette(cr, 0.6);
}

Image mainBackground() {
    Backdrop b;
    paintMain(b.cr);
    return b.canvas.image();
}

Image gameplayBackground() {
    Backdrop b;
    cairo_t* cr = b.cr;
    radialBase(cr, kW / 2.0, kH * 0.45, rgb(0x2a1a6e), rgb(0x05071d));
    // The beams share their centre with the base gradient, (640, 324), so they spread from its
    // brightest spot.
    rays(cr, kW / 2.0, kH * 0.45, 24, 0.06);
    lattice(cr, 0.05);
    bokeh(cr, 29, 40, {palette::gold, palette::violet, palette::blue});
    vignette(cr, 0.7);
    return b.canvas.image();
}

Image bonusBackground() {
    Backdrop b;
    cairo_t* cr = b.cr;
    radialBase(cr, kW / 2.0, kH * 0.5, rgb(0x9a1f7a), rgb(0x12062e));
    rays(cr, kW / 2.0, kH * 0.5, 20, 0.16);
    bokeh(cr, 41, 70, {palette::gold, palette::goldLight, palette::magenta});
    vignette(cr, 0.55);
    return b.canvas.image();
}

Image defaultBackground() {
    Backdrop b;
    cairo_t* cr = b.cr;
    radialBase(cr, kW / 2.0, kH * 0.4, rgb(0x1d2470), rgb(0x060821));
    lattice(cr, 0.04);
    vignette(cr, 0.6);
    return b.canvas.image();
}

Image splash() {
    Backdrop b;
    cairo_t* cr = b.cr;
    paintMain(cr);
    // A second, stronger fan over the finished background, vignette included, so these beams
    // aren't darkened at the edges.
    rays(cr, kW / 2.0, kH * 0.42, 28, 0.22, 0.05);
    // The game's three best symbols fanned behind the title.
    for (auto [name, dx, dy, rot] : {std::tuple{"sym9", -250.0, 10.0, -0.25}, std::tuple{"sym10", 0.0, -40.0, 0.0},
                                     std::tuple{"sym6", 250.0, 10.0, 0.25}}) {
        // Drawn at its final pixel size, not enlarged from the reel art.
        Image sym = symbolImage(name, 1.6 * kScale);
        cairo_surface_t* s = surfaceFromImage(sym);
        // Saving and restoring keeps one symbol's shift, turn and scale from adding to the next
        // one's.
        cairo_save(cr);
        cairo_translate(cr, kW / 2.0 + dx, kH * 0.3 + dy);
        cairo_rotate(cr, rot);
        // Undoes the backdrop's scale so that image pixels map one to one to output pixels. At 1.6
        // * 1.5 = 2.4 a symbol of 160 becomes 384 pixels, which cover 256 design units.
        cairo_scale(cr, 1 / kScale, 1 / kScale);
        // Placing the image's middle at the origin makes the symbol turn about its own centre.
        cairo_set_source_surface(cr, s, -sym.width / 2.0, -sym.height / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    TextStyle title;
    title.font = FontId::Title;
    title.size = 150;
    title.goldFill = true;
    title.outline = 7;
    title.outlineColor = rgb(0x3a0a40);
    title.shadow = 8;
    // The text follows the symbols so that it lies over them, and the coins and sparkles go on top
    // of both.
    drawText(cr, "Lucky Night", kW / 2.0, kH * 0.55, title);
    TextStyle sub;
    sub.font = FontId::Caps;
    sub.size = 96;
    sub.gradient = {palette::white, rgb(0xffc9f4), palette::magenta};
    sub.outline = 4;
    sub.outlineColor = rgb(0x2a0838);
    sub.letterSpacing = 18;
    sub.shadow = 5;
    drawText(cr, "SLOTS", kW / 2.0, kH * 0.72, sub);
    for (auto [x, y, r] : {std::tuple{300.0, 470.0, 30.0}, std::tuple{980.0, 460.0, 26.0}, std::tuple{250.0, 560.0, 20.0},
                           std::tuple{1040.0, 560.0, 22.0}})
        drawCoin(cr, x, y, r);
    drawSparkle(cr, 900, 330, 36, palette::white);
    drawSparkle(cr, 380, 360, 26, palette::goldLight);
    return b.canvas.image();
}

Image solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image img(w, h);
    // Four bytes a pixel, with alpha at 255, so even the black images are opaque.
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}

} // namespace

// Each painter has its own canvas, and the scattered lights their own seeded generator, so the
// order of these calls sets only the order in the sink, not the pixels.
void drawBackgrounds(ArtSink& sink) {
    sink.add("back-main.jpg", mainBackground());
    sink.add("back-gameplay.jpg", gameplayBackground());
    sink.add("back-bonus.jpg", bonusBackground());
    sink.add("back-default.jpg", defaultBackground());
    sink.add("intro.jpg", splash());
    sink.add("pixel_b.png", solid(1, 1, 0, 0, 0));
    sink.add("pixel_w.png", solid(1, 1, 255, 255, 255));
    sink.add("box100black.png", solid(100, 100, 0, 0, 0));
}

} // namespace assetgen
