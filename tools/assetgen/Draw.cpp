// Implementation of the shared drawing vocabulary.
#include "tools/assetgen/Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Draws the shared building blocks of the art on a Cairo context. The path helpers only append
// outlines and the source helpers only set the paint, so a caller combines them and then fills or
// strokes. Panels, text and shapes do this between cairo_save and cairo_restore, which gives back
// the caller's colour, line width and clip but not its path. The image effects take finished
// pixels, blur a tinted copy and layer the original over it.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighter(Rgb c, double t) { return mix(c, palette::white, t); }
Rgb darker(Rgb c, double t) { return mix(c, palette::black, t); }

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Appends to the path already there. cairo_arc joins each corner to the previous one with a
// straight line, which makes the sides; the new sub-path keeps the first corner unattached.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Corners must not overlap: a 40 by 10 box asked for radius 16 gets 5.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Alternates outer and inner vertices at equal angles: five points give ten vertices 36 degrees
// apart. `points` must not be zero, because it divides.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg) {
    double const step = M_PI / points;
    double a = rotationDeg * M_PI / 180.0;
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i, a += step) {
        double const r = (i % 2 == 0) ? outer : inner;
        double const x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// The caller owns the returned pattern and must destroy it. Three colours land at 0, 0.5 and 1; a
// single one goes to 0, which avoids dividing by zero.
cairo_pattern_t* verticalGradient(double y0, double y1, std::vector<Rgb> const& colors) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    for (size_t i = 0; i < colors.size(); ++i) {
        double const t = colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1);
        cairo_pattern_add_color_stop_rgb(p, t, colors[i].r, colors[i].g, colors[i].b);
    }
    return p;
}

cairo_pattern_t* goldGradient(double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0.00, 1.00, 0.97, 0.80);
    cairo_pattern_add_color_stop_rgb(p, 0.30, 0.98, 0.80, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 0.52, 0.80, 0.52, 0.10);
    cairo_pattern_add_color_stop_rgb(p, 0.75, 0.96, 0.76, 0.28);
    cairo_pattern_add_color_stop_rgb(p, 1.00, 0.70, 0.44, 0.08);
    return p;
}

void setGold(cairo_t* cr, double y0, double y1) {
    cairo_pattern_t* p = goldGradient(y0, y1);
    cairo_set_source(cr, p);
    // The context holds its own reference to the source, so ours can go at once.
    cairo_pattern_destroy(p);
}

void setVertical(cairo_t* cr, double y0, double y1, std::vector<Rgb> const& colors) {
    cairo_pattern_t* p = verticalGradient(y0, y1, colors);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void glossyPanel(cairo_t* cr, double x, double y, double w, double h, PanelStyle const& s) {
    cairo_save(cr);
    double const rim = s.rim;
    if (rim > 0) {
        roundRect(cr, x, y, w, h, s.radius);
        setGold(cr, y, y + h);
        cairo_fill(cr);
        // A thin dark line inside the rim separates it from the body.
        roundRect(cr, x + rim * 0.6, y + rim * 0.6, w - rim * 1.2, h - rim * 1.2, s.radius - rim * 0.6);
        // Inset by 0.6 of the rim: for a rim of 4, 2.4 units of gold and 1.6 of dark line stay
        // visible once the body covers the rest.
        setColor(cr, palette::goldDark);
        cairo_fill(cr);
    }
    double const ix = x + rim, iy = y + rim, iw = w - 2 * rim, ih = h - 2 * rim, ir = std::max(2.0, s.radius - rim);
    roundRect(cr, ix, iy, iw, ih, ir);
    setVertical(cr, iy, iy + ih, {s.top, s.bottom});
    // The path is kept to become the clip. Without it the cairo_paint below would spread the
    // bottom light over the whole canvas; cairo_restore lifts it again.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    if (s.gloss > 0) {
        // The glossy cap: a soft white band over the upper half, brighter at the top.
        roundRect(cr, ix + 3, iy + 2, iw - 6, ih * 0.48, ir * 0.8);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, iy, 0, iy + ih * 0.5);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, s.gloss);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, s.gloss * 0.08);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // A faint rim light along the bottom edge.
        cairo_pattern_t* b = cairo_pattern_create_linear(0, iy + ih * 0.75, 0, iy + ih);
        cairo_pattern_add_color_stop_rgba(b, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(b, 1, 1, 1, 1, s.gloss * 0.4);
        cairo_set_source(cr, b);
        cairo_paint(cr);
        cairo_pattern_destroy(b);
    }
    cairo_restore(cr);
}

namespace {

// Measuring and drawing both come through here, so they see the same glyphs. Callers save the
// context first, as the font settings stay in it.
void setFont(cairo_t* cr, TextStyle const& s) {
    cairo_set_font_face(cr, fontFace(s.font));
    cairo_set_font_size(cr, s.size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Adds the text's outline to the path, letter by letter when spaced out.
void textPath(cairo_t* cr, std::string const& text, double x, double y, TextStyle const& s) {
    if (s.letterSpacing == 0) {
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
        return;
    }
    double pen = x;
    // Steps by whole UTF-8 characters, whose lead byte gives the length: "é" starts with 0xC3 and
    // takes 2 bytes. Cairo rejects a string cut inside a character.
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        std::string const ch = text.substr(i, len);
        cairo_text_extents_t e;
        cairo_text_extents(cr, ch.c_str(), &e);
        cairo_move_to(cr, pen, y);
        cairo_text_path(cr, ch.c_str());
        // Advances of 10 and 12 with spacing 3 put the letters at x, x + 13 and x + 28. The gap
        // after the last letter adds no ink, so it does not shift the centring.
        pen += e.x_advance + s.letterSpacing;
        i += len;
    }
}

// Measures the outline with the pen at the origin, so ink above the baseline has negative y. Text
// without ink gives zeros. Any path the caller had begun is lost.
void inkBox(cairo_t* cr, std::string const& text, TextStyle const& s, double& x0, double& y0, double& x1, double& y1) {
    cairo_save(cr);
    cairo_new_path(cr);
    textPath(cr, text, 0, 0, s);
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_restore(cr);
}

} // namespace

// The outline reaches out on both sides, so 100 units of ink with an outline of 3 measure 106. The
// shadow is not counted.
void textInk(cairo_t* cr, std::string const& text, TextStyle const& style, double& width, double& height) {
    cairo_save(cr);
    setFont(cr, style);
    double x0, y0, x1, y1;
    inkBox(cr, text, style, x0, y0, x1, y1);
    width = x1 - x0 + 2 * style.outline;
    height = y1 - y0 + 2 * style.outline;
    cairo_restore(cr);
}

double fitTextSize(cairo_t* cr, std::string const& text, TextStyle style, double maxWidth) {
    double w, h;
    textInk(cr, text, style, w, h);
    // Blank text has no width to divide by and keeps its size. Otherwise the size shrinks by the
    // ratio: 40 at width 200 with room for 150 becomes 30.
    if (w <= maxWidth || w <= 0) return style.size;
    return style.size * maxWidth / w;
}

void drawText(cairo_t* cr, std::string const& text, double cx, double cy, TextStyle const& s) {
    cairo_save(cr);
    setFont(cr, s);
    double x0, y0, x1, y1;
    inkBox(cr, text, s, x0, y0, x1, y1);
    // Moves the pen so that the middle of the ink box meets the centre: ink from 2 to 102 centred
    // on 200 puts the pen at 148 and the ink at 150 to 250.
    double const x = cx - (x0 + x1) / 2, y = cy - (y0 + y1) / 2;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (s.shadow > 0) {
        cairo_new_path(cr);
        textPath(cr, text, x + s.shadow, y + s.shadow, s);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        if (s.outline > 0) {
            cairo_set_line_width(cr, s.outline * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    textPath(cr, text, x, y, s);
    // The stroke is centred on the contour, hence twice the width. The fill must follow it to
    // cover the inner half and keep the letters at full weight.
    if (s.outline > 0) {
        setColor(cr, s.outlineColor);
        cairo_set_line_width(cr, s.outline * 2);
        cairo_stroke_preserve(cr);
    }
    // Gold wins over a gradient, and a gradient over the plain fill. Both gradients span exactly
    // the ink's height.
    if (s.goldFill) {
        setGold(cr, y + y0, y + y1);
    } else if (!s.gradient.empty()) {
        setVertical(cr, y + y0, y + y1, s.gradient);
    } else {
        setColor(cr, s.fill);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    // Edge, face and an inner ring, lit from the top left.
    cairo_arc(cr, cx, cy + r * 0.06, r, 0, 2 * M_PI);
    setColor(cr, rgb(0x7a4a08));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setGold(cr, cy - r, cy + r);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r * 0.8);
    cairo_pattern_add_color_stop_rgb(face, 0, 1.0, 0.93, 0.6);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.88, 0.6, 0.12);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    setColor(cr, rgb(0xa8700f));
    cairo_stroke(cr);
    starPath(cr, cx, cy, r * 0.5, r * 0.22, 5);
    setColor(cr, rgb(0xb27a12));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, r * 0.03));
    setColor(cr, rgb(0xffe9a0), 0.8);
    cairo_stroke(cr);
    // Highlight crescent.
    cairo_arc(cr, cx - r * 0.2, cy - r * 0.25, r * 0.55, M_PI * 1.05, M_PI * 1.55);
    cairo_set_line_width(cr, r * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawSparkle(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_save(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, r * 0.6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // Four long thin rays with concave sides.
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.08, cy - r * 0.2, cx + r * 0.2, cy - r * 0.08, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.2, cy + r * 0.08, cx + r * 0.08, cy + r * 0.2, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.08, cy + r * 0.2, cx - r * 0.2, cy + r * 0.08, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.2, cy - r * 0.08, cx - r * 0.08, cy - r * 0.2, cx, cy - r);
    cairo_close_path(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(body, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(body, 0.35, lighter(c, 0.5).r, lighter(c, 0.5).g, lighter(c, 0.5).b, 1);
    cairo_pattern_add_color_stop_rgba(body, 1, c.r, c.g, c.b, 0.9);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_restore(cr);
}

void drawGoldStar(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, cx, cy + r * 0.04, r, r * 0.45, 5);
    setColor(cr, rgb(0x6b3a05));
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke_preserve(cr);
    setGold(cr, cy - r, cy + r);
    cairo_fill(cr);
    // Bevel: the upper facets lighter.
    for (int i = 0; i < 5; ++i) {
        // Lights the half of each point that follows its tip clockwise: for i = 0, from the tip at
        // -90 to the notch at -54 degrees. The 0.45 matches the star path's inner radius.
        double const a = (-90 + 72 * i) * M_PI / 180, b = a + 36 * M_PI / 180;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        cairo_line_to(cr, cx + r * 0.45 * std::cos(b), cy + r * 0.45 * std::sin(b));
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

Image withDropShadow(Image const& content, double dx, double dy, int blur, double opacity) {
    Image shadow = content;
    // Keeps just the silhouette, in black. `opacity` must stay within 0 to 1, as the product is
    // cast to a byte: alpha 200 at 0.5 becomes 100.
    for (size_t i = 0; i < shadow.rgba.size(); i += 4) {
        shadow.rgba[i] = shadow.rgba[i + 1] = shadow.rgba[i + 2] = 0;
        shadow.rgba[i + 3] = uint8_t(shadow.rgba[i + 3] * opacity);
    }
    blurImage(shadow, blur);
    Canvas c(content.width, content.height);
    c.paintImage(shadow, dx, dy);
    c.paintImage(content, 0, 0);
    return c.image();
}

Image withGlow(Image const& content, Rgb color, int blur, double strength) {
    Image glow = content;
    for (size_t i = 0; i < glow.rgba.size(); i += 4) {
        glow.rgba[i] = uint8_t(color.r * 255);
        glow.rgba[i + 1] = uint8_t(color.g * 255);
        glow.rgba[i + 2] = uint8_t(color.b * 255);
    }
    blurImage(glow, blur);
    // Blurring thins the alpha near edges, so it is scaled afterwards: with strength 3, 60 becomes
    // 180 and 100 stops at 255, the most a byte can hold.
    for (size_t i = 3; i < glow.rgba.size(); i += 4) glow.rgba[i] = uint8_t(std::min(255.0, glow.rgba[i] * strength));
    Canvas c(content.width, content.height);
    c.paintImage(glow, 0, 0);
    c.paintImage(content, 0, 0);
    return c.image();
}

// A state of zero would stay zero for good, which is why the constructor turns seed 0 into 1. From
// state 1 the first number is 270369.
uint32_t Random::next() {
    // xorshift32: small, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Dividing by 2^32 gives a fraction below 1: 2^31 between 10 and 20 yields 15. Each call advances
// the state, so reordering calls changes the results.
double Random::uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

} // namespace assetgen
