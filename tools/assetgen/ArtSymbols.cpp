// The reel symbols, 160 x 160 each: card ranks in five colours for the low
// symbols, classic slot icons for the high ones, and the wild, scatter, bonus
// and video symbols; each also as a vertically smeared copy for spinning reels.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"
#include "tools/assetgen/MachineFacts.h"

namespace assetgen {

// Defined outside the unnamed namespace, so other files can use it as well. The two scale factors
// set how far the red body shrinks inside the gold edge, separately for width and height.
void drawLuckySeven(cairo_t* cr, double cx, double cy, double size, double outline, double bodyScaleX,
                    double bodyScaleY) {
    TextStyle edge;
    edge.font = FontId::Black;
    edge.size = size;
    edge.outline = outline;
    edge.outlineColor = rgb(0x4a1c00);
    edge.goldFill = true;
    drawText(cr, "7", cx, cy, edge);
    TextStyle body;
    body.font = FontId::Black;
    body.size = size;
    body.gradient = {rgb(0xff8a8a), rgb(0xe3102a), rgb(0x8c0014)};
    cairo_save(cr);
    // The red body sits inside the gold edge: drawn slightly smaller.
    cairo_translate(cr, cx, cy);
    // Between the two translations this scales about (cx, cy) and not about the origin, so the
    // body stays centred: at 0.86 a point 50 pixels to the right of cx moves to 43 pixels.
    cairo_scale(cr, bodyScaleX, bodyScaleY);
    cairo_translate(cr, -cx, -cy);
    drawText(cr, "7", cx, cy, body);
    cairo_restore(cr);
}

namespace {

// The painters below work in this fixed 160 x 160 space. symbolImage scales the context for other
// sizes, so their coordinates never depend on the output size.
constexpr int kCell = 160;

// A card rank in a chunky gradient letter with a white inner line and a dark outline.
void drawRank(cairo_t* cr, std::string const& text, Rgb light, Rgb dark) {
    // A soft coloured halo behind the letter separates it from the reel.
    cairo_pattern_t* halo = cairo_pattern_create_radial(80, 80, 10, 80, 80, 74);
    cairo_pattern_add_color_stop_rgba(halo, 0, light.r, light.g, light.b, 0.35);
    // Fades to the same colour at alpha 0 by radius 74. The gradient keeps that last value further
    // out, so painting the whole cell leaves its corners clear.
    cairo_pattern_add_color_stop_rgba(halo, 1, light.r, light.g, light.b, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    // Three passes over the same letter: a wide dark outline, a thin bright
    // edge inside it with the gradient body, then a gloss on the upper half.
    TextStyle s;
    s.font = FontId::Black;
    // Only "10" has two characters. It gets a smaller size and a negative spacing so that it fits
    // the cell like the single letters.
    s.size = text.size() > 1 ? 104 : 124;
    s.letterSpacing = text.size() > 1 ? -6 : 0;
    s.outline = 7;
    s.outlineColor = darker(dark, 0.55);
    s.gradient = {lighter(light, 0.55), light, dark, darker(dark, 0.2)};
    drawText(cr, text, 80, 82, s);
    // The copy keeps the gradient, so this pass paints the body again, now with a bright edge of
    // 2.2 lying within the dark outline of 7.
    TextStyle edge = s;
    edge.outline = 2.2;
    edge.outlineColor = lighter(light, 0.7);
    drawText(cr, text, 80, 82, edge);
    TextStyle gloss = s;
    gloss.outline = 0;
    // Without this the copy would still carry the letter's gradient; the gloss has to be plain
    // white.
    gloss.gradient = {};
    gloss.fill = palette::white;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kCell, 76);
    cairo_clip(cr);
    // The group lets the white letter be drawn opaque and then faded once to 0.18. The clip set
    // before it keeps the gloss above y = 76, while the letter is centred at 82.
    cairo_push_group(cr);
    drawText(cr, text, 80, 82, gloss);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.18);
    cairo_restore(cr);
}

// Works from back to front: stems, leaf, then the fruit, whose discs cover the lower ends of the
// stems.
void drawCherries(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Stems from one twig.
    cairo_set_line_width(cr, 7);
    setColor(cr, rgb(0x1f6b1f));
    cairo_move_to(cr, 52, 104);
    cairo_curve_to(cr, 60, 70, 80, 40, 104, 24);
    cairo_move_to(cr, 112, 112);
    // Both stems end at (104, 24), which makes them look joined to one twig; the leaf starts right
    // beside that point.
    cairo_curve_to(cr, 112, 80, 108, 50, 104, 24);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, rgb(0x6fd16f));
    cairo_move_to(cr, 54, 100);
    cairo_curve_to(cr, 62, 70, 80, 42, 102, 27);
    cairo_stroke(cr);
    // Leaf.
    cairo_move_to(cr, 104, 26);
    cairo_curve_to(cr, 120, 8, 146, 14, 150, 30);
    cairo_curve_to(cr, 134, 44, 114, 42, 104, 26);
    setVertical(cr, 10, 44, {rgb(0x8ee26a), rgb(0x2f9a2f)});
    // Keeps the path so that the same leaf shape can be outlined after it is filled.
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x145214));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    auto cherry = [&](double cx, double cy, double r) {
        // A dark disc 3 pixels larger goes underneath and shows as the outline.
        cairo_arc(cr, cx, cy, r + 3, 0, 2 * M_PI);
        setColor(cr, rgb(0x4a0010));
        cairo_fill(cr);
        // The inner circle of the gradient is moved up and left, which makes the flat disc look
        // like a ball lit from there. For the cherry at (50, 112) with r = 31 it is centred at
        // about (39, 100), the same spot the white highlight takes.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.55, 0.6);
        cairo_pattern_add_color_stop_rgb(g, 0.35, 0.9, 0.08, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.0, 0.08);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_arc(cr, cx - r * 0.35, cy - r * 0.4, r * 0.22, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
    };
    cherry(50, 112, 31);
    cherry(112, 118, 31);
}

void drawBell(cairo_t* cr) {
    // Builds the outline around its own origin. A path isn't part of the state that save and
    // restore handle, so it survives the restore while the scaling is gone, and later strokes keep
    // their width at any s.
    auto bellPath = [&](double s) {
        cairo_save(cr);
        cairo_translate(cr, 80, 84);
        cairo_scale(cr, s, s);
        cairo_move_to(cr, 0, -62);
        cairo_curve_to(cr, 30, -62, 38, -36, 40, -10);
        cairo_curve_to(cr, 42, 16, 52, 30, 62, 40);
        cairo_line_to(cr, -62, 40);
        cairo_curve_to(cr, -52, 30, -42, 16, -40, -10);
        cairo_curve_to(cr, -38, -36, -30, -62, 0, -62);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    // Clapper and crown knob.
    cairo_arc(cr, 80, 130, 13, 0, 2 * M_PI);
    // The clapper spans y = 117 to 143 and is drawn before the bell, whose body ends at 84 + 40 =
    // 124 and hides its upper part.
    setGold(cr, 117, 143);
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x5a3404));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, 80, 20, 9, 0, 2 * M_PI);
    setGold(cr, 11, 29);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    bellPath(1.0);
    setColor(cr, rgb(0x5a3404));
    cairo_set_line_width(cr, 8);
    // The fill that follows covers the inner half of this stroke, leaving an outline of 4 pixels;
    // the path is kept for that fill.
    cairo_stroke_preserve(cr);
    // Runs across the bell from 80 - 62 to 80 + 62, its width at the lip. The brightest stop at
    // 0.3 puts the light left of the middle, near the shine stripe.
    cairo_pattern_t* body = cairo_pattern_create_linear(18, 0, 142, 0);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 0.75, 0.47, 0.06);
    cairo_pattern_add_color_stop_rgb(body, 0.3, 1.0, 0.92, 0.55);
    cairo_pattern_add_color_stop_rgb(body, 0.55, 0.96, 0.74, 0.2);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 0.6, 0.35, 0.03);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Lip band and a shine stripe.
    roundRect(cr, 14, 116, 132, 14, 7);
    setGold(cr, 116, 130);
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x5a3404));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, 58, 36);
    cairo_curve_to(cr, 50, 56, 50, 80, 46, 104);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_stroke(cr);
}

void drawBar(cairo_t* cr) {
    // One plate with its word; the word follows from y and h, so a plate can be moved or resized
    // through the arguments alone.
    auto plate = [&](double y, double h, double size) {
        PanelStyle p;
        p.top = rgb(0x2b2f9a);
        p.bottom = rgb(0x0c0f45);
        p.rim = 5;
        p.radius = 12;
        p.gloss = 0.3;
        glossyPanel(cr, 12, y, 136, h, p);
        TextStyle t;
        t.font = FontId::Caps;
        t.size = size;
        t.goldFill = true;
        t.outline = 2.5;
        t.outlineColor = rgb(0x3b2100);
        t.letterSpacing = 3;
        drawText(cr, "BAR", 80, y + h / 2 + 1, t);
    };
    // The plates cover y = 18 to 76 and 84 to 142, which leaves 8 pixels between them and 18 above
    // and below.
    plate(18, 58, 60);
    plate(84, 58, 60);
}

void drawDiamond(cairo_t* cr) {
    // Outline and facets share these coordinates, so changing one here moves both together.
    double const top = 34, girdle = 64, bottom = 140, l = 14, r = 146;
    // Outline first, then the facets.
    cairo_move_to(cr, 44, top);
    cairo_line_to(cr, 116, top);
    cairo_line_to(cr, r, girdle);
    cairo_line_to(cr, 80, bottom);
    cairo_line_to(cr, l, girdle);
    cairo_close_path(cr);
    setColor(cr, rgb(0x063a5c));
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Only the silhouette is stroked. The facets cover the inner half of the line, so 4 of its 8
    // pixels remain visible.
    cairo_stroke(cr);
    // A triangle as three x, y pairs with its colour.
    struct Facet {
        double pts[6];
        Rgb c;
    };
    Rgb const a = rgb(0xc9f6ff), b = rgb(0x5ad8f5), c = rgb(0x1a9ad0), d = rgb(0x0d5d96);
    // Eight triangles fill the silhouette without gaps: five between the top and the girdle, three
    // from the girdle down to the point at (80, 140). Neighbours share corners, so a corner that
    // moves must be changed in each triangle that uses it.
    Facet const facets[] = {
        {{44, top, 62, girdle, l, girdle}, b},     {{44, top, 80, top, 62, girdle}, a},
        {{80, top, 98, girdle, 62, girdle}, lighter(b, 0.3)}, {{80, top, 116, top, 98, girdle}, a},
        {{116, top, r, girdle, 98, girdle}, c},    {{l, girdle, 62, girdle, 80, bottom}, c},
        {{62, girdle, 98, girdle, 80, bottom}, b}, {{98, girdle, r, girdle, 80, bottom}, d},
    };
    for (Facet const& f : facets) {
        cairo_move_to(cr, f.pts[0], f.pts[1]);
        cairo_line_to(cr, f.pts[2], f.pts[3]);
        cairo_line_to(cr, f.pts[4], f.pts[5]);
        cairo_close_path(cr);
        setColor(cr, f.c);
        cairo_fill_preserve(cr);
        // A thin translucent white line on each triangle makes the facet edges visible even
        // between similar colours.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    drawSparkle(cr, 52, 40, 22, palette::white);
    drawSparkle(cr, 118, 96, 14, rgb(0xbff4ff));
}

void drawSeven(cairo_t* cr) {
    drawLuckySeven(cr, 82, 82, 150, 9, 0.86, 0.88);
    drawSparkle(cr, 118, 34, 16, palette::white);
}

// Rays from the centre, alternating two colours.
void burst(cairo_t* cr, double cx, double cy, double r, int rays, Rgb a, Rgb b, double alpha) {
    // Each wedge ends at the angle where the next begins, so no gap shows. The ray count has to be
    // even for the colours to alternate all the way round: with 20 rays, ray 19 takes a and ray 0
    // takes b.
    for (int i = 0; i < rays; ++i) {
        double const a0 = 2 * M_PI * i / rays, a1 = 2 * M_PI * (i + 1) / rays;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        setColor(cr, i % 2 ? a : b, alpha);
        cairo_fill(cr);
    }
}

void ribbon(cairo_t* cr, double cy, double h, std::string const& text, Rgb top, Rgb bottom, double size) {
    // Tails first, then the band with gold edges.
    for (int side = -1; side <= 1; side += 2) {
        // side mirrors the tail: the left one spans x = 22 to 2, the right one 138 to 158. The
        // band drawn later covers x = 8 to 152, so only the outer ends and the part hanging 8
        // pixels lower stay visible.
        double const x0 = 80 + side * 58, x1 = 80 + side * 78;
        cairo_move_to(cr, x0, cy - h / 2 + 8);
        cairo_line_to(cr, x1, cy - h / 2 + 8);
        // Pulls the middle of the outer edge 10 pixels inwards, which cuts the notch of the
        // ribbon's tail.
        cairo_line_to(cr, x1 - side * 10, cy + 8);
        cairo_line_to(cr, x1, cy + h / 2 + 8);
        cairo_line_to(cr, x0, cy + h / 2 + 8);
        cairo_close_path(cr);
        setColor(cr, darker(bottom, 0.35));
        cairo_fill(cr);
    }
    roundRect(cr, 8, cy - h / 2, 144, h, 6);
    setGold(cr, cy - h / 2, cy + h / 2);
    cairo_fill(cr);
    // Inset by 3 on each side over the gold shape, which leaves a gold border of that width.
    roundRect(cr, 11, cy - h / 2 + 3, 138, h - 6, 4);
    setVertical(cr, cy - h / 2, cy + h / 2, {top, bottom});
    cairo_fill(cr);
    TextStyle t;
    t.font = FontId::Caps;
    t.size = size;
    t.fill = palette::white;
    t.outline = 2;
    t.outlineColor = darker(bottom, 0.6);
    t.letterSpacing = 1.5;
    // Comes after the font and spacing are set because both count towards the width. The limit of
    // 128 leaves 5 pixels free on either side of the 138 wide band.
    t.size = fitTextSize(cr, text, t, 128);
    drawText(cr, text, 80, cy + 1, t);
}

void drawWild(cairo_t* cr) {
    cairo_save(cr);
    cairo_arc(cr, 80, 80, 76, 0, 2 * M_PI);
    cairo_clip(cr);
    // The radius of 90 goes beyond the clip circle of 76, so it is the clip that gives the disc
    // its edge.
    burst(cr, 80, 80, 90, 20, rgb(0x8a1fc9), rgb(0xd13aa8), 1.0);
    cairo_pattern_t* v = cairo_pattern_create_radial(80, 80, 10, 80, 80, 78);
    cairo_pattern_add_color_stop_rgba(v, 0, 1, 0.9, 0.6, 0.7);
    cairo_pattern_add_color_stop_rgba(v, 0.5, 1, 0.6, 0.9, 0.1);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0, 0.2, 0.6);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    // The clip has to end before the ring is drawn: the ring is 8 wide around radius 74, so it
    // reaches 78 and covers the cut edge at 76.
    cairo_restore(cr);
    cairo_arc(cr, 80, 80, 74, 0, 2 * M_PI);
    setGold(cr, 4, 156);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    TextStyle t;
    t.font = FontId::Caps;
    t.size = 76;
    t.goldFill = true;
    t.outline = 4.5;
    t.outlineColor = rgb(0x2a0038);
    t.letterSpacing = 2;
    drawText(cr, "WILD", 80, 82, t);
    drawSparkle(cr, 34, 40, 16, palette::white);
    drawSparkle(cr, 128, 122, 12, rgb(0xffe6ff));
}

// The glow lies behind the star, and the ribbon goes on last because its band, from y = 107 to
// 141, runs across the star's lower part.
void drawScatter(cairo_t* cr) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(80, 66, 8, 80, 66, 80);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.6, 0.1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    drawGoldStar(cr, 80, 66, 64);
    ribbon(cr, 124, 34, "SCATTER", rgb(0x2fb9ff), rgb(0x1450b8), 30);
    drawSparkle(cr, 128, 26, 14, palette::white);
}

void drawBonus(cairo_t* cr) {
    double const cx = 80, cy = 68, r = 60;
    // Six colours go twice round the twelve wedges below. As 12 is a multiple of 6, the last wedge
    // is magenta and the first red, so no two neighbours match.
    Rgb const colors[] = {palette::red, rgb(0xf7b32b), palette::green, palette::blue, palette::violet, palette::magenta};
    cairo_arc(cr, cx, cy, r + 7, 0, 2 * M_PI);
    setGold(cr, cy - r, cy + r);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, 2 * M_PI * i / 12, 2 * M_PI * (i + 1) / 12);
        cairo_close_path(cr);
        setColor(cr, colors[i % 6]);
        cairo_fill(cr);
    }
    // Laid over all wedges at once, so the light comes from the upper left of the whole wheel and
    // not of each wedge.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - 20, cy - 24, 5, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.25);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    for (int i = 0; i < 12; ++i) {
        double const a = 2 * M_PI * i / 12;
        // The studs sit at radius 63.5, the middle of the gold rim between 60 and 67, and with a
        // radius of 2.6 they stay within it.
        cairo_arc(cr, cx + (r + 3.5) * std::cos(a), cy + (r + 3.5) * std::sin(a), 2.6, 0, 2 * M_PI);
        setColor(cr, rgb(0xfffbe0));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 14, 0, 2 * M_PI);
    setGold(cr, cy - 14, cy + 14);
    cairo_fill(cr);
    // Pointer at the top.
    cairo_move_to(cr, cx - 10, cy - r - 10);
    cairo_line_to(cr, cx + 10, cy - r - 10);
    // The wheel's top is at y = 68 - 60 = 8, so the tip at 18 reaches 10 pixels into the coloured
    // wedges.
    cairo_line_to(cr, cx, cy - r + 10);
    cairo_close_path(cr);
    setColor(cr, palette::white);
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x5a3404));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ribbon(cr, 126, 34, "BONUS", rgb(0xff6a5a), rgb(0xa3101f), 32);
}

void drawVideo(cairo_t* cr) {
    // A glossy red play button on a film strip; the lower part stays calm
    // because the reward badge sits there.
    roundRect(cr, 14, 22, 132, 92, 14);
    setColor(cr, rgb(0x111111));
    cairo_fill(cr);
    // The last pair of holes starts at 22 + 6 * 18.5 = 133 and ends at 143, just inside the
    // strip's right edge at 146. The holes are gathered in one path and filled together after the
    // loop.
    for (int i = 0; i < 7; ++i) {
        roundRect(cr, 22 + i * 18.5, 27, 10, 8, 2);
        roundRect(cr, 22 + i * 18.5, 101, 10, 8, 2);
    }
    setColor(cr, rgb(0xdddddd));
    cairo_fill(cr);
    PanelStyle p;
    p.top = rgb(0xff5a5a);
    p.bottom = rgb(0xb3001b);
    p.rim = 4;
    p.radius = 18;
    p.gloss = 0.45;
    glossyPanel(cr, 34, 38, 92, 60, p);
    // The triangle runs from y = 52 to 84, so its middle at 68 matches the middle of the button,
    // 38 + 60 / 2.
    cairo_move_to(cr, 68, 52);
    cairo_line_to(cr, 96, 68);
    cairo_line_to(cr, 68, 84);
    cairo_close_path(cr);
    setColor(cr, palette::white);
    cairo_fill(cr);
    drawCoin(cr, 24, 118, 14);
    drawCoin(cr, 136, 118, 14);
}

// Maps a sprite name to its painter. The table is built on the first call and shared from then on.
// A new symbol needs an entry here under the exact name the machine definition uses.
std::map<std::string, std::function<void(cairo_t*)>> const& symbolPainters() {
    static std::map<std::string, std::function<void(cairo_t*)>> const painters = {
        {"sym1", [](cairo_t* cr) { drawRank(cr, "10", rgb(0x7ef07a), rgb(0x16902a)); }},
        {"sym2", [](cairo_t* cr) { drawRank(cr, "J", rgb(0x7cc8ff), rgb(0x1553c4)); }},
        {"sym3", [](cairo_t* cr) { drawRank(cr, "Q", rgb(0xf59cff), rgb(0x8a1fb8)); }},
        {"sym4", [](cairo_t* cr) { drawRank(cr, "K", rgb(0xff8f8f), rgb(0xc0102a)); }},
        {"sym5", [](cairo_t* cr) { drawRank(cr, "A", rgb(0xffd27a), rgb(0xd06a00)); }},
        {"sym6", drawCherries},
        {"sym7", drawBell},
        {"sym8", drawBar},
        {"sym9", drawDiamond},
        {"sym10", drawSeven},
        {"wild", drawWild},
        {"scatter", drawScatter},
        {"bonus", drawBonus},
        {"rwvideo", drawVideo},
    };
    return painters;
}

} // namespace

// Looks up the painter, runs it on a canvas of the wanted size and adds the shadow. Callers have
// to expect an empty image for a name that isn't in the table.
Image symbolImage(std::string const& spriteName, double scale) {
    auto const& painters = symbolPainters();
    auto it = painters.find(spriteName);
    if (it == painters.end()) {
        std::fprintf(stderr, "assetgen: no art for the symbol %s\n", spriteName.c_str());
        return Image(); // fails the size check of the list
    }
    // Adding 0.5 rounds to the nearest pixel instead of cutting off: a scale of 1.33 gives 212.8
    // and so 213.
    int const size = int(kCell * scale + 0.5);
    Canvas c(size, size);
    // Scaling the context makes the painter draw its shapes at the final resolution, which keeps
    // edges sharp where resizing a finished image would blur them.
    cairo_scale(c.cr(), scale, scale);
    it->second(c.cr());
    // Offsets and blur grow with the scale, so the shadow keeps its proportions; at 0.5 they
    // become 1.5, 2.5 and 2.
    return withDropShadow(c.image(), 3 * scale, 5 * scale, int(4 * scale + 0.5), 0.55);
}

void drawSymbols(ArtSink& sink) {
    // Every symbol the machine defines; one without art shows up as unlisted or blank.
    for (std::string const& name : machineFacts().spriteNames) {
        Image sharp = symbolImage(name);
        // The blurred copy must be made first, because the next line moves the sharp image into
        // the sink and leaves nothing to read here.
        sink.add("gameplay/sloticoblur-" + name + ".png", verticalMotionBlur(sharp, 36));
        sink.add("gameplay/slotico-" + name + ".png", std::move(sharp));
    }
}

} // namespace assetgen
