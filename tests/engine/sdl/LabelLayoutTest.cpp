// Label layout: line breaks, word wrap, alignment and kerning on a monospaced
// test font (advance 10, glyph offset (1, 2), line height 16).
#include "engine/sdl/LabelLayout.h"

#include <gtest/gtest.h>

#include "tests/engine/sdl/TestFont.h"

using eng::TextHAlignment;

namespace {

// Lays out short strings in a monospaced test font and compares glyph positions, block sizes and
// decoded code points with hand-computed values. Two helpers reduce a layout to what a table row
// can state: the text of a line, rebuilt from its glyphs, and the x of its first glyph. Spaces
// leave no glyph behind, so the expected line texts omit them.
std::vector<std::string> lineTexts(eng::TextLayout const& layout) {
    std::vector<std::string> lines(layout.lineWidths.size());
    // A glyph whose line has no entry in lineWidths makes at() fail instead of writing out of
    // bounds.
    for (eng::PlacedGlyph const& g : layout.glyphs) lines.at(size_t(g.line)) += char(g.glyph->id);
    return lines;
}

float firstX(eng::TextLayout const& layout, int line) {
    for (eng::PlacedGlyph const& g : layout.glyphs)
        if (g.line == line) return g.x;
    // Stands for a line without glyphs, as the middle line of "A\n\nB" expects.
    return -1;
}

} // namespace

TEST(LabelLayout, BreaksWrapsAndAligns) {
    struct Case {
        char const* text;
        TextHAlignment align;
        // 0 sets no limit: "AB CD" then stays on one line of 50.
        float maxWidth;
        std::vector<std::string> lines;
        float width;
        std::vector<float> firstXs; // x of each line's first glyph
    };
    // With a limit, lines align within the limit and the width equals it. "AB CD EF" centred in
    // 55: "AB CD" is 50 wide and starts at 2.5, plus the glyph offset 1 gives 3.5; "EF" is 20
    // wide, so 17.5 + 1 = 18.5. Spaces at a break do not count towards the alignment: "AB" flush
    // right in 25 gives 5 + 1 = 6.
    Case const cases[] = {
        {"AB CD", TextHAlignment::Left, 0, {"ABCD"}, 50, {1}},
        {"AB\nCDE", TextHAlignment::Left, 0, {"AB", "CDE"}, 30, {1, 1}},
        {"AB\nCDE", TextHAlignment::Center, 0, {"AB", "CDE"}, 30, {6, 1}},
        {"AB\nCDE", TextHAlignment::Right, 0, {"AB", "CDE"}, 30, {11, 1}},
        {"AB CD EF", TextHAlignment::Left, 55, {"ABCD", "EF"}, 55, {1, 1}},
        {"AB CD EF", TextHAlignment::Center, 55, {"ABCD", "EF"}, 55, {3.5f, 18.5f}},
        {"AB CD EF", TextHAlignment::Right, 55, {"ABCD", "EF"}, 55, {6, 36}},
        {"AB CD", TextHAlignment::Left, 50, {"ABCD"}, 50, {1}},
        {"AB   CD", TextHAlignment::Right, 25, {"AB", "CD"}, 25, {6, 6}},
        {"ABCDEFG", TextHAlignment::Left, 35, {"ABC", "DEF", "G"}, 35, {1, 1, 1}},
        {"A\n\nB", TextHAlignment::Left, 0, {"A", "", "B"}, 10, {1, -1, 1}},
        {"MORE\nCOINS", TextHAlignment::Center, 0, {"MORE", "COINS"}, 50, {6, 1}},
        {"A~B", TextHAlignment::Left, 0, {"AB"}, 20, {1}},
        // letters the font lacks: "Spielst\u00e4nde", a euro sign, a malformed byte
        {"st\xc3\xa4nde", TextHAlignment::Left, 0, {"st?nde"}, 60, {1}},
        {"5\xe2\x82\xac A", TextHAlignment::Left, 0, {"5?A"}, 40, {1}},
        {"A\xff", TextHAlignment::Left, 0, {"A?"}, 20, {1}},
    };
    auto const font = makeTestFont();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        eng::TextLayout const layout = eng::layoutText(font, c.text, c.align, c.maxWidth);
        EXPECT_EQ(lineTexts(layout), c.lines);
        EXPECT_FLOAT_EQ(layout.width, c.width);
        EXPECT_FLOAT_EQ(layout.height, 16.f * float(c.lines.size()));
        for (size_t i = 0; i < c.firstXs.size(); ++i) EXPECT_FLOAT_EQ(firstX(layout, int(i)), c.firstXs[i]);
    }
}

TEST(LabelLayout, GlyphsSitOnTheirLinesWithTheirOffsets) {
    auto const font = makeTestFont();
    eng::TextLayout const layout = eng::layoutText(font, "AB\nC", TextHAlignment::Left, 0);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y, 2);
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 11);
    // The second line starts at 16, plus the glyph's y offset 2.
    EXPECT_FLOAT_EQ(layout.glyphs[2].y, 18);
}

TEST(LabelLayout, KerningMovesTheSecondGlyph) {
    auto const font = makeTestFont();
    eng::TextLayout const layout = eng::layoutText(font, "AVA", TextHAlignment::Left, 0);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 8);  // 10 - 3 + 1
    // The pen stands at 10 - 3 + 10 = 17, plus the offset 1.
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 18); // no kerning for "VA"
    EXPECT_FLOAT_EQ(layout.width, 27);
}

TEST(LabelLayout, EmptyTextIsOneEmptyLine) {
    auto const font = makeTestFont();
    eng::TextLayout const layout = eng::layoutText(font, "", TextHAlignment::Center, 0);
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_FLOAT_EQ(layout.width, 0);
    EXPECT_FLOAT_EQ(layout.height, 16);
}

TEST(LabelLayout, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        char const* text;
        std::vector<uint32_t> codePoints;
    };
    // A malformed sequence yields one U+FFFD for a bad byte and decoding resumes at the next one,
    // so the cut-off "\xe2\x82" gives two and an "A" after a lone lead byte survives. The literals
    // are split before "A" because a hex escape would otherwise take it in as another digit.
    Case const cases[] = {
        {"A\xe2\x82\xac", {65, 0x20AC}},
        {"\xc3\xa9", {0xE9}},
        {"\xf0\x9f\x8e\xb0", {0x1F3B0}},
        {"\xff" "A", {0xFFFD, 65}},
        {"\xe2\x82", {0xFFFD, 0xFFFD}},
        {"\xc3" "A", {0xFFFD, 65}},
    };
    for (Case const& c : cases) EXPECT_EQ(eng::decodeUtf8(c.text), c.codePoints) << c.text;
}
