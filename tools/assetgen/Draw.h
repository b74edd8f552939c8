// The drawing vocabulary shared by every piece of art: the night-casino
// palette, gradients, glossy panels, gold trims, stars, coins and text.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Image.h"

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};
constexpr Rgb rgb(unsigned hex) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t); // towards white
Rgb darker(Rgb c, double t);  // towards black

namespace palette {
constexpr Rgb night = rgb(0x0a0d2c);
constexpr Rgb navy = rgb(0x141a4d);
constexpr Rgb purple = rgb(0x3a1466);
constexpr Rgb violet = rgb(0x6a2fb0);
constexpr Rgb magenta = rgb(0xc2258f);
constexpr Rgb gold = rgb(0xf2c14e);
constexpr Rgb goldLight = rgb(0xfff1b8);
constexpr Rgb goldDark = rgb(0x9a6514);
constexpr Rgb red = rgb(0xd7263d);
constexpr Rgb green = rgb(0x2bb673);
constexpr Rgb blue = rgb(0x2f7de1);
constexpr Rgb cyan = rgb(0x3fd0e8);
constexpr Rgb white = rgb(0xffffff);
constexpr Rgb black = rgb(0x000000);
} // namespace palette

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg = -90);

// A vertical gradient between y0 and y1 through evenly spaced colours.
cairo_pattern_t* verticalGradient(double y0, double y1, std::vector<Rgb> const& colors);
// The polished-gold gradient of every trim and title.
cairo_pattern_t* goldGradient(double y0, double y1);
void setGold(cairo_t* cr, double y0, double y1);
// Makes a vertical gradient the source of the next fill or stroke.
void setVertical(cairo_t* cr, double y0, double y1, std::vector<Rgb> const& colors);

// A rounded panel: gradient body, gold rim and a glossy highlight over the top half.
struct PanelStyle {
    Rgb top = palette::violet;
    Rgb bottom = palette::purple;
    double rim = 4;        // gold rim width, 0 for none
    double gloss = 0.35;   // strength of the highlight
    double radius = 16;
};
void glossyPanel(cairo_t* cr, double x, double y, double w, double h, PanelStyle const& style);

// Text drawn with its ink centred on (cx, cy).
struct TextStyle {
    FontId font = FontId::Black;
    double size = 32;
    Rgb fill = palette::white;
    bool goldFill = false;          // polished gold instead of `fill`
    std::vector<Rgb> gradient;      // vertical gradient instead of `fill` when not empty
    double outline = 0;             // dark outline width
    Rgb outlineColor = rgb(0x2a0a3a);
    double shadow = 0;              // drop shadow offset (down-right), 0 for none
    double letterSpacing = 0;
};
void drawText(cairo_t* cr, std::string const& text, double cx, double cy, TextStyle const& style);
// Ink width and height of a text at that style.
void textInk(cairo_t* cr, std::string const& text, TextStyle const& style, double& width, double& height);
// The largest size (up to style.size) at which the text fits in maxWidth.
double fitTextSize(cairo_t* cr, std::string const& text, TextStyle style, double maxWidth);

// Shapes used all over: a gold coin, a four-point sparkle and a five-point star.
void drawCoin(cairo_t* cr, double cx, double cy, double radius);
void drawSparkle(cairo_t* cr, double cx, double cy, double radius, Rgb color);
void drawGoldStar(cairo_t* cr, double cx, double cy, double radius);

// Soft effects on finished pieces (images keep their size: leave a margin).
Image withDropShadow(Image const& content, double dx, double dy, int blur, double opacity);
Image withGlow(Image const& content, Rgb color, int blur, double strength);

// Deterministic random numbers for scattered decoration (stars, sparkles).
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t next();
    double uniform(double lo, double hi);

private:
    uint32_t state_;
};

} // namespace assetgen
