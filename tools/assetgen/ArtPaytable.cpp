// The rules book: three pages drawn from the machine definition itself (line
// pays of every symbol, the wild, scatter, bonus and video symbols, and all
// paylines in their colours), and its close, previous and next buttons.
//
// A page is 900 x 460 and centred on the book; the close button covers the
// middle of the header and the previous/next arrows the side margins a
// little below the middle, so the content keeps clear of both.
#include <cmath>
#include <cstdio>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"
#include "tools/assetgen/MachineFacts.h"

namespace assetgen {

namespace {

// The content area is what header and side margins leave: 900 - 2 * 62 = 776 wide, starting just
// below y = 62. The three pages divide this same width into 5, 2 and 10 columns.
constexpr int W = 900, H = 460, kHeader = 62, kSide = 62;

// Puts an apostrophe before a digit when the number of digits still to come, itself included, is a
// multiple of three. For 1234567 that holds at i = 1 and i = 4, giving 1'234'567. The test on i
// stops 100 from starting with a mark.
std::string grouped(int v) {
    std::string digits = std::to_string(v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "'";
        out += digits[i];
    }
    return out;
}

// Draws the background first, so each page calls this before its own content. The page number and
// page count are passed in by the callers as fixed numbers, so adding a page means changing all of
// those calls.
void pageFrame(cairo_t* cr, std::string const& title, int page, int pages) {
    PanelStyle p;
    p.top = rgb(0x2c1060);
    p.bottom = rgb(0x0e0526);
    p.rim = 5;
    p.radius = 26;
    p.gloss = 0.08;
    glossyPanel(cr, 0, 0, W, H, p);
    // The band runs from y = 10 to 10 + 48 = 58, which is kHeader - 4, so the gradient below spans
    // exactly its height.
    roundRect(cr, 12, 10, W - 24, kHeader - 14, 18);
    setVertical(cr, 10, kHeader - 4, {rgb(0x6a2fb0), rgb(0x3a1466)});
    cairo_fill(cr);
    TextStyle t;
    t.font = FontId::Title;
    t.size = 34;
    t.goldFill = true;
    t.outline = 2;
    t.outlineColor = rgb(0x1a0626);
    double tw, th;
    // drawText places text by its centre. Measuring the ink first and shifting by half of it pins
    // the left edge of the title to x = 40, whatever its length; the page number is pinned to x =
    // W - 40 on the right in the same way.
    textInk(cr, title, t, tw, th);
    drawText(cr, title, 40 + tw / 2, 34, t);
    TextStyle n;
    n.font = FontId::Bold;
    n.size = 22;
    n.fill = rgb(0xe8d8ff);
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", page, pages);
    double nw, nh;
    textInk(cr, text, n, nw, nh);
    drawText(cr, text, W - 40 - nw / 2, 34, n);
}

// Draws a reel symbol into a size x size square centred on (cx, cy). The picture comes from the
// same painters as the reel art, so the book shows what the reels show.
void paintSymbol(cairo_t* cr, std::string const& sprite, double cx, double cy, double size) {
    Image const img = symbolImage(sprite);
    // A sprite name without a painter yields an image of width 0. Leaving here keeps the divisions
    // below from dividing by zero; the page then simply lacks that picture.
    if (img.width == 0) return;
    cairo_surface_t* s = surfaceFromImage(img);
    cairo_save(cr);
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    cairo_scale(cr, size / img.width, size / img.height);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the source pattern, and setting the surface creates a new pattern, so
    // this has to come after it and before the paint.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    // The context drops its own hold on the surface when the earlier source is restored, so this
    // releases the last reference made here.
    cairo_surface_destroy(s);
}

// One line of a pay list: the count in gold on the left, the pay on the right.
void payLine(cairo_t* cr, double left, double right, double y, std::string const& a, std::string const& b, double size = 19) {
    TextStyle ta;
    ta.font = FontId::Black;
    ta.size = size;
    ta.goldFill = true;
    // Both texts are measured so that the count can sit flush left and the pay flush right, which
    // keeps the columns straight when the numbers differ in length.
    double aw, ah;
    textInk(cr, a, ta, aw, ah);
    drawText(cr, a, left + aw / 2, y, ta);
    TextStyle tb;
    tb.font = FontId::Bold;
    tb.size = size;
    tb.fill = palette::white;
    double bw, bh;
    textInk(cr, b, tb, bw, bh);
    drawText(cr, b, right - bw / 2, y, tb);
}

void note(cairo_t* cr, std::string const& text, double cx, double cy, double size = 17, Rgb color = rgb(0xd8c8f0)) {
    TextStyle t;
    t.font = FontId::Bold;
    t.size = size;
    t.fill = color;
    drawText(cr, text, cx, cy, t);
}

// Relies on the facts listing the symbols in display order, since it doesn't sort. Two rows of 176
// from y = 66 end at 418, leaving room for the note at 442; that is why the loop stops after ten
// symbols.
Image symbolsPage(MachineFacts const& f) {
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    pageFrame(cr, "Symbol Pays", 1, 3);
    // Best symbols first, five to a row.
    double const cellW = double(W - 2 * kSide) / 5, top = kHeader + 4, cellH = 176;
    for (size_t i = 0; i < f.linePays.size() && i < 10; ++i) {
        // The integer division picks the row before the conversion to double. Symbol i = 7 goes to
        // column 2, row 1: x = 62 + 2 * 155.2 = 372.4 and y = 66 + 176 = 242.
        double const x = kSide + cellW * double(i % 5), y = top + cellH * double(i / 5);
        roundRect(cr, x + 6, y + 4, cellW - 12, cellH - 10, 14);
        setColor(cr, rgb(0x000000), 0.28);
        cairo_fill(cr);
        paintSymbol(cr, f.linePays[i].spriteName, x + cellW / 2, y + 50, 88);
        // The picture is 88 high around y + 50 and so ends at y + 94. Three pays then sit at y +
        // 104, 124 and 144, inside a panel that ends at y + 170.
        double ly = y + 104;
        for (auto [count, multiplier] : f.linePays[i].pays) {
            payLine(cr, x + 22, x + cellW - 22, ly, std::to_string(count) + "x", grouped(multiplier));
            ly += 20;
        }
    }
    note(cr, "Pays are line bet multipliers for symbols in a row from the leftmost reel on a played line.",
         W / 2.0, H - 18, 15);
    return c.image();
}

// Collects the blocks first and lays them out afterwards, so the layout loop needs no knowledge of
// which symbol it draws. A block may have pay lines, a description or both.
Image specialsPage(MachineFacts const& f) {
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    pageFrame(cr, "Special Symbols", 2, 3);
    struct Block {
        std::string sprite, heading;
        std::vector<std::pair<std::string, std::string>> lines;
        std::string text;
    };
    std::vector<Block> blocks;
    blocks.push_back({f.wildSprite, "WILD", {},
                      f.wildOnAllLines ? "Stands in for every paying symbol on a line." : "Stands in for symbols on a line."});
    Block scatter{f.scatterSprite, "SCATTER", {}, "Counts anywhere on the reels."};
    for (SpecialPay const& p : f.scatterPays) {
        std::string value = std::to_string(p.value) + " free spins";
        // A multiplier of 1 changes nothing for the player and is left out: 15 spins at 3 read "15
        // free spins x3", at 1 just "15 free spins".
        if (p.multiplier > 1) value += " x" + std::to_string(p.multiplier);
        scatter.lines.push_back({std::to_string(p.count) + "x", value});
    }
    blocks.push_back(scatter);
    Block bonus{f.bonusSprite, "BONUS", {}, "Bonus games are spins of the wheel."};
    for (SpecialPay const& p : f.bonusPays)
        bonus.lines.push_back({std::to_string(p.count) + "x", std::to_string(p.value) + (p.value == 1 ? " bonus game" : " bonus games")});
    blocks.push_back(bonus);
    // The video block is optional and comes last, so a machine without that symbol leaves the
    // lower right cell empty and the other three keep their places.
    if (!f.videoSprite.empty())
        blocks.push_back({f.videoSprite, "VIDEO", {}, videoSymbolText(f)});
    // Two columns of 388 and two rows of 190. Block i = 3 lands at x = 450, y = 258, and the
    // second row ends at 448, within the page height of 460.
    double const colW = double(W - 2 * kSide) / 2, rowH = 190, top = kHeader + 6;
    for (size_t i = 0; i < blocks.size() && i < 4; ++i) {
        Block const& b = blocks[i];
        double const x = kSide + colW * double(i % 2), y = top + rowH * double(i / 2);
        roundRect(cr, x + 8, y + 4, colW - 16, rowH - 12, 16);
        setColor(cr, rgb(0x000000), 0.28);
        cairo_fill(cr);
        paintSymbol(cr, b.sprite, x + 84, y + rowH / 2 - 4, 140);
        TextStyle h;
        h.font = FontId::Caps;
        h.size = 36;
        h.goldFill = true;
        h.letterSpacing = 2;
        double hw, hh;
        textInk(cr, b.heading, h, hw, hh);
        // The picture is 140 wide around x + 84 and ends at x + 154; heading, pays and description
        // share this left edge 16 pixels further right.
        double const tx = x + 170;
        drawText(cr, b.heading, tx + hw / 2, y + 34, h);
        double ly = y + 70;
        for (auto const& [count, value] : b.lines) {
            payLine(cr, tx, x + colW - 26, ly, count, value, 20);
            ly += 25;
        }
        // The description, wrapped by hand at the column's width.
        std::string line, word;
        std::vector<std::string> lines;
        TextStyle t;
        t.font = FontId::Bold;
        t.size = 16;
        // Runs one step past the end so that the last word is flushed like the others. The end
        // test comes first in the condition below, which keeps the index within the text.
        for (size_t k = 0; k <= b.text.size(); ++k) {
            if (k == b.text.size() || b.text[k] == ' ') {
                std::string const candidate = line.empty() ? word : line + " " + word;
                double w, hgt;
                textInk(cr, candidate, t, w, hgt);
                // The limit is 388 - 200 = 188 pixels. Without the check for an empty line, a
                // first word wider than that would push an empty line ahead of itself; instead it
                // gets a line of its own.
                if (w > colW - 200 && !line.empty()) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                word.clear();
            } else {
                word += b.text[k];
            }
        }
        if (!line.empty()) lines.push_back(line);
        // Without pays the text starts at a fixed height below the heading. With two pays ly has
        // advanced to y + 120, so the text starts at y + 122.
        double ty = b.lines.empty() ? y + 80 : ly + 2;
        for (std::string const& l : lines) {
            double w, hgt;
            textInk(cr, l, t, w, hgt);
            // note centres its text, hence the half width. It sets the same bold font as t, and
            // the size given here must equal t.size or the left edges no longer line up.
            note(cr, l, tx + w / 2, ty, 16);
            ty += 22;
        }
    }
    return c.image();
}

// Draws a small reel window for each payline, numbered from 1. Five rows of 74 from y = 66 end at
// 436, just above the note at 442, so the grid has room for 50 lines.
Image linesPage(MachineFacts const& f) {
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    pageFrame(cr, "Paylines", 3, 3);
    int const perRow = 10;
    double const cellW = double(W - 2 * kSide) / perRow, top = kHeader + 4, cellH = 74;
    double const cw = 12, ch = 10; // one reel cell of the little diagram
    for (size_t i = 0; i < f.lines.size(); ++i) {
        double const x = kSide + cellW * double(i % perRow), y = top + cellH * double(i / perRow);
        // Centres the diagram in its cell: with five columns it is 60 wide, leaving (77.6 - 60) /
        // 2 = 8.8 on either side.
        double const gx = x + (cellW - cw * f.columns) / 2, gy = y + 22;
        // Read with the index of the line, so lineColors must have an entry for each entry of
        // lines.
        Rgb const color = f.lineColors[i];
        TextStyle n;
        n.font = FontId::Black;
        n.size = 15;
        n.fill = lighter(color, 0.25);
        drawText(cr, std::to_string(i + 1), x + cellW / 2, y + 11, n);
        for (int col = 0; col < f.columns; ++col)
            for (int row = 0; row < f.rows; ++row) {
                // The length check comes first, so a line with fewer entries than there are
                // columns leaves the remaining columns unlit and isn't read past its end.
                bool const on = col < int(f.lines[i].size()) && f.lines[i][size_t(col)] == row;
                // Row 0 is the bottom row of the window.
                cairo_rectangle(cr, gx + col * cw + 0.5, gy + (f.rows - 1 - row) * ch + 0.5, cw - 1, ch - 1);
                if (on) setColor(cr, lighter(color, 0.15));
                else setColor(cr, rgb(0x241c48));
                cairo_fill(cr);
            }
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int col = 0; col < f.columns && col < int(f.lines[i].size()); ++col) {
            // Goes through the cell centres with the rows flipped, as y grows downwards in cairo.
            // With three rows, row 0 gives gy + 2 * 10 + 5 = gy + 25 and row 2 gives gy + 5.
            double const px = gx + col * cw + cw / 2, py = gy + (f.rows - 1 - f.lines[i][size_t(col)]) * ch + ch / 2;
            if (col == 0) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
        // The whole path is stroked in one go, so the translucent white has the same strength at
        // the joints as along the segments.
        setColor(cr, palette::white, 0.85);
        cairo_stroke(cr);
    }
    note(cr, "Lines are played from line 1 up to the number of lines chosen.", W / 2.0, H - 18, 15);
    return c.image();
}

Image closeButton() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    cairo_arc(cr, 32, 32, 29, 0, 2 * M_PI);
    setGold(cr, 3, 61);
    cairo_fill(cr);
    cairo_arc(cr, 32, 32, 24, 0, 2 * M_PI);
    setVertical(cr, 8, 56, {rgb(0xff6a6a), rgb(0x9c0a1e)});
    cairo_fill(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, palette::white);
    // Two separate strokes in one path, drawn by a single stroke call, so their crossing is
    // painted only once.
    cairo_move_to(cr, 23, 23);
    cairo_line_to(cr, 41, 41);
    cairo_move_to(cr, 41, 23);
    cairo_line_to(cr, 23, 41);
    cairo_stroke(cr);
    return c.image();
}

// Half the book's width: an arrow at the outer end over the page margin,
// transparent elsewhere so the page shows through.
Image arrowButton(bool next) {
    Canvas c(450, 96);
    cairo_t* cr = c.cr();
    // The arrow centre lies 30 pixels from the outer end, which is the right end for next and the
    // left end for previous. The width of 450 is half of W.
    double const cx = next ? 450 - 30 : 30, cy = 48;
    cairo_arc(cr, cx, cy, 27, 0, 2 * M_PI);
    setGold(cr, cy - 27, cy + 27);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 22, 0, 2 * M_PI);
    setVertical(cr, cy - 22, cy + 22, {rgb(0xb36bff), rgb(0x4c168f)});
    cairo_fill(cr);
    // Mirrors the chevron about cx: for next the tip is at 420 + 9 = 429, for previous at 30 - 9 =
    // 21. The path stays open, so only the two arms are stroked.
    double const d = next ? 1 : -1;
    cairo_move_to(cr, cx - 7 * d, cy - 12);
    cairo_line_to(cr, cx + 9 * d, cy);
    cairo_line_to(cr, cx - 7 * d, cy + 12);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, palette::white);
    cairo_stroke(cr);
    return withDropShadow(c.image(), 0, 3, 2, 0.5);
}

} // namespace

// The facts are fetched once and shared by the three pages. The number in each page's file name
// has to match the one that page prints in its header.
void drawPaytable(ArtSink& sink) {
    MachineFacts const& facts = machineFacts();
    sink.add("paytable/page1.png", symbolsPage(facts));
    sink.add("paytable/page2.png", specialsPage(facts));
    sink.add("paytable/page3.png", linesPage(facts));
    sink.add("paytable/button-close.png", closeButton());
    sink.add("paytable/button-prev.png", arrowButton(false));
    sink.add("paytable/button-next.png", arrowButton(true));
}

} // namespace assetgen
