// The machine: its framed background with five reel strips, the plate and
// the frame of a winning cell, the win-line segments and the reward badge.
//
// Line segments are white (the game tints them with the payline's colour).
// Each image is centred on a cell's centre and draws from there to the next
// reel's cell, 176 to the right and 160 down per row, with round ends, so
// neighbouring segments and the end caps join into one unbroken line.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

constexpr double kReelStep = 176, kRowStep = 160, kCell = 160;

Image machineBack() {
    constexpr int W = 884, H = 530;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    // Outer gold frame and dark body.
    roundRect(cr, 0, 0, W, H, 22);
    setGold(cr, 0, H);
    cairo_fill(cr);
    roundRect(cr, 4, 4, W - 8, H - 8, 19);
    setColor(cr, rgb(0x2a1048));
    cairo_fill(cr);
    double const top = 25, windowH = 480;
    // Reel strips: each a lit cylinder, darker towards its top and bottom.
    for (int reel = 0; reel < 5; ++reel) {
        double const x = 10 + reel * kReelStep;
        cairo_rectangle(cr, x, top, kCell, windowH);
        setVertical(cr, top, top + windowH,
                    {rgb(0x0d0a2e), rgb(0x2b2573), rgb(0x3a338e), rgb(0x2b2573), rgb(0x0d0a2e)});
        cairo_fill(cr);
        cairo_rectangle(cr, x, top, kCell, windowH);
        cairo_pattern_t* side = cairo_pattern_create_linear(x, 0, x + kCell, 0);
        cairo_pattern_add_color_stop_rgba(side, 0, 0, 0, 0, 0.35);
        cairo_pattern_add_color_stop_rgba(side, 0.5, 1, 1, 1, 0.04);
        cairo_pattern_add_color_stop_rgba(side, 1, 0, 0, 0, 0.35);
        cairo_set_source(cr, side);
        cairo_fill(cr);
        cairo_pattern_destroy(side);
    }
    // Gold dividers between the reels.
    for (int gap = 0; gap < 6; ++gap) {
        double const x = (gap == 0) ? 4 : 10 + gap * kReelStep - 16;
        double const w = (gap == 0 || gap == 5) ? 6 : 16;
        double const gx = gap == 5 ? W - 10 : x;
        cairo_rectangle(cr, gx, top, w, windowH);
        cairo_pattern_t* p = cairo_pattern_create_linear(gx, 0, gx + w, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.28, 0.05);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 1.0, 0.88, 0.5);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.28, 0.05);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Top and bottom bands with marquee bulbs.
    for (double y : {0.0, H - top}) {
        cairo_rectangle(cr, 14, y + 3, W - 28, top - 6);
        setVertical(cr, y, y + top, {rgb(0x5b1f8f), rgb(0x2b0d4f)});
        cairo_fill(cr);
        for (int i = 0; i < 40; ++i) {
            double const bx = 26 + i * (W - 52) / 39.0, by = y + top / 2;
            cairo_pattern_t* glow = cairo_pattern_create_radial(bx, by, 0, bx, by, 8);
            bool const warm = i % 2 == 0;
            cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 1);
            cairo_pattern_add_color_stop_rgba(glow, 0.45, 1, warm ? 0.8 : 0.5, warm ? 0.3 : 0.9, 0.9);
            cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.6, 0.3, 0);
            cairo_set_source(cr, glow);
            cairo_arc(cr, bx, by, 8, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        }
    }
    // Thin gold lines framing the window.
    cairo_set_line_width(cr, 2);
    setGold(cr, 0, H);
    cairo_rectangle(cr, 5, top - 1, W - 10, windowH + 2);
    cairo_stroke(cr);
    return c.image();
}

Image winBack() {
    Canvas c(160, 160);
    cairo_t* cr = c.cr();
    roundRect(cr, 4, 4, 152, 152, 18);
    cairo_pattern_t* p = cairo_pattern_create_radial(80, 80, 6, 80, 80, 100);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.92, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 0.85, 0.45, 0.75, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.05, 0.35, 0.95);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Fine rays behind the symbol.
    cairo_save(cr);
    roundRect(cr, 4, 4, 152, 152, 18);
    cairo_clip(cr);
    for (int i = 0; i < 16; ++i) {
        double const a = 2 * M_PI * i / 16;
        cairo_move_to(cr, 80, 80);
        cairo_line_to(cr, 80 + 140 * std::cos(a), 80 + 140 * std::sin(a));
        cairo_line_to(cr, 80 + 140 * std::cos(a + 0.12), 80 + 140 * std::sin(a + 0.12));
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 0.85, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
    return c.image();
}

// The light that beats behind a winning symbol: warm white in the middle, gone at the cell's edge.
Image winGlow() {
    Canvas c(160, 160);
    cairo_t* cr = c.cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(80, 80, 0, 80, 80, 78);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 1.0, 0.9, 1.0);
    cairo_pattern_add_color_stop_rgba(p, 0.3, 1.0, 0.92, 0.5, 0.92);
    cairo_pattern_add_color_stop_rgba(p, 0.68, 1.0, 0.72, 0.22, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.95, 0.5, 0.1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    return c.image();
}

Image winFrame() {
    Canvas c(168, 168);
    cairo_t* cr = c.cr();
    roundRect(cr, 6, 6, 156, 156, 20);
    cairo_set_line_width(cr, 8);
    setColor(cr, palette::white);
    cairo_stroke(cr);
    roundRect(cr, 14, 14, 140, 140, 14);
    cairo_set_line_width(cr, 2);
    setColor(cr, palette::white, 0.75);
    cairo_stroke(cr);
    // Corner studs.
    for (auto [x, y] : {std::pair{10.0, 10.0}, std::pair{158.0, 10.0}, std::pair{10.0, 158.0}, std::pair{158.0, 158.0}}) {
        cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
        setColor(cr, palette::white);
        cairo_fill(cr);
    }
    return withGlow(c.image(), palette::white, 3, 1.2);
}

Image lineSegment(int rows) {
    constexpr double pad = 16;
    int const w = int(2 * (kReelStep + pad)), h = int(2 * (kRowStep * rows + pad));
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    double const x0 = w / 2.0, y0 = h / 2.0, x1 = x0 + kReelStep, y1 = y0 + kRowStep * rows;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Soft halo, then a solid core with a bright centre line.
    for (auto [width, alpha] : {std::pair{26.0, 0.12}, std::pair{18.0, 0.25}}) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_width(cr, width);
        setColor(cr, palette::white, alpha);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, 10);
    setColor(cr, rgb(0xe8e8e8));
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, 3.5);
    setColor(cr, palette::white);
    cairo_stroke(cr);
    return c.image();
}

Image rewardBadge() {
    Canvas c(136, 44);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = rgb(0x3a1466);
    p.bottom = rgb(0x12052a);
    p.rim = 3;
    p.radius = 20;
    p.gloss = 0.25;
    glossyPanel(cr, 1, 1, 134, 42, p);
    return c.image();
}

} // namespace

void drawMachine(ArtSink& sink) {
    sink.add("gameplay/slot-back.png", machineBack());
    sink.add("gameplay/slot-winback.png", winBack());
    sink.add("gameplay/slot-winglow.png", winGlow());
    sink.add("gameplay/winline-frame.png", winFrame());
    for (int rows = 0; rows <= 2; ++rows) sink.add("gameplay/winline-edge" + std::to_string(rows) + ".png", lineSegment(rows));
    sink.add("gameplay/win-reward-back.png", rewardBadge());
    sink.add("null.png", Image(4, 4));
}

} // namespace assetgen
