// Label line layout: words are measured by advance and kerning, lines are
// filled greedily, then each line is shifted for its alignment.
#include "engine/sdl/LabelLayout.h"

#include <algorithm>

namespace eng {

// The lead byte gives the number of continuation bytes and the top bits of the code point; each
// continuation byte then adds six bits. For 0xC3 0xA9, 0xC3 & 0x1f is 3, and 3 << 6 | 0x29 gives
// 0xE9.
std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint8_t const c = uint8_t(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1f : extra == 2 ? c & 0x0f : c & 0x07;
        // A sequence cut off by the end of the text fails here, before a byte past the end could
        // be read.
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            uint8_t const cc = uint8_t(text[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            else cp = cp << 6 | (cc & 0x3f);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is consumed, so the bytes after it are tried afresh: 0xC3
            // followed by "A" gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

struct PenGlyph {
    FontGlyph const* glyph;
    float penX; // pen position within its line
};

struct Line {
    std::vector<PenGlyph> glyphs;
    float width = 0;            // up to the end of the last glyph that is not a space
    bool startedByWrap = false; // leading spaces of a wrapped line are dropped
};

// Fills lines greedily with pen positions; alignment is applied afterwards.
class LineBuilder {
public:
    // One line exists from the start, so lines_.back() is valid at once and an empty text is still
    // one line high.
    LineBuilder(BitmapFontData const& font, float maxWidth) : font_(font), maxWidth_(maxWidth) { lines_.emplace_back(); }

    void newLine(bool byWrap) {
        lines_.emplace_back();
        lines_.back().startedByWrap = byWrap;
        // The pen and the kerning partner belong to a line; without the reset the first glyph
        // would be kerned against the last one of the line before.
        pen_ = 0;
        previous_ = 0;
    }

    void appendWord(std::vector<FontGlyph const*> const& word) {
        // A word that does not fit moves down whole. An empty line is kept, since breaking it
        // would leave a blank line above a word that is too long anyway.
        if (wrapping() && !lineEmpty() && penAfter(word) > maxWidth_) newLine(true);
        for (FontGlyph const* g : word) {
            // Breaks a word longer than a line. With a limit of 25 and advances of 10 without
            // kerning, "abc" puts a and b at 0 and 10, and c, which would end at 30, on the next
            // line. A glyph wider than the limit still gets a line to itself.
            if (wrapping() && !lineEmpty() && pen_ + kerningBefore(g) + float(g->xadvance) > maxWidth_) newLine(true);
            append(g);
        }
    }

    void appendSpace(FontGlyph const* space) {
        // Spaces at the start of the text or after an explicit line break are kept as indentation.
        if (lineEmpty() && lines_.back().startedByWrap) return;
        append(space);
    }

    std::vector<Line>& lines() { return lines_; }

private:
    bool wrapping() const { return maxWidth_ > 0; }
    bool lineEmpty() const { return lines_.back().glyphs.empty(); }
    float kerningBefore(FontGlyph const* g) const { return previous_ ? float(font_.kerning(previous_, g->id)) : 0.f; }

    // Runs the same sum as append() without changing the line; the two must stay in step, or words
    // would break at the wrong place.
    float penAfter(std::vector<FontGlyph const*> const& word) const {
        float pen = pen_;
        uint32_t previous = previous_;
        for (FontGlyph const* g : word) {
            pen += (previous ? float(font_.kerning(previous, g->id)) : 0.f) + float(g->xadvance);
            previous = g->id;
        }
        return pen;
    }

    void append(FontGlyph const* g) {
        pen_ += kerningBefore(g);
        lines_.back().glyphs.push_back({g, pen_});
        pen_ += float(g->xadvance);
        previous_ = g->id;
        // Trailing spaces move the pen but not the width, so they do not push a centred or
        // right-aligned line aside. With advances of 10, 10 and 5, "ab " leaves the pen at 25 and
        // the width at 20.
        if (g->id != ' ') lines_.back().width = pen_;
    }

    BitmapFontData const& font_;
    float maxWidth_;
    std::vector<Line> lines_;
    float pen_ = 0;
    uint32_t previous_ = 0;
};

} // namespace

TextLayout layoutText(BitmapFontData const& font, std::string_view text, TextHAlignment alignment,
                      float maxLineWidth) {
    LineBuilder builder(font, maxLineWidth);
    FontGlyph const* space = font.glyph(' ');
    std::vector<FontGlyph const*> word;
    // A word is collected until a space, a line break or the end of the text, because appendWord()
    // has to measure it whole.
    auto flushWord = [&] {
        if (!word.empty()) builder.appendWord(word);
        word.clear();
    };
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp == '\n') {
            flushWord();
            builder.newLine(false);
            continue;
        }
        if (cp == ' ') {
            flushWord();
            if (space) builder.appendSpace(space);
            continue;
        }
        FontGlyph const* g = font.glyph(cp);
        // A letter the font lacks (a path or a name in another script) shows as "?" rather than vanishing.
        if (g == nullptr && cp >= 0x80) g = font.glyph('?');
        if (g != nullptr) word.push_back(g);
    }
    flushWord();

    TextLayout layout;
    std::vector<Line>& lines = builder.lines();
    float widest = 0;
    for (Line const& line : lines) widest = std::max(widest, line.width);
    layout.width = maxLineWidth > 0 ? maxLineWidth : widest;
    layout.height = float(lines.size()) * float(font.lineHeight);
    float const factor = alignment == TextHAlignment::Left ? 0.f : alignment == TextHAlignment::Center ? 0.5f : 1.f;
    for (size_t i = 0; i < lines.size(); ++i) {
        layout.lineWidths.push_back(lines[i].width);
        float const shift = (layout.width - lines[i].width) * factor;
        float const top = float(i) * float(font.lineHeight);
        for (PenGlyph const& pg : lines[i].glyphs) {
            if (pg.glyph->width == 0 || pg.glyph->height == 0) continue; // spaces draw nothing
            layout.glyphs.push_back({pg.glyph, shift + pg.penX + float(pg.glyph->xoffset),
                                     top + float(pg.glyph->yoffset), int(i)});
        }
    }
    return layout;
}

} // namespace eng
