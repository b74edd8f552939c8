// The reward notification's art: the big decorated title words, the two
// sun-ray discs that turn behind the amount, and the glyphs of the amount
// display (digits, coin, experience star, "x", separators, M/G/T), each with
// an 8-pixel transparent margin left and right that the display overlaps.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

// What differs between titles. The fill colours become the vertical gradient of the letters, and
// an empty badge lets the word use the full width of the image.
struct TitleLook {
    std::string text;
    std::vector<Rgb> fill;
    Rgb outline;
    std::string badge; // a multiplier shown in a round badge, e.g. "x2"
};

// Builds the word in layers on one canvas, then adds glow and shadow to the finished picture, and
// puts the sparkles on a second canvas so that they get neither.
Image title(TitleLook const& look) {
    constexpr int W = 720, H = 160;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    double const textRight = look.badge.empty() ? W : W - 130;
    TextStyle s;
    s.font = FontId::Caps;
    s.size = 128;
    s.letterSpacing = 4;
    s.outline = 0;
    // Font and letter spacing must be set before this call because both affect the width. The word
    // gets 660 pixels without a badge and 590 - 60 = 530 with one.
    s.size = fitTextSize(cr, look.text, s, textRight - 60);
    // With a badge the centre is 590 / 2 + 15 = 310, so a word of the full 530 ends at 575, just
    // short of the badge, which begins at 640 - 58 = 582.
    double const cx = textRight / 2 + (look.badge.empty() ? 0 : 15);
    // Layered strokes: a wide gold edge, a dark line inside it, then the fill.
    TextStyle edge = s;
    edge.outline = 9;
    edge.goldFill = true;
    edge.outlineColor = rgb(0xf5c54a);
    drawText(cr, look.text, cx, H / 2.0, edge);
    // Copied from s, not from edge, so it doesn't inherit the gold fill. Its outline of 5 is drawn
    // over the one of 9 and leaves a gold rim showing around the dark line.
    TextStyle line = s;
    line.outline = 5;
    line.outlineColor = look.outline;
    line.gradient = look.fill;
    drawText(cr, look.text, cx, H / 2.0, line);
    // Gloss on the upper half of the letters.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, W, H * 0.47);
    cairo_clip(cr);
    TextStyle gloss = s;
    gloss.fill = palette::white;
    // The letters are drawn opaque into a group and faded as a whole, so overlapping parts don't
    // come out brighter. The clip above limits the gloss to y < 75.2.
    cairo_push_group(cr);
    drawText(cr, look.text, cx, H / 2.0, gloss);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.28);
    cairo_restore(cr);
    if (!look.badge.empty()) {
        double const bx = W - 80, by = H / 2.0;
        cairo_arc(cr, bx, by, 58, 0, 2 * M_PI);
        setGold(cr, by - 58, by + 58);
        cairo_fill(cr);
        cairo_arc(cr, bx, by, 51, 0, 2 * M_PI);
        setVertical(cr, by - 51, by + 51, {rgb(0xff4fb8), rgb(0x8a0a6a)});
        cairo_fill(cr);
        TextStyle b;
        b.font = FontId::Black;
        b.size = 60;
        b.fill = palette::white;
        b.outline = 3;
        b.outlineColor = rgb(0x4a0038);
        drawText(cr, look.badge, bx, by, b);
    }
    double inkW, inkH;
    // Uses the style with the widest outline. The result places the sparkles, while the drawing of
    // the word is already complete.
    textInk(cr, look.text, edge, inkW, inkH);
    Image img = withGlow(c.image(), rgb(0xffd36b), 6, 0.9);
    Canvas out(W, H);
    out.paintImage(withDropShadow(img, 0, 6, 5, 0.6), 0, 0);
    // Sparkles on the corners of the word itself.
    double const left = std::max(28.0, cx - inkW / 2 + 6), right = std::min(W - 28.0, cx + inkW / 2 - 6);
    drawSparkle(out.cr(), left, H / 2.0 - inkH / 2 + 4, 26, palette::white);
    drawSparkle(out.cr(), look.badge.empty() ? right : right - 10, H / 2.0 + inkH / 2 - 6, 20, palette::goldLight);
    return out.image();
}

Image sun(int rays, double spread, double alpha) {
    constexpr int S = 512;
    Canvas c(S, S);
    cairo_t* cr = c.cr();
    double const cx = S / 2.0, r = S / 2.0;
    for (int i = 0; i < rays; ++i) {
        double const a = 2 * M_PI * i / rays, half = M_PI / rays * spread;
        // Each ray adds a closed wedge to one path that is filled after the loop, so a single
        // gradient covers them all and the alpha doesn't build up where they meet at the centre.
        cairo_move_to(cr, cx, cx);
        cairo_line_to(cr, cx + r * std::cos(a - half), cx + r * std::sin(a - half));
        cairo_arc(cr, cx, cx, r, a - half, a + half);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cx, 0, cx, cx, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.85, 0.4, alpha * 0.7);
    // The alpha reaches 0 at the radius of the disc, so the rays fade out before the image edge
    // and no square outline shows while the disc turns.
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_pattern_t* core = cairo_pattern_create_radial(cx, cx, 0, cx, cx, r * 0.4);
    cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 0.95, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(core, 1, 1, 0.9, 0.6, 0);
    cairo_set_source(cr, core);
    // Painting the whole canvas is fine here: beyond 0.4 * r the gradient continues with its last
    // colour, which is fully transparent.
    cairo_paint(cr);
    cairo_pattern_destroy(core);
    return c.image();
}

// Glyphs share one baseline so a row of them lines up.
constexpr int kGlyphH = 150, kMargin = 8, kBaseline = 118;
// kOutline is the part of the outline visible outside the letter; the stroke itself is twice as
// wide.
constexpr double kGlyphSize = 128, kOutline = 6;

// Font settings belong to a context, so the probe and the final canvas each need this call. With
// hinting off, the extents measured on one hold for the other. The context copies the options, so
// they can be destroyed at once.
void setGlyphFont(cairo_t* cr) {
    cairo_set_font_face(cr, fontFace(FontId::Black));
    cairo_set_font_size(cr, kGlyphSize);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// `width` fixes the image width (the digits share one, so counting never jitters).
Image letterGlyph(std::string const& text, int width = 0) {
    // The canvas width depends on the text width, so the text is measured on a throwaway context
    // first. Its size of 8 x 8 has no effect on the measurement.
    Canvas probe(8, 8);
    setGlyphFont(probe.cr());
    cairo_text_extents_t e;
    cairo_text_extents(probe.cr(), text.c_str(), &e);
    int const body = int(std::ceil(e.width + 2 * kOutline + 4));
    // The fixed width is a minimum, not a limit: a glyph needs its ink plus 16 for outline and
    // slack plus 16 for margins, so up to 72 pixels of ink fit into 104 and a wider glyph enlarges
    // its image.
    int const w = std::max(width, body + 2 * kMargin);
    Canvas c(w, kGlyphH);
    cairo_t* cr = c.cr();
    setGlyphFont(cr);
    // Centres the visible ink and not the advance width; the bearing is the gap between the pen
    // position and the start of the ink.
    double const x = (w - e.width) / 2 - e.x_bearing;
    cairo_move_to(cr, x, kBaseline);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke lies half inside and half outside the letter. The gold fill then covers the inner
    // half, leaving 6 of the 12 pixels as outline.
    cairo_set_line_width(cr, kOutline * 2);
    setColor(cr, rgb(0x3a1004));
    cairo_stroke_preserve(cr);
    setGold(cr, kBaseline - 96, kBaseline + 4);
    cairo_fill(cr);
    // Inner highlight line on the upper part.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, kBaseline - 52);
    cairo_clip(cr);
    // The fill and the clip have both consumed the current path, so the letter has to be laid out
    // again at the same position.
    cairo_move_to(cr, x, kBaseline);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 1, 1, 0.92, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    return c.image();
}

// Gives an icon the same height and margins as the letters. A body of 104 makes the image 120 wide
// with its centre at x = 60, y = 118 - 47 = 71, so the icon sits level with the digits.
Image iconGlyph(int body, void (*paint)(cairo_t*, double, double)) {
    Canvas c(body + 2 * kMargin, kGlyphH);
    paint(c.cr(), kMargin + body / 2.0, kBaseline - 47);
    return c.image();
}

void coinIcon(cairo_t* cr, double cx, double cy) { drawCoin(cr, cx, cy, 50); }

void experienceIcon(cairo_t* cr, double cx, double cy) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, cx, cy + 2, 54, 24, 5);
    setColor(cr, rgb(0x061a4a));
    cairo_set_line_width(cr, 10);
    // Stroked before the fill, so the fill hides the inner half and 5 of the 10 pixels remain as
    // outline.
    cairo_stroke_preserve(cr);
    setVertical(cr, cy - 54, cy + 54, {rgb(0xd8f6ff), rgb(0x3fc4ff), rgb(0x1456c8)});
    cairo_fill(cr);
    starPath(cr, cx, cy + 2, 30, 13, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

} // namespace

void drawRewardTitles(ArtSink& sink) {
    std::vector<Rgb> const gold = {rgb(0xfffbe0), rgb(0xffd54a), rgb(0xd98a10)};
    std::vector<Rgb> const green = {rgb(0xe9ffd8), rgb(0x6cf05a), rgb(0x138a2a)};
    std::vector<Rgb> const pink = {rgb(0xffe6fb), rgb(0xff6fd6), rgb(0x9a0f8a)};
    std::vector<Rgb> const blue = {rgb(0xe3fbff), rgb(0x58d4ff), rgb(0x1452c8)};
    std::vector<Rgb> const red = {rgb(0xfff0d0), rgb(0xff7a3a), rgb(0xc4101c)};
    std::vector<Rgb> const orange = {rgb(0xfff4d6), rgb(0xffb13b), rgb(0xc2530a)};
    std::vector<Rgb> const crimson = {rgb(0xffe4e8), rgb(0xff4a5e), rgb(0x86061a)};
    // The name becomes part of the output file name, so the same words can appear in several
    // files, as with the three free spins titles.
    struct Entry {
        char const* name;
        TitleLook look;
    };
    Entry const entries[] = {
        {"freespins1", {"FREE SPINS", green, rgb(0x07380f), ""}},
        {"freespins2", {"FREE SPINS", green, rgb(0x07380f), "x2"}},
        {"freespins3", {"FREE SPINS", green, rgb(0x07380f), "x3"}},
        {"bonusgame", {"BONUS GAME", pink, rgb(0x3d0036), ""}},
        {"reward", {"REWARD", gold, rgb(0x4a1e00), ""}},
        {"bigwin", {"BIG WIN", red, rgb(0x4a0008), ""}},
        {"freespins-totalwin", {"TOTAL WIN", gold, rgb(0x4a1e00), ""}},
        {"levelup", {"LEVEL UP!", blue, rgb(0x04204e), ""}},
        {"new-maxbet", {"NEW MAX BET", orange, rgb(0x4a1a00), ""}},
        {"new-maxline", {"NEW MAX LINES", orange, rgb(0x4a1a00), ""}},
        {"youlose", {"YOU LOSE", crimson, rgb(0x3a0010), ""}},
    };
    for (Entry const& e : entries) sink.add(std::string("reward/txt-") + e.name + ".png", title(e.look));
    sink.add("reward/back-sun.png", sun(16, 0.55, 0.85));
    sink.add("reward/back-sun2.png", sun(32, 0.35, 0.9));
}

void drawRewardGlyphs(ArtSink& sink) {
    // Appending a char adds the character itself, so '7' gives reward/char-7.png. The shared width
    // of 104 goes to the digits only; letters and separators take the width of their own ink.
    for (char d = '0'; d <= '9'; ++d) sink.add(std::string("reward/char-") + d + ".png", letterGlyph(std::string(1, d), 104));
    sink.add("reward/char-x.png", letterGlyph("x"));
    sink.add("reward/char-m.png", letterGlyph("M"));
    sink.add("reward/char-g.png", letterGlyph("G"));
    sink.add("reward/char-t.png", letterGlyph("T"));
    sink.add("reward/char-point.png", letterGlyph("."));
    sink.add("reward/char-1000sep.png", letterGlyph("'"));
    sink.add("reward/char--.png", letterGlyph("-")); // a negative amount names its sign as itself
    sink.add("reward/char-c.png", iconGlyph(104, coinIcon));
    sink.add("reward/char-s.png", iconGlyph(112, experienceIcon));
}

} // namespace assetgen
