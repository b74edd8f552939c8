// The game's dialog panel and its two house advertisements: the wheel of
// fortune and the daily bonus, each a full 1136 x 640 poster in the menu's
// night-casino look (the desktop's ads simulator shows them as interstitials).
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

// Composes four images, each on its own canvas, and passes them to the sink. Both posters are
// built in the same order, and the order is the layering: the ground covers the whole canvas, a
// glow and the pictures go on the left around x = 300, and the text comes last, centred on x =
// 830. Small helpers do the shared work and take the position of the light or the text from the
// poster that calls them.
constexpr int kAdW = 1136, kAdH = 640;

// A purple panel with a gold rim and a darker band for the title.
Image dialogPanel() {
    Canvas c(640, 360);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = rgb(0x5b2aa0);
    p.bottom = rgb(0x1e0840);
    p.rim = 5;
    p.radius = 28;
    p.gloss = 0.18;
    // Leaves 6 units free on every side of the 640 x 360 canvas, so the shadow has some room.
    glossyPanel(cr, 6, 6, 628, 348, p);
    roundRect(cr, 26, 22, 588, 70, 22);
    setVertical(cr, 22, 92, {rgb(0x2a0b52), rgb(0x12042a)});
    cairo_fill(cr);
    // cairo_fill has used up the path, so the band's outline is built again for the stroke.
    roundRect(cr, 26, 22, 588, 70, 22);
    cairo_set_line_width(cr, 2);
    setGold(cr, 22, 92);
    cairo_stroke(cr);
    // Placed evenly about the middle, x = 320, and at half the band's height: (22 + 92) / 2 = 57.
    for (double x : {60.0, 580.0}) drawSparkle(cr, x, 57, 12, palette::goldLight);
    return withDropShadow(c.image(), 0, 4, 3, 0.5);
}

// A gold arrow pointing down, for "collect here".
Image pointerArrow() {
    Canvas c(72, 88);
    cairo_t* cr = c.cr();
    // The outline is symmetrical about x = 36 and keeps 6 units from each edge, room for the outer
    // half of the stroke and for the glow.
    cairo_move_to(cr, 22, 6);
    cairo_line_to(cr, 50, 6);
    cairo_line_to(cr, 50, 44);
    cairo_line_to(cr, 66, 44);
    cairo_line_to(cr, 36, 82);
    cairo_line_to(cr, 6, 44);
    cairo_line_to(cr, 22, 44);
    cairo_close_path(cr);
    setGold(cr, 6, 82);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, rgb(0x3a0a40));
    cairo_stroke(cr);
    return withGlow(c.image(), palette::goldLight, 3, 0.6);
}

void radialGlow(cairo_t* cr, double cx, double cy, double radius, Rgb color, double alpha) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 1, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, color.r, color.g, color.b, alpha);
    // Same colour with zero alpha, so the light fades out without shifting its tint, and the
    // circle filled below ends where nothing is left to see.
    cairo_pattern_add_color_stop_rgba(glow, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    // Drops only this function's reference; the context holds its own while the pattern is its
    // source.
    cairo_pattern_destroy(glow);
}

// The poster's ground: a deep purple night, a fan of light, scattered sparkles.
void posterGround(cairo_t* cr, double lightX, Rgb inner) {
    // The outer radius is 1136 * 0.8, about 909. With the light at x = 300 the farthest corner is
    // about 895 away, so the gradient reaches the night colour just beyond it.
    cairo_pattern_t* base = cairo_pattern_create_radial(lightX, kAdH * 0.5, 20, lightX, kAdH * 0.5, kAdW * 0.8);
    cairo_pattern_add_color_stop_rgb(base, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(base, 1, palette::night.r, palette::night.g, palette::night.b);
    cairo_set_source(cr, base);
    cairo_paint(cr);
    cairo_pattern_destroy(base);
    for (int i = 0; i < 20; ++i) {
        // Rays start every 18 degrees and are 4.5 degrees wide, so a quarter of the circle is lit.
        // Their length of 1600 puts the outer ends well off the canvas.
        double const a0 = i * 2 * M_PI / 20, a1 = a0 + M_PI / 40;
        cairo_move_to(cr, lightX, kAdH * 0.5);
        cairo_line_to(cr, lightX + 1600 * std::cos(a0), kAdH * 0.5 + 1600 * std::sin(a0));
        cairo_line_to(cr, lightX + 1600 * std::cos(a1), kAdH * 0.5 + 1600 * std::sin(a1));
        cairo_close_path(cr);
        setColor(cr, palette::white, 0.05);
        cairo_fill(cr);
    }
    Random random(41);
    // The remainder is zero for 0, 3 and so on up to 39, so 14 of the 40 sparkles take the second
    // colour.
    for (int i = 0; i < 40; ++i)
        drawSparkle(cr, random.uniform(0, kAdW), random.uniform(0, kAdH), random.uniform(3, 9),
                    i % 3 ? palette::goldLight : rgb(0xffb8f0));
}

void paint(cairo_t* cr, Image const& img, double cx, double cy, double scale, double rotation = 0) {
    cairo_surface_t* s = surfaceFromImage(img);
    cairo_save(cr);
    // Move, turn and scale are set before the source, which is then offset by half the image's
    // size. The image's centre thus lands on (cx, cy) and is the point it turns about.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotation);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, -img.width / 2.0, -img.height / 2.0);
    // The filter belongs to the current source pattern, so it has to be set after the surface has
    // become the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// Headline, two lines of copy and a call-to-action plate on the right half.
void posterCopy(cairo_t* cr, double cx, std::string const& kicker, std::string const& headline,
                std::string const& line1, std::string const& line2, std::string const& action) {
    TextStyle k;
    k.font = FontId::Caps;
    k.size = 34;
    k.gradient = {palette::white, rgb(0xffc9f4)};
    k.letterSpacing = 6;
    k.outline = 2;
    drawText(cr, kicker, cx, 118, k);
    TextStyle h;
    h.font = FontId::Title;
    h.size = 96;
    h.goldFill = true;
    h.outline = 5;
    h.outlineColor = rgb(0x3a0a40);
    h.shadow = 6;
    // Measured once the font and outline are set, then written back. With cx at 830 a width of 560
    // spans 550 to 1110, inside the 1136 wide poster.
    h.size = fitTextSize(cr, headline, h, 560);
    drawText(cr, headline, cx, 210, h);
    TextStyle t;
    t.font = FontId::Bold;
    t.size = 30;
    t.outline = 2;
    t.outlineColor = rgb(0x1a0630);
    // Both lines take the smaller of the two sizes, so a long line shrinks its neighbour too and
    // they still match.
    t.size = std::min(fitTextSize(cr, line1, t, 560), fitTextSize(cr, line2, t, 560));
    drawText(cr, line1, cx, 318, t);
    drawText(cr, line2, cx, 362, t);
    PanelStyle p;
    p.top = rgb(0x5fe08a);
    p.bottom = rgb(0x0d6e34);
    p.rim = 4;
    p.radius = 34;
    p.gloss = 0.4;
    // The plate runs from y = 430 to 514, so its middle is 472, where the action text is drawn.
    // Fitting that text to 300 leaves 20 on each side of the 340 wide plate.
    glossyPanel(cr, cx - 170, 430, 340, 84, p);
    TextStyle a;
    a.font = FontId::Caps;
    a.size = 44;
    a.outline = 3;
    a.outlineColor = rgb(0x08361a);
    a.letterSpacing = 3;
    a.size = fitTextSize(cr, action, a, 300);
    drawText(cr, action, cx, 472, a);
    TextStyle brand;
    brand.font = FontId::Caps;
    brand.size = 24;
    brand.goldFill = true;
    brand.letterSpacing = 8;
    drawText(cr, "LUCKY NIGHT SLOTS", cx, 580, brand);
}

Image wheelAd() {
    Canvas c(kAdW, kAdH);
    cairo_t* cr = c.cr();
    posterGround(cr, 300, rgb(0x5a1f96));
    radialGlow(cr, 300, 330, 300, palette::gold, 0.35);
    // Turned by -0.12 radians, about 7 degrees anticlockwise, since cairo's positive angles run
    // clockwise on the screen.
    paint(cr, wheelImage(), 300, 330, 1.18, -0.12);
    // The pointer over the wheel's top.
    cairo_move_to(cr, 300 - 26, 40);
    cairo_line_to(cr, 300 + 26, 40);
    cairo_line_to(cr, 300, 98);
    cairo_close_path(cr);
    setGold(cr, 40, 98);
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x3a0a40));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Each tuple is a coin's centre and radius.
    for (auto [x, y, r] : {std::tuple{80.0, 560.0, 30.0}, std::tuple{520.0, 585.0, 24.0}, std::tuple{560.0, 90.0, 20.0}})
        drawCoin(cr, x, y, r);
    posterCopy(cr, 830, "THE BONUS WHEEL", "Spin to Win!", "Three BONUS symbols on the reels",
               "spin the Wheel of Fortune for coins.", "PLAY NOW");
    return c.image();
}

Image dailyAd() {
    Canvas c(kAdW, kAdH);
    cairo_t* cr = c.cr();
    posterGround(cr, 300, rgb(0x7a1f74));
    radialGlow(cr, 300, 340, 320, rgb(0xffc94a), 0.3);
    // The five days' prizes climbing to the chest.
    for (int day = 1; day <= 5; ++day) {
        // Every day moves 110 right and 60 up, from (80, 470) for day 1 to (520, 230) for day 5.
        // Tiles are 124 wide and 112 high, so neighbours overlap at the corners and the later day
        // covers the earlier.
        double const x = 80 + (day - 1) * 110.0, y = 470 - (day - 1) * 60.0;
        roundRect(cr, x - 62, y - 56, 124, 112, 20);
        setVertical(cr, y - 56, y + 56, {rgb(0x4e2391), rgb(0x1a0838)});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        setGold(cr, y - 56, y + 56);
        cairo_stroke(cr);
        paint(cr, dailyRewardIcon(day), x, y - 4, 0.8);
        TextStyle d;
        d.font = FontId::Caps;
        d.size = 20;
        d.goldFill = true;
        // The label's y is 16 below the tile's lower edge, which is at y + 56.
        drawText(cr, "DAY " + std::to_string(day), x, y + 72, d);
    }
    posterCopy(cr, 830, "EVERY DAY", "Daily Bonus", "Come back each day for a bigger prize,",
               "and free coins every two hours!", "COLLECT");
    return c.image();
}

} // namespace

void drawDialogsAndAds(ArtSink& sink) {
    // The panel and the arrow have transparent surroundings and are named as PNG. The posters are
    // painted over their full area, so JPEG, which has no alpha, loses nothing there.
    sink.add("basic/dialog-panel.png", dialogPanel());
    sink.add("basic/pointer-arrow.png", pointerArrow());
    sink.add("house-ad-wheel.jpg", wheelAd());
    sink.add("house-ad-daily.jpg", dailyAd());
}

} // namespace assetgen
