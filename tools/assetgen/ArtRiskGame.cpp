// The double-up buttons: red and black for the colour guess (x2), the four
// suits for the suit guess (x4), and the small decorations between them.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

// All pieces share this height and are drawn around y = 48, so they line up when placed in a row.
constexpr int H = 96;

Image colourButton(bool red) {
    Canvas c(300, H);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = red ? rgb(0xff5a66) : rgb(0x5a5a70);
    p.bottom = red ? rgb(0x9c0a1e) : rgb(0x0e0e18);
    p.rim = 4;
    p.radius = 26;
    p.gloss = 0.42;
    glossyPanel(cr, 6, 8, 288, 80, p);
    TextStyle t;
    t.font = FontId::Caps;
    t.size = 54;
    t.fill = palette::white;
    t.outline = 2.5;
    t.outlineColor = red ? rgb(0x4a0008) : rgb(0x000000);
    t.letterSpacing = 4;
    t.shadow = 2;
    drawText(cr, red ? "RED" : "BLACK", 150, 49, t);
    return c.image();
}

Image suitButton(int suit) {
    // Suits 1 and 2 are red, 3 and 4 dark. The same number selects the shape in drawSuit, so
    // colour and shape rest on one numbering.
    bool const red = suit <= 2;
    Canvas c(150, H);
    cairo_t* cr = c.cr();
    PanelStyle p;
    p.top = rgb(0xf4f0ff);
    p.bottom = rgb(0xb8b0d8);
    p.rim = 4;
    p.radius = 22;
    p.gloss = 0.5;
    glossyPanel(cr, 6, 8, 138, 80, p);
    drawSuit(cr, suit, 75, 48, 27, red ? rgb(0xd01530) : rgb(0x16162a));
    return c.image();
}

// A gold disc of radius 40 with a violet one of radius 34 on top, which leaves a ring 6 pixels
// wide around the text.
Image multiplierDecor(std::string const& text) {
    Canvas c(120, H);
    cairo_t* cr = c.cr();
    cairo_arc(cr, 60, 48, 40, 0, 2 * M_PI);
    setGold(cr, 8, 88);
    cairo_fill(cr);
    cairo_arc(cr, 60, 48, 34, 0, 2 * M_PI);
    setVertical(cr, 14, 82, {rgb(0x6a2fb0), rgb(0x250a4a)});
    cairo_fill(cr);
    TextStyle t;
    t.font = FontId::Black;
    t.size = 34;
    t.goldFill = true;
    t.outline = 2;
    t.outlineColor = rgb(0x2a0838);
    drawText(cr, text, 60, 48, t);
    return c.image();
}

Image splitter() {
    Canvas c(24, H);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 10, 14, 4, 68);
    setGold(cr, 14, 82);
    cairo_fill(cr);
    // Puts a ball on each end of the bar, which runs from y = 14 to 14 + 68 = 82. The radius of 5
    // makes the balls stand out from the bar's half width of 2.
    for (double y : {14.0, 82.0}) {
        cairo_arc(cr, 12, y, 5, 0, 2 * 3.14159265);
        setGold(cr, y - 5, y + 5);
        cairo_fill(cr);
    }
    return c.image();
}

} // namespace

// The suit numbers must match the suit in each file name: a swapped number would still produce a
// valid picture, but of the wrong button.
void drawRiskGame(ArtSink& sink) {
    sink.add("riskgame/button-red.png", colourButton(true));
    sink.add("riskgame/button-black.png", colourButton(false));
    sink.add("riskgame/decor-2x.png", multiplierDecor("x2"));
    sink.add("riskgame/decor-4x.png", multiplierDecor("x4"));
    sink.add("riskgame/decor-splitter.png", splitter());
    sink.add("riskgame/button-red-hearts.png", suitButton(1));
    sink.add("riskgame/button-red-diamonds.png", suitButton(2));
    sink.add("riskgame/button-black-clubs.png", suitButton(3));
    sink.add("riskgame/button-black-spades.png", suitButton(4));
}

} // namespace assetgen
