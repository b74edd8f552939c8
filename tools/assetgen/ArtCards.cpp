// The double-up deck: 52 faces (240 x 340) with corner indices, classic pip
// layouts for 2 to 10, framed portraits of a crowned letter for the court
// cards and one large pip for the ace, and the patterned back.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace {

// Builds 53 card images and hands each to the sink under a file name made from suit and value. A
// face gets its own canvas and is painted in layers: the blank first, then the two corners, then
// the centre, which depends on the value. Suit symbols come from one routine that only leaves a
// path on the cairo context, so its callers must set a source and fill before starting another
// shape. Values run from 2 to 14 with the ace highest.
constexpr int W = 240, H = 340;

// The values must stay consecutive and in this order: drawCards loops from Hearts to Spades and
// uses them as indexes into its table of names.
enum Suit { Hearts = 1, Diamonds, Clubs, Spades };

bool isRed(int suit) { return suit == Hearts || suit == Diamonds; }
Rgb suitColor(int suit) { return isRed(suit) ? rgb(0xd01530) : rgb(0x16162a); }

// A suit shape of height 2r centred on (cx, cy), upside down when flipped.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double r, bool flipped = false) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The shapes below are drawn about the origin, roughly 50 units up and down, and scaled to r.
    // With r = 20 the factor is 0.4, so a point at y = -50 lands 20 above cy. A negative y factor
    // mirrors the shape top to bottom.
    cairo_scale(cr, r / 50.0, (flipped ? -1 : 1) * r / 50.0);
    switch (suit) {
    case Hearts:
        cairo_move_to(cr, 0, 48);
        cairo_curve_to(cr, -20, 24, -50, 6, -50, -20);
        cairo_curve_to(cr, -50, -44, -18, -56, 0, -28);
        cairo_curve_to(cr, 18, -56, 50, -44, 50, -20);
        cairo_curve_to(cr, 50, 6, 20, 24, 0, 48);
        cairo_close_path(cr);
        break;
    case Diamonds:
        cairo_move_to(cr, 0, -50);
        cairo_curve_to(cr, 12, -26, 24, -12, 38, 0);
        cairo_curve_to(cr, 24, 12, 12, 26, 0, 50);
        cairo_curve_to(cr, -12, 26, -24, 12, -38, 0);
        cairo_curve_to(cr, -24, -12, -12, -26, 0, -50);
        cairo_close_path(cr);
        break;
    case Clubs:
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, -24, 22, 0, 2 * M_PI);
        // A fresh sub-path stops cairo_arc from drawing a line from the end of the last circle to
        // the start of this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, -25, 10, 22, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 25, 10, 22, 0, 2 * M_PI);
        cairo_move_to(cr, -6, 6);
        cairo_curve_to(cr, -6, 30, -12, 42, -22, 50);
        cairo_line_to(cr, 22, 50);
        cairo_curve_to(cr, 12, 42, 6, 30, 6, 6);
        cairo_close_path(cr);
        break;
    default: // spades
        cairo_move_to(cr, 0, -50);
        cairo_curve_to(cr, -18, -24, -50, -8, -50, 14);
        cairo_curve_to(cr, -50, 34, -24, 42, -6, 24);
        cairo_curve_to(cr, -8, 36, -14, 44, -22, 50);
        cairo_line_to(cr, 22, 50);
        cairo_curve_to(cr, 14, 44, 8, 36, 6, 24);
        cairo_curve_to(cr, 24, 42, 50, 34, 50, 14);
        cairo_curve_to(cr, 50, -8, 18, -24, 0, -50);
        cairo_close_path(cr);
        break;
    }
    // Restoring undoes the scaling but keeps the path, which is not part of cairo's saved state.
    // Callers therefore fill and stroke in their own units, and a line width does not grow with r.
    cairo_restore(cr);
}

void pip(cairo_t* cr, int suit, double cx, double cy, double r, bool flipped = false) {
    suitPath(cr, suit, cx, cy, r, flipped);
    Rgb const c = suitColor(suit);
    // Set after suitPath has restored the transform, so the lighter end stays at cy - r even when
    // the shape is flipped.
    setVertical(cr, cy - r, cy + r, {lighter(c, 0.25), c, darker(c, 0.25)});
    cairo_fill(cr);
}

std::string rankText(int value) {
    switch (value) {
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    case 14: return "A";
    default: return std::to_string(value);
    }
}

void cardBlank(cairo_t* cr) {
    roundRect(cr, 2, 2, W - 4, H - 4, 18);
    setColor(cr, rgb(0x8a8aa0));
    cairo_fill(cr);
    // Inset by 2 more on each side with a radius smaller by 2, which leaves an even border of the
    // first colour, also round the corners.
    roundRect(cr, 4, 4, W - 8, H - 8, 16);
    setVertical(cr, 4, H - 4, {rgb(0xffffff), rgb(0xf1efe8)});
    cairo_fill(cr);
}

void corner(cairo_t* cr, int suit, int value, bool flipped) {
    cairo_save(cr);
    // A half turn about the card's centre, made by moving the origin to the bottom right corner
    // first. The rank drawn at (28, 34) then lands upside down at (212, 306).
    if (flipped) {
        cairo_translate(cr, W, H);
        cairo_rotate(cr, M_PI);
    }
    TextStyle t;
    // Ten is the only rank with two characters and has its own font and size.
    t.font = value == 10 ? FontId::Caps : FontId::Black;
    t.size = value == 10 ? 48 : 44;
    t.fill = suitColor(suit);
    drawText(cr, rankText(value), 28, 34, t);
    pip(cr, suit, 28, 70, 13);
    cairo_restore(cr);
}

// Pip positions of the numbered cards on a 3 x 7 grid (column, row).
std::vector<std::pair<int, int>> pipLayout(int value) {
    // Each list holds exactly as many entries as the card's value, since cardFace draws one pip
    // per entry. Row 0 is the top, row 3 the middle and row 6 the bottom.
    switch (value) {
    case 2: return {{1, 0}, {1, 6}};
    case 3: return {{1, 0}, {1, 3}, {1, 6}};
    case 4: return {{0, 0}, {2, 0}, {0, 6}, {2, 6}};
    case 5: return {{0, 0}, {2, 0}, {1, 3}, {0, 6}, {2, 6}};
    case 6: return {{0, 0}, {2, 0}, {0, 3}, {2, 3}, {0, 6}, {2, 6}};
    // The only layout that is not symmetrical from top to bottom: the pip in row 1 has no partner
    // in row 5.
    case 7: return {{0, 0}, {2, 0}, {1, 1}, {0, 3}, {2, 3}, {0, 6}, {2, 6}};
    case 8: return {{0, 0}, {2, 0}, {1, 1}, {0, 3}, {2, 3}, {1, 5}, {0, 6}, {2, 6}};
    case 9: return {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 3}, {0, 4}, {2, 4}, {0, 6}, {2, 6}};
    default: return {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 5}, {0, 6}, {2, 6}};
    }
}

void courtPortrait(cairo_t* cr, int suit, int value) {
    // A framed panel with the suit's colour, a crown and the big letter.
    double const x = 52, y = 46, w = W - 104, h = H - 92;
    roundRect(cr, x, y, w, h, 10);
    setVertical(cr, y, y + h,
                isRed(suit) ? std::vector<Rgb>{rgb(0xffe2e6), rgb(0xf7a8b4)}
                            : std::vector<Rgb>{rgb(0xe2e6ff), rgb(0xa8b0e8)});
    // Keeps the path so that the gold rim can be stroked along the same outline.
    cairo_fill_preserve(cr);
    setGold(cr, y, y + h);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Crown.
    double const cx = W / 2.0, cy = y + 60;
    cairo_move_to(cr, cx - 40, cy + 18);
    cairo_line_to(cr, cx - 44, cy - 18);
    cairo_line_to(cr, cx - 20, cy);
    cairo_line_to(cr, cx, cy - 28);
    cairo_line_to(cr, cx + 20, cy);
    cairo_line_to(cr, cx + 44, cy - 18);
    cairo_line_to(cr, cx + 40, cy + 18);
    cairo_close_path(cr);
    setGold(cr, cy - 28, cy + 18);
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x6a3a05));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (double dx : {-44.0, 0.0, 44.0}) {
        // Each jewel sits 2 above its crown point: the middle point is at cy - 28, the outer two
        // at cy - 18. Comparing with zero is exact here because dx comes straight from the
        // literals.
        cairo_arc(cr, cx + dx, cy - (dx == 0 ? 30 : 20), 5, 0, 2 * M_PI);
        setColor(cr, suitColor(suit));
        cairo_fill(cr);
    }
    TextStyle t;
    t.font = FontId::Title;
    t.size = 120;
    t.gradient = {lighter(suitColor(suit), 0.3), suitColor(suit), darker(suitColor(suit), 0.3)};
    t.outline = 3;
    t.outlineColor = rgb(0xf2c14e);
    drawText(cr, rankText(value), cx, y + 150, t);
    pip(cr, suit, cx, y + h - 30, 18);
}

Image cardFace(int suit, int value) {
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    cardBlank(cr);
    corner(cr, suit, value, false);
    corner(cr, suit, value, true);
    // Jack, queen and king get the portrait, 14 the single large pip, and the rest falls through
    // to the grid.
    if (value >= 11 && value <= 13) {
        courtPortrait(cr, suit, value);
    } else if (value == 14) {
        pip(cr, suit, W / 2.0, H / 2.0, 62);
        cairo_arc(cr, W / 2.0 - 20, H / 2.0 - 24, 10, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    } else {
        double const colX[3] = {80, 120, 160}, top = 78, bottom = 262;
        for (auto [col, row] : pipLayout(value)) {
            // Six equal steps lead from 78 to 262, so row 3 gives 78 + 184 * 3 / 6 = 170, the
            // middle of the 340 high card.
            double const y = top + (bottom - top) * row / 6.0;
            // Pips below the middle row stand on their heads; row 3 itself stays upright.
            pip(cr, suit, colX[col], y, 20, row > 3);
        }
    }
    return c.image();
}

Image cardBack() {
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    roundRect(cr, 2, 2, W - 4, H - 4, 18);
    setColor(cr, rgb(0xffffff));
    cairo_fill(cr);
    roundRect(cr, 12, 12, W - 24, H - 24, 12);
    setVertical(cr, 12, H - 12, {rgb(0x5a2aa8), rgb(0x2a0b5e)});
    cairo_fill_preserve(cr);
    // The clip can only be lifted by restoring, so the state is saved first. cairo_clip also uses
    // up the path, which is why the rim below builds the rectangle again.
    cairo_save(cr);
    cairo_clip(cr);
    // Diamond lattice in gold.
    cairo_set_line_width(cr, 2);
    // Lines run at 45 degrees and move H sideways on the way down, so they must start at -H to
    // reach the left part of the card.
    for (int i = -H; i < W + H; i += 22) {
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + H, H);
        cairo_move_to(cr, i, H);
        cairo_line_to(cr, i + H, 0);
    }
    setColor(cr, palette::gold, 0.35);
    // All lines are stroked as one path, so the translucent gold does not get denser where they
    // cross.
    cairo_stroke(cr);
    cairo_restore(cr);
    roundRect(cr, 12, 12, W - 24, H - 24, 12);
    setGold(cr, 0, H);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Centre medallion with a star.
    cairo_arc(cr, W / 2.0, H / 2.0, 54, 0, 2 * M_PI);
    // Opaque, so the lattice does not show through behind the star.
    setColor(cr, rgb(0x1a0638));
    cairo_fill_preserve(cr);
    setGold(cr, H / 2.0 - 54, H / 2.0 + 54);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    drawGoldStar(cr, W / 2.0, H / 2.0, 38);
    return c.image();
}

} // namespace

void drawCards(ArtSink& sink) {
    char const* names[] = {"", "hearts", "diamonds", "clubs", "spades"};
    // Gives names from cards/hearts2.png to cards/spades14.png: court cards and aces carry their
    // number, not their letter.
    for (int suit = Hearts; suit <= Spades; ++suit)
        for (int value = 2; value <= 14; ++value)
            sink.add(std::string("cards/") + names[suit] + std::to_string(value) + ".png", cardFace(suit, value));
    sink.add("cards/backside.png", cardBack());
}

void drawSuit(cairo_t* cr, int suit, double cx, double cy, double r, Rgb color) {
    suitPath(cr, suit, cx, cy, r);
    setVertical(cr, cy - r, cy + r, {lighter(color, 0.3), color, darker(color, 0.2)});
    // The outline is stroked over the fill and centred on the path, so half of its 2.5 width
    // reaches outside the shape.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, palette::white, 0.9);
    cairo_stroke(cr);
}

} // namespace assetgen
