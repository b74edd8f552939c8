// The bars: the gameplay control panel (its background, the bet, lines,
// maximum-bet and double-up columns, the spin and auto buttons), the top bar
// with its toggles and plates, and the main-menu bar with its five buttons.
//
// Each bar background is twice the height of the bar: the lower half is the
// bar itself, the upper half only a soft shadow and the gold trim. Its pattern
// repeats every 40 px from x = 0 and the outer 120 px at each end hold nothing
// else: the game repeats those end slices to carry a bar across screens wider
// than the art (GraphicsExt::spanBarAcross).
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

Image cut(Image const& src, int x, int w) {
    Image out(w, src.height);
    for (int y = 0; y < src.height; ++y) std::copy(src.at(x, y), src.at(x + w, y), out.at(0, y));
    return out;
}

// The disabled look: grey and darker, same shape.
Image dimmed(Image img) {
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        double const l = 0.3 * img.rgba[i] + 0.59 * img.rgba[i + 1] + 0.11 * img.rgba[i + 2];
        for (int c = 0; c < 3; ++c) img.rgba[i + size_t(c)] = uint8_t(l * 0.55 + img.rgba[i + size_t(c)] * 0.1);
    }
    return img;
}

// The bar body across the lower half, trim and shadow above it.
Image barBackground(int w, int h, bool top) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    double const half = h / 2.0;
    double const bodyY = top ? 0 : half, trimY = top ? half - 4 : half;
    cairo_rectangle(cr, 0, bodyY, w, half);
    setVertical(cr, bodyY, bodyY + half,
                top ? std::vector<Rgb>{rgb(0x12083a), rgb(0x34105e)}
                    : std::vector<Rgb>{rgb(0x3a1266), rgb(0x14062e), rgb(0x08031a)});
    cairo_fill(cr);
    // A quiet pattern of small diamonds in the body.
    for (int x = 10; x < w; x += 40) {
        double const y = bodyY + half / 2;
        cairo_move_to(cr, x, y - 6);
        cairo_line_to(cr, x + 6, y);
        cairo_line_to(cr, x, y + 6);
        cairo_line_to(cr, x - 6, y);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 0.85, 0.5, 0.05);
    cairo_fill(cr);
    // Shadow falling onto the scene outside the bar.
    double const shadowFrom = top ? half : half, shadowTo = top ? half + 22 : half - 22;
    cairo_rectangle(cr, 0, std::min(shadowFrom, shadowTo), w, 22);
    cairo_pattern_t* sh = cairo_pattern_create_linear(0, shadowFrom, 0, shadowTo);
    cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0.05, 0.55);
    cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0.05, 0);
    cairo_set_source(cr, sh);
    cairo_fill(cr);
    cairo_pattern_destroy(sh);
    // Gold trim with a bright line.
    cairo_rectangle(cr, 0, trimY, w, 4);
    setGold(cr, trimY, trimY + 4);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, top ? trimY + 4 : trimY - 1, w, 1);
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.5);
    cairo_fill(cr);
    return c.image();
}

void valueWindow(cairo_t* cr, double x, double y, double w, double h) {
    roundRect(cr, x, y, w, h, h / 2.5);
    setVertical(cr, y, y + h, {rgb(0x05020f), rgb(0x1c0b36)});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, palette::gold, 0.7);
    cairo_stroke(cr);
}

void caption(cairo_t* cr, std::string const& text, double cx, double cy, double size = 20) {
    TextStyle t;
    t.font = FontId::Caps;
    t.size = size;
    t.goldFill = true;
    t.letterSpacing = 1.5;
    t.outline = 1;
    t.outlineColor = rgb(0x1a0626);
    drawText(cr, text, cx, cy, t);
}

void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb top, Rgb bottom) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setGold(cr, cy - r, cy + r);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 2.5, 0, 2 * M_PI);
    setVertical(cr, cy - r, cy + r, {top, bottom});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r - 2.5, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_arc(cr, cx, cy - r * 0.55, r * 0.8, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
}

void plusMinus(cairo_t* cr, double cx, double cy, bool plus) {
    cairo_set_line_width(cr, 4.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, palette::white);
    cairo_move_to(cr, cx - 7, cy);
    cairo_line_to(cr, cx + 7, cy);
    if (plus) {
        cairo_move_to(cr, cx, cy - 7);
        cairo_line_to(cr, cx, cy + 7);
    }
    cairo_stroke(cr);
}

// One 160 x 88 column of the control panel: a value window on top (the bar's
// label sits in it) and its controls below.
void columnPanel(cairo_t* cr) {
    PanelStyle p;
    p.top = rgb(0x4a1c7e);
    p.bottom = rgb(0x1d0a3c);
    p.rim = 2;
    p.radius = 12;
    p.gloss = 0.18;
    glossyPanel(cr, 3, 2, 154, 84, p);
    valueWindow(cr, 12, 11, 136, 36);
}

Image stepperColumn(std::string const& title) {
    Canvas c(160, 88);
    cairo_t* cr = c.cr();
    columnPanel(cr);
    roundButton(cr, 30, 66, 15, rgb(0xb04ee8), rgb(0x5a1a9a));
    plusMinus(cr, 30, 66, false);
    roundButton(cr, 130, 66, 15, rgb(0xb04ee8), rgb(0x5a1a9a));
    plusMinus(cr, 130, 66, true);
    caption(cr, title, 80, 67);
    return c.image();
}

Image actionColumn(std::string const& title, Rgb top, Rgb bottom) {
    Canvas c(160, 88);
    cairo_t* cr = c.cr();
    columnPanel(cr);
    PanelStyle b;
    b.top = top;
    b.bottom = bottom;
    b.rim = 2;
    b.radius = 12;
    b.gloss = 0.4;
    glossyPanel(cr, 16, 52, 128, 28, b);
    TextStyle t;
    t.font = FontId::Caps;
    t.size = 22;
    t.fill = palette::white;
    t.outline = 1.5;
    t.outlineColor = darker(bottom, 0.5);
    t.letterSpacing = 1.5;
    drawText(cr, title, 80, 67, t);
    return c.image();
}

Image spinButton(bool autoSpin) {
    Canvas c(128, 100);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = autoSpin ? rgb(0xffb13b) : rgb(0x4fe37a);
    p.bottom = autoSpin ? rgb(0xb5460a) : rgb(0x0b7a35);
    p.rim = 5;
    p.radius = 30;
    p.gloss = 0.5;
    glossyPanel(cr, 4, 6, 120, 88, p);
    TextStyle t;
    t.font = FontId::Caps;
    t.size = 46;
    t.fill = palette::white;
    t.outline = 3;
    t.outlineColor = autoSpin ? rgb(0x6a2000) : rgb(0x043d18);
    t.letterSpacing = 2;
    t.shadow = 2;
    drawText(cr, autoSpin ? "AUTO" : "SPIN", 64, autoSpin ? 44 : 50, t);
    if (autoSpin) {
        // Circling arrows under the word.
        cairo_set_line_width(cr, 3.5);
        setColor(cr, palette::white);
        cairo_arc(cr, 64, 74, 9, 0.3, 2.9);
        cairo_stroke(cr);
        cairo_arc(cr, 64, 74, 9, 3.45, 6.0);
        cairo_stroke(cr);
        cairo_move_to(cr, 50, 72);
        cairo_line_to(cr, 56, 76);
        cairo_line_to(cr, 53, 68);
        cairo_close_path(cr);
        cairo_move_to(cr, 78, 76);
        cairo_line_to(cr, 72, 72);
        cairo_line_to(cr, 75, 80);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    return c.image();
}

void speaker(cairo_t* cr, double cx, double cy, bool on) {
    setColor(cr, palette::white);
    cairo_rectangle(cr, cx - 11, cy - 5, 7, 10);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 5, cy - 5);
    cairo_line_to(cr, cx + 3, cy - 11);
    cairo_line_to(cr, cx + 3, cy + 11);
    cairo_line_to(cr, cx - 5, cy + 5);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        cairo_arc(cr, cx + 3, cy, 6, -0.9, 0.9);
        cairo_stroke(cr);
        cairo_arc(cr, cx + 3, cy, 11, -0.9, 0.9);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, cx + 7, cy - 6);
        cairo_line_to(cr, cx + 15, cy + 6);
        cairo_move_to(cr, cx + 15, cy - 6);
        cairo_line_to(cr, cx + 7, cy + 6);
        cairo_stroke(cr);
    }
}

Image topButton(int kind) {
    Canvas c(48, 48);
    cairo_t* cr = c.cr();
    if (kind == 2) {
        roundButton(cr, 24, 24, 21, rgb(0xff5b5b), rgb(0x9c0a1e));
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, palette::white);
        cairo_move_to(cr, 16, 16);
        cairo_line_to(cr, 32, 32);
        cairo_move_to(cr, 32, 16);
        cairo_line_to(cr, 16, 32);
        cairo_stroke(cr);
    } else {
        bool const on = kind == 0;
        roundButton(cr, 24, 24, 21, on ? rgb(0xb36bff) : rgb(0x77708a), on ? rgb(0x4c168f) : rgb(0x2e2a3a));
        speaker(cr, 22, 24, on);
    }
    return c.image();
}

// The violet, gold-rimmed panel of the top bar's plates.
void platePanel(cairo_t* cr, double x, double y, double w, double h, double rim, double radius) {
    PanelStyle p;
    p.top = rgb(0x6a2fb0);
    p.bottom = rgb(0x250a4a);
    p.rim = rim;
    p.radius = radius;
    p.gloss = 0.3;
    glossyPanel(cr, x, y, w, h, p);
}

// A plate's gold title centred on (cx, cy), at `size` or smaller to fit in maxWidth.
void plateTitle(cairo_t* cr, std::string const& title, double cx, double cy, double size, double outline,
                double maxWidth) {
    TextStyle t;
    t.font = FontId::Title;
    t.size = size;
    t.goldFill = true;
    t.outline = outline;
    t.outlineColor = rgb(0x2a0838);
    t.size = fitTextSize(cr, title, t, maxWidth);
    drawText(cr, title, cx, cy, t);
}

// A plate hanging from the top bar: a title above a window for the figure.
Image hangingPlate(int w, int h, std::string const& title, double windowTop, double windowH) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    for (double x : {w * 0.25, w * 0.75}) {
        cairo_rectangle(cr, x - 3, 0, 6, 24);
        setGold(cr, 0, 24);
        cairo_fill(cr);
    }
    platePanel(cr, 4, 18, w - 8, h - 20, 4, 18);
    valueWindow(cr, 18, windowTop, w - 36, windowH);
    plateTitle(cr, title, w / 2.0, (18 + windowTop) / 2 + 4, 40, 2.5, w - 50);
    return c.image();
}

// A plate that sits inside the top bar's box: a gold title on the left and a
// dark window on the right for the figure the bar writes into it.
Image barPlate(int w, int h, std::string const& title, double windowW) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    platePanel(cr, 2, 2, w - 4, h - 4, 3, h / 2.0 - 2);
    double const windowX = w - windowW - 8;
    valueWindow(cr, windowX, 7, windowW, h - 14);
    plateTitle(cr, title, (windowX + 6) / 2.0, h / 2.0 + 1, 30, 2, windowX - 22);
    return c.image();
}

// Buttons of the main-menu bar: a glossy panel, an icon on the left and a
// dark window on the right for the label the bar writes into it.
Image menuButton(int w, void (*icon)(cairo_t*, double, double), bool window, Rgb top, Rgb bottom) {
    Canvas c(w, 88);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = top;
    p.bottom = bottom;
    p.rim = 3;
    p.radius = 18;
    p.gloss = 0.35;
    glossyPanel(cr, 3, 4, w - 6, 80, p);
    if (window) {
        valueWindow(cr, 66, 18, w - 78, 52);
        icon(cr, 38, 44);
    } else {
        icon(cr, w / 2.0, 44);
    }
    return c.image();
}

void iconPower(cairo_t* cr, double cx, double cy) {
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, palette::white);
    cairo_arc(cr, cx, cy + 2, 18, -M_PI / 2 + 0.6, 1.5 * M_PI - 0.6);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - 20);
    cairo_line_to(cr, cx, cy - 2);
    cairo_stroke(cr);
}

void iconCoins(cairo_t* cr, double cx, double cy) {
    drawCoin(cr, cx - 6, cy + 8, 16);
    drawCoin(cr, cx + 6, cy - 4, 16);
}

void iconVideo(cairo_t* cr, double cx, double cy) {
    roundRect(cr, cx - 22, cy - 15, 44, 30, 8);
    setColor(cr, rgb(0xe8213a));
    cairo_fill(cr);
    cairo_move_to(cr, cx - 6, cy - 8);
    cairo_line_to(cr, cx + 9, cy);
    cairo_line_to(cr, cx - 6, cy + 8);
    cairo_close_path(cr);
    setColor(cr, palette::white);
    cairo_fill(cr);
}

void iconMoreGames(cairo_t* cr, double cx, double cy) {
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, cx - 26 + i * 18, cy - 16, 16, 32, 4);
        setColor(cr, palette::white);
        cairo_fill(cr);
    }
    TextStyle t;
    t.font = FontId::Black;
    t.size = 22;
    t.fill = palette::red;
    for (int i = 0; i < 3; ++i) drawText(cr, "7", cx - 18 + i * 18, cy, t);
}

Image profileButton() {
    Canvas c(260, 88);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = rgb(0x3d2a8f);
    p.bottom = rgb(0x140a3a);
    p.rim = 3;
    p.radius = 18;
    p.gloss = 0.3;
    glossyPanel(cr, 3, 1, 254, 86, p);
    // The balance sits 26 above the middle, the level 10 below it.
    valueWindow(cr, 14, 4, 232, 30);
    drawGoldStar(cr, 24, 62, 10);
    drawGoldStar(cr, 236, 62, 10);
    return c.image();
}

} // namespace

// The gameplay bar adds a window for the balance (its label sits 385 left of
// the middle, 14 up; the level 22 down) and a socket under the spin button.
Image gameplayBarBackground() {
    Image const base = barBackground(1280, 176, false);
    Canvas c(base.width, base.height);
    c.paintImage(base, 0, 0);
    cairo_t* cr = c.cr();
    double const mid = 640, barMid = 132;
    valueWindow(cr, mid - 385 - 92, barMid - 14 - 18, 184, 36);
    drawGoldStar(cr, mid - 385 - 78, barMid + 22, 9);
    PanelStyle socket;
    socket.top = rgb(0x12052a);
    socket.bottom = rgb(0x2a0d4f);
    socket.rim = 3;
    socket.radius = 34;
    socket.gloss = 0.05;
    glossyPanel(cr, mid + 416 - 72, barMid - 54, 144, 108, socket);
    return c.image();
}

// The bar's short hint: a dark bubble with a gold rim whose tail points down at the button.
Image hintBubble(int w, int h) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    double const tail = 12, body = h - tail;
    // The tail first, so the body's rim covers its root.
    cairo_move_to(cr, w / 2.0 - 13, body - 6);
    cairo_line_to(cr, w / 2.0, h - 1);
    cairo_line_to(cr, w / 2.0 + 13, body - 6);
    cairo_close_path(cr);
    setGold(cr, body - 6, h);
    cairo_fill(cr);
    cairo_move_to(cr, w / 2.0 - 8, body - 6);
    cairo_line_to(cr, w / 2.0, h - 6);
    cairo_line_to(cr, w / 2.0 + 8, body - 6);
    cairo_close_path(cr);
    setColor(cr, rgb(0x1c0b36));
    cairo_fill(cr);
    PanelStyle p;
    p.top = rgb(0x3b1670);
    p.bottom = rgb(0x12062a);
    p.rim = 3;
    p.radius = body / 2.0 - 1;
    p.gloss = 0.22;
    glossyPanel(cr, 1, 1, w - 2, body - 2, p);
    return c.image();
}

void drawGameplayPanels(ArtSink& sink) {
    sink.add("panels/bottombar-back.png", gameplayBarBackground());
    for (auto [title, dec, inc] : {std::tuple{"BET", "bet-dec", "bet-inc"}, std::tuple{"LINES", "lines-dec", "lines-inc"}}) {
        Image const column = stepperColumn(title);
        Image const left = cut(column, 0, 80), right = cut(column, 80, 80);
        sink.add(std::string("panels/bottombar-button-") + dec + ".png", left);
        sink.add(std::string("panels/bottombar-button-") + dec + "-off.png", dimmed(left));
        sink.add(std::string("panels/bottombar-button-") + inc + ".png", right);
        sink.add(std::string("panels/bottombar-button-") + inc + "-off.png", dimmed(right));
    }
    Image const maxBet = actionColumn("MAX BET", rgb(0xffd35a), rgb(0xc0780c));
    sink.add("panels/bottombar-button-totalbet-max.png", maxBet);
    sink.add("panels/bottombar-button-totalbet-max-off.png", dimmed(maxBet));
    Image const doubleUp = actionColumn("DOUBLE", rgb(0xff6a6a), rgb(0xa3101f));
    sink.add("panels/bottombar-button-win-double.png", doubleUp);
    sink.add("panels/bottombar-button-win-double-off.png", dimmed(doubleUp));
    sink.add("panels/bottombar-button-spin.png", spinButton(false));
    sink.add("panels/bottombar-button-auto.png", spinButton(true));
    sink.add("panels/bottombar-hint.png", hintBubble(300, 60));
}

void drawTopAndMenuBars(ArtSink& sink) {
    sink.add("basic/topbar-back.png", barBackground(1280, 100, true));
    sink.add("basic/topbar-button-sounds-on.png", topButton(0));
    sink.add("basic/topbar-button-sounds-off.png", topButton(1));
    sink.add("basic/topbar-button-close.png", topButton(2));
    sink.add("basic/topbar-bnt-jackpot.png", hangingPlate(300, 150, "Jackpot", 108, 38));
    sink.add("basic/topbar-bnt-freespins.png", barPlate(250, 44, "Free Spins", 84));
    sink.add("basic/bottombar-back.png", barBackground(1280, 176, false));
    sink.add("basic/bottombar-btn-exit.png", menuButton(110, iconPower, false, rgb(0xff5b5b), rgb(0x8f0a1c)));
    sink.add("basic/bottombar-btn-coins.png", menuButton(210, iconCoins, true, rgb(0xffc94a), rgb(0xa5560a)));
    sink.add("basic/bottombar-btn-profile.png", profileButton());
    sink.add("basic/bottombar-btn-rwvideo.png", menuButton(210, iconVideo, true, rgb(0x55c7ff), rgb(0x1346a8)));
    sink.add("basic/bottombar-btn-moregames.png", menuButton(110, iconMoreGames, false, rgb(0x5fe08a), rgb(0x0d6e34)));
}

} // namespace assetgen
