// The bonus wheel: 24 sectors of 15 degrees, sector i centred on i x 15
// degrees clockwise from the wheel's x axis (the game writes each sector's
// amount along that spoke, out to 175 from the centre), a rim of lights, a
// hub under the Spin and Stop buttons, the pointer and the two sparkles.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

// Paints the wheel and the separate pieces that go with it: the hub button in two states, the
// pointer, the light for one sector and two sparkles. Each painter returns its own image and
// drawWheel passes them to the sink under "wof/" names. Cairo's y axis points down, so growing
// angles turn clockwise and sector i lies around 15 x i degrees. The pieces match the wheel only
// through repeated numbers, such as the radius 200 and the half angle of 7.5 degrees, which must
// change together.
constexpr int S = 440;
constexpr double C = S / 2.0;

Image wheel() {
    Canvas c(S, S);
    cairo_t* cr = c.cr();
    double const rimOuter = 218, rimInner = 200;
    cairo_arc(cr, C, C, rimOuter, 0, 2 * M_PI);
    setGold(cr, C - rimOuter, C + rimOuter);
    cairo_fill(cr);
    cairo_arc(cr, C, C, rimOuter - 5, 0, 2 * M_PI);
    setColor(cr, rgb(0x3a0a52));
    cairo_fill(cr);
    Rgb const colors[] = {rgb(0xb3122e), rgb(0x4b1a9e), rgb(0x0f6e8c), rgb(0x9a1a86)};
    // Sector 0 runs from -7.5 to 7.5 degrees, so its spoke lies on the x axis. Four colours divide
    // 24 evenly, so sector 23 takes the last colour and still differs from sector 0 beside it.
    for (int i = 0; i < 24; ++i) {
        double const mid = i * 15 * M_PI / 180, half = 7.5 * M_PI / 180;
        cairo_move_to(cr, C, C);
        // The arc adds a line from the current point, the centre, to its own start. Closing the
        // path then makes the other straight side.
        cairo_arc(cr, C, C, rimInner, mid - half, mid + half);
        cairo_close_path(cr);
        Rgb const col = colors[i % 4];
        // The radii run from 40 to 200, so the stop at 0.75, the plain colour, falls 160 from the
        // centre.
        cairo_pattern_t* p = cairo_pattern_create_radial(C, C, 40, C, C, rimInner);
        cairo_pattern_add_color_stop_rgb(p, 0, darker(col, 0.45).r, darker(col, 0.45).g, darker(col, 0.45).b);
        cairo_pattern_add_color_stop_rgb(p, 0.75, col.r, col.g, col.b);
        cairo_pattern_add_color_stop_rgb(p, 1, lighter(col, 0.2).r, lighter(col, 0.2).g, lighter(col, 0.2).b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Gold dividers on the sector edges.
    cairo_set_line_width(cr, 2.5);
    // All 24 lines go into one path and are stroked once, so they share a gold gradient over the
    // full height. They start at radius 60, inside the hub of 64 that is painted later and hides
    // their inner ends.
    for (int i = 0; i < 24; ++i) {
        double const a = (i * 15 + 7.5) * M_PI / 180;
        cairo_move_to(cr, C + 60 * std::cos(a), C + 60 * std::sin(a));
        cairo_line_to(cr, C + rimInner * std::cos(a), C + rimInner * std::sin(a));
    }
    setGold(cr, 0, S);
    cairo_stroke(cr);
    // Rim lights between the dividers.
    for (int i = 0; i < 24; ++i) {
        // Same angles as the dividers, so each light sits at the outer end of one. The radius is
        // 209 - 1 = 208, and a light of radius 7 covers 201 to 215, within the rim.
        double const a = (i * 15 + 7.5) * M_PI / 180, r = (rimInner + rimOuter) / 2 - 1;
        double const x = C + r * std::cos(a), y = C + r * std::sin(a);
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, 7);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.95, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.85, 0.35, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.1, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Painted after the sectors, dividers and lights, so the pale ring covers the seam where they
    // meet at radius 200.
    cairo_arc(cr, C, C, rimInner, 0, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    setColor(cr, rgb(0xfff1b8));
    cairo_stroke(cr);
    // Hub.
    cairo_arc(cr, C, C, 64, 0, 2 * M_PI);
    setGold(cr, C - 64, C + 64);
    cairo_fill(cr);
    // A radius of 57 leaves a gold ring 7 wide. The disc in hubButton has radius 56, so at the
    // same scale it fits inside when centred.
    cairo_arc(cr, C, C, 57, 0, 2 * M_PI);
    setColor(cr, rgb(0x2a0a40));
    cairo_fill(cr);
    // Soft light from the top left over the whole disc.
    cairo_pattern_t* shine = cairo_pattern_create_radial(C - 80, C - 90, 10, C, C, rimOuter);
    // The small circle is off centre but lies wholly inside the large one (about 120 + 10 against
    // 218). A radial gradient needs that to cover the whole disc.
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(shine, 1, 0, 0, 0, 0.15);
    cairo_arc(cr, C, C, rimOuter, 0, 2 * M_PI);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
    return c.image();
}

// Only the colours and the word depend on stop; the shapes are the same, so one image can replace
// the other without a shift.
Image hubButton(bool stop) {
    Canvas c(120, 120);
    cairo_t* cr = c.cr();
    cairo_arc(cr, 60, 60, 56, 0, 2 * M_PI);
    setGold(cr, 4, 116);
    cairo_fill(cr);
    cairo_arc(cr, 60, 60, 49, 0, 2 * M_PI);
    setVertical(cr, 11, 109, stop ? std::vector<Rgb>{rgb(0xff6a6a), rgb(0x9c0a1e)}
                                   : std::vector<Rgb>{rgb(0x6cf07e), rgb(0x0b7a35)});
    cairo_fill(cr);
    // The highlight circle reaches from y -10 to 70 and has to be cut to the coloured disc. A clip
    // can only shrink, so without the restore the text would be cut by it as well.
    cairo_save(cr);
    cairo_arc(cr, 60, 60, 49, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_arc(cr, 60, 30, 40, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    TextStyle t;
    t.font = FontId::Caps;
    t.size = 40;
    t.fill = palette::white;
    t.outline = 2.5;
    t.outlineColor = stop ? rgb(0x4a0008) : rgb(0x043d18);
    t.letterSpacing = 1.5;
    drawText(cr, stop ? "STOP" : "SPIN", 60, 61, t);
    return c.image();
}

Image pointer() {
    Canvas c(64, 84);
    cairo_t* cr = c.cr();
    // A gold drop pointing down with a ruby set in it.
    cairo_move_to(cr, 32, 80);
    cairo_curve_to(cr, 20, 60, 4, 44, 4, 30);
    // From pi to 2 pi the arc passes over the top. It starts at (4, 30), where the first curve
    // ends, and stops at (60, 30), where the second begins.
    cairo_arc(cr, 32, 30, 28, M_PI, 2 * M_PI);
    cairo_curve_to(cr, 60, 44, 44, 60, 32, 80);
    cairo_close_path(cr);
    setColor(cr, rgb(0x5a3404));
    cairo_set_line_width(cr, 4);
    // The stroke is centred on the path, and the gold fill then covers its inner half, leaving a
    // dark outline 2 wide. The path must be preserved for that fill.
    cairo_stroke_preserve(cr);
    setGold(cr, 2, 80);
    cairo_fill(cr);
    cairo_arc(cr, 32, 30, 13, 0, 2 * M_PI);
    cairo_pattern_t* gem = cairo_pattern_create_radial(28, 25, 2, 32, 30, 13);
    cairo_pattern_add_color_stop_rgb(gem, 0, 1, 0.7, 0.75);
    cairo_pattern_add_color_stop_rgb(gem, 1, 0.6, 0, 0.1);
    cairo_set_source(cr, gem);
    cairo_fill(cr);
    cairo_pattern_destroy(gem);
    return withDropShadow(c.image(), 1, 3, 2, 0.5);
}

// The light over the winning sector: a 15-degree wedge from the hub to the rim,
// brightest at the rim. Its left edge is the wheel's centre, so the game
// places it like a spoke.
Image sectorGlow() {
    // The wheel's centre is the point (0, 30) here. At radius 200 the wedge reaches 200 x sin 7.5
    // = 26.1 above and below it, so the half height of 30 has room for the 2 pixels of the stroke
    // outside the path, as does the width of 204.
    double const r = 200, inner = 58, half = 7.5 * M_PI / 180;
    int const w = 204, h = 60;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    double const cy = h / 2.0;
    cairo_move_to(cr, inner * std::cos(half), cy - inner * std::sin(half));
    cairo_arc(cr, 0, cy, r, -half, half);
    // Runs back from half to -half along the inner edge. A plain cairo_arc would add a full turn
    // to the end angle and go round the long way.
    cairo_arc_negative(cr, 0, cy, inner, half, -half);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, cy, inner, 0, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.4);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 0.88, 0.45, 0.62);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.98, 0.8, 0.92);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setGold(cr, 0, h);
    cairo_stroke(cr);
    return c.image();
}

// The reach is one pixel short of the half size: 48 gives centre 24 and reach 23.
Image sparkle(int size, Rgb color) {
    Canvas c(size, size);
    drawSparkle(c.cr(), size / 2.0, size / 2.0, size / 2.0 - 1, color);
    return c.image();
}

} // namespace

// Repaints the picture that is written as "wof/back.png" for callers outside this namespace.
Image wheelImage() { return wheel(); }

void drawWheel(ArtSink& sink) {
    sink.add("wof/back.png", wheel());
    sink.add("wof/button.png", hubButton(false));
    sink.add("wof/button-stop.png", hubButton(true));
    sink.add("wof/pointer.png", pointer());
    sink.add("wof/sector-glow.png", sectorGlow());
    sink.add("wof/star1.png", sparkle(48, palette::goldLight));
    sink.add("wof/star2.png", sparkle(40, rgb(0xffb8f0)));
}

} // namespace assetgen
