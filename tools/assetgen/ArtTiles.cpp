// Buttons and tiles: the standard text button, the big reward tile with its
// tap-state overlays, the fly-away star and coin, and the five daily-bonus
// icons, a growing pile of coins from one coin to a treasure chest.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

// Paints each picture on a canvas of its own and returns the finished image, with later shapes
// covering earlier ones. coinStack and chest are the exceptions: they draw into a context that
// dailyIcon hands them, so their coordinates must suit its 140 by 120 canvas. drawButtonsAndTiles
// runs the painters and passes each result to the sink under its "basic/" file name. The tile and
// its two overlays agree in size only by repeated numbers, so a change to one has to be made in
// the others too.
Image standardButton() {
    Canvas c(260, 80);
    PanelStyle p;
    p.top = rgb(0xe04fc0);
    p.bottom = rgb(0x6a1190);
    p.rim = 4;
    p.radius = 26;
    p.gloss = 0.45;
    glossyPanel(c.cr(), 4, 4, 252, 72, p);
    return withDropShadow(c.image(), 0, 3, 2, 0.5);
}

// The tile: amount on top (at 80 % of its height), icon in the middle, title
// in the band at the bottom (18 %).
Image bigTile() {
    Canvas c(220, 250);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = rgb(0x4e2391);
    p.bottom = rgb(0x1a0838);
    p.rim = 4;
    p.radius = 22;
    p.gloss = 0.22;
    glossyPanel(cr, 3, 3, 214, 244, p);
    // Dark well for the amount. It spans y 26 to 74, so its middle is at 50, which is 80 % of 250
    // when measured up from the bottom. The title band below is centred on 205, which gives the 18
    // %.
    roundRect(cr, 16, 26, 188, 48, 18);
    setColor(cr, rgb(0x07020f), 0.75);
    cairo_fill(cr);
    roundRect(cr, 12, 182, 196, 46, 16);
    setVertical(cr, 182, 228, {rgb(0x8a2fd0), rgb(0x3a0f6e)});
    cairo_fill(cr);
    // Light behind the icon.
    cairo_pattern_t* glow = cairo_pattern_create_radial(110, 128, 5, 110, 128, 70);
    // Both stops have the same colour and only the alpha drops, to 0 at radius 70, so the filled
    // circle shows no edge.
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.85, 0.5, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.5, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 110, 128, 70, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context took its own reference in cairo_set_source, so this gives up only the creator's
    // reference.
    cairo_pattern_destroy(glow);
    return c.image();
}

// Both states are transparent images of the tile's own 220 by 250, so they can be laid over it
// without an offset.
Image tileOverlay(bool on) {
    Canvas c(220, 250);
    cairo_t* cr = c.cr();
    if (on) {
        // A lit inner frame; its glow stays inside the tile's own rim.
        roundRect(cr, 12, 12, 196, 226, 16);
        cairo_set_line_width(cr, 5);
        setGold(cr, 0, 250);
        cairo_stroke(cr);
        // The glow works on a whole image, so the frame is finished first and then copied to a
        // second canvas. Sparkles drawn on the first canvas would get a glow too.
        Image framed = withGlow(c.image(), palette::gold, 3, 1.5);
        Canvas out(220, 250);
        out.paintImage(framed, 0, 0);
        drawSparkle(out.cr(), 24, 24, 18, palette::white);
        drawSparkle(out.cr(), 196, 226, 16, palette::goldLight);
        drawSparkle(out.cr(), 194, 30, 10, palette::white);
        return out.image();
    }
    roundRect(cr, 6, 6, 208, 238, 20);
    cairo_set_line_width(cr, 2);
    setColor(cr, palette::white, 0.25);
    cairo_stroke(cr);
    return c.image();
}

Image flyStar() {
    Canvas c(96, 96);
    drawSparkle(c.cr(), 48, 48, 46, palette::goldLight);
    return c.image();
}

Image flyCoin() {
    Canvas c(96, 96);
    drawCoin(c.cr(), 48, 48, 42);
    return c.image();
}

// Draws the coins from the lowest up, so each covers part of the one beneath it. bottom is the
// centre of the lowest coin, not its edge. With r 28 the step is 8.96, so six coins from 96 end
// with a centre at 51.2.
void coinStack(cairo_t* cr, double cx, double bottom, int count, double r) {
    for (int i = 0; i < count; ++i) {
        double const y = bottom - i * r * 0.32;
        cairo_save(cr);
        // Moving before scaling flattens the coin about its own centre; the other way round y
        // would shrink too. The save and restore stop the squash from adding up from coin to coin.
        cairo_translate(cr, cx, y);
        cairo_scale(cr, 1, 0.42);
        drawCoin(cr, 0, 0, r);
        cairo_restore(cr);
    }
}

void chest(cairo_t* cr) {
    // Body, lid and gold bands; coins spill over the edge.
    roundRect(cr, 24, 58, 92, 52, 8);
    setVertical(cr, 58, 110, {rgb(0xa8551c), rgb(0x5a2708)});
    cairo_fill(cr);
    cairo_move_to(cr, 20, 60);
    // The control points at y 30 lift the arc only three quarters of the way from 60, so the lid
    // peaks at 37.5.
    cairo_curve_to(cr, 20, 30, 120, 30, 120, 60);
    cairo_close_path(cr);
    setVertical(cr, 34, 60, {rgb(0xc26a2a), rgb(0x6e300a)});
    cairo_fill(cr);
    for (double x : {34.0, 98.0}) {
        cairo_rectangle(cr, x, 36, 8, 74);
        setGold(cr, 36, 110);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 20, 56, 100, 7);
    setGold(cr, 56, 63);
    cairo_fill(cr);
    roundRect(cr, 62, 62, 16, 20, 4);
    setGold(cr, 62, 82);
    cairo_fill(cr);
    // Drawn last so that the coins lie over the lid and bands. The two at y 30 come after their
    // neighbours and overlap them.
    for (auto [x, y] : {std::pair{40.0, 34.0}, std::pair{70.0, 26.0}, std::pair{98.0, 34.0}, std::pair{56.0, 30.0}, std::pair{84.0, 30.0}})
        drawCoin(cr, x, y, 12);
}

// Any day outside 1 to 4 gets the chest, so day 5 has no case of its own.
Image dailyIcon(int day) {
    Canvas c(140, 120);
    cairo_t* cr = c.cr();
    switch (day) {
    case 1: drawCoin(cr, 70, 62, 40); break;
    case 2:
        drawCoin(cr, 52, 70, 34);
        drawCoin(cr, 88, 54, 34);
        break;
    case 3:
        coinStack(cr, 46, 96, 4, 28);
        coinStack(cr, 94, 96, 6, 28);
        drawCoin(cr, 70, 52, 24);
        break;
    case 4:
        coinStack(cr, 34, 100, 4, 24);
        coinStack(cr, 70, 100, 7, 26);
        coinStack(cr, 106, 100, 5, 24);
        drawCoin(cr, 52, 50, 18);
        drawCoin(cr, 92, 46, 20);
        break;
    default: chest(cr); break;
    }
    // Added before the drop shadow is made, so the sparkle is part of the shape that casts it.
    if (day >= 3) drawSparkle(cr, 112, 24, 14, palette::white);
    return withDropShadow(c.image(), 2, 4, 3, 0.5);
}

} // namespace

// Gives callers outside this namespace the picture that is written for that day, painted afresh on
// each call.
Image dailyRewardIcon(int day) { return dailyIcon(day); }

void drawButtonsAndTiles(ArtSink& sink) {
    sink.add("basic/button-std.png", standardButton());
    sink.add("basic/button-big.png", bigTile());
    sink.add("basic/button-big-click-on.png", tileOverlay(true));
    sink.add("basic/button-big-click-off.png", tileOverlay(false));
    sink.add("basic/star.png", flyStar());
    sink.add("basic/coin.png", flyCoin());
    for (int day = 1; day <= 5; ++day) sink.add("basic/daily-reward-day" + std::to_string(day) + ".png", dailyIcon(day));
}

} // namespace assetgen
