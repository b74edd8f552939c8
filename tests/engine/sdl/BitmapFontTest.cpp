// BMFont text files: the documented lines parse, written fonts read back, and
// malformed files are warnings naming the file.
#include "engine/sdl/BitmapFontFile.h"

#include <gtest/gtest.h>

#include "tests/engine/sdl/LogCapture.h"

namespace {

// Checks the font parser from three sides: a sample font is read field by field, written out and
// read again, and then damaged in many ways. The sample has two pages, a page name with a space,
// CRLF line ends, a negative offset, a glyph outside ASCII and one kerning pair. A refusal must
// both return no font and log a warning with the name handed to the parser. The kerning section
// has to stay last in the sample, because the truncation test treats the text before it as a
// complete font.
constexpr char kFont[] =
    "info face=\"Bebas Neue\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
    "page id=0 file=\"font1_0.png\"\r\n"
    "page id=1 file=\"font 1_1.png\"\r\n"
    "chars count=3\r\n"
    "char id=65   x=10  y=20  width=18  height=24  xoffset=-1  yoffset=6  xadvance=17  page=0  chnl=15\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\r\n"
    "char id=8364 x=40 y=2 width=20 height=25 xoffset=0 yoffset=5 xadvance=21 page=1 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=8364 amount=-2\r\n";

} // namespace

TEST(BitmapFont, ParsesMetricsPagesGlyphsAndKerning) {
    auto const font = eng::parseBitmapFont(kFont, "font1.fnt");
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->lineHeight, 38);
    EXPECT_EQ(font->base, 30);
    EXPECT_EQ(font->scaleW, 256);
    ASSERT_EQ(font->pageFiles.size(), 2u);
    EXPECT_EQ(font->pageFiles[0], "font1_0.png");
    // The quotes delimit the name, so the space inside does not end the value.
    EXPECT_EQ(font->pageFiles[1], "font 1_1.png");
    eng::FontGlyph const* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(a->width, 18);
    EXPECT_EQ(a->xoffset, -1);
    EXPECT_EQ(a->yoffset, 6);
    EXPECT_EQ(a->xadvance, 17);
    ASSERT_NE(font->glyph(8364), nullptr);
    EXPECT_EQ(font->glyph(8364)->page, 1);
    // A character the font lacks gives null, so callers must check before using the glyph.
    EXPECT_EQ(font->glyph('B'), nullptr);
    EXPECT_EQ(font->kerning('A', 8364), -2);
    // Kerning depends on the order of the pair: only 65 then 8364 is listed, and an unlisted pair
    // gives 0.
    EXPECT_EQ(font->kerning(8364, 'A'), 0);
}

TEST(BitmapFont, WrittenFontsReadBack) {
    auto const font = eng::parseBitmapFont(kFont, "font1.fnt");
    ASSERT_TRUE(font.has_value());
    // The second name only labels this parse; no file is written, as the text goes straight back
    // to the parser.
    auto const back = eng::parseBitmapFont(eng::writeBitmapFont(*font), "copy.fnt");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->lineHeight, font->lineHeight);
    EXPECT_EQ(back->pageFiles, font->pageFiles);
    // Comparing the counts catches glyphs lost or added in writing, which the spot checks below
    // would miss.
    ASSERT_EQ(back->glyphs.size(), font->glyphs.size());
    EXPECT_EQ(back->glyph(8364)->x, 40);
    EXPECT_EQ(back->glyph('A')->xoffset, -1);
    EXPECT_EQ(back->kerning('A', 8364), -2);
}

TEST(BitmapFont, MalformedFilesAreRefusedWithTheFileName) {
    // The cases are built from these three lines, leaving one out or replacing it with a damaged
    // one. With pages=1 the only valid page id is 0, so a page line with id 3 and a glyph on page
    // 1 are both out of range.
    std::string const common = "common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=1\n";
    std::string const page = "page id=0 file=\"f.png\"\n";
    std::string const glyph = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n";
    struct Case {
        char const* what;
        std::string text;
    };
    Case const cases[] = {
        {"empty", ""},
        {"no common", page + glyph},
        {"bad line height", "common lineHeight=x base=30 scaleW=256 scaleH=128 pages=1\n" + page + glyph},
        {"zero pages", "common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=0\n" + glyph},
        {"page out of range", common + "page id=3 file=\"f.png\"\n" + glyph},
        {"page without file", common + "page id=0\n" + glyph},
        {"page leaves the folder", common + "page id=0 file=\"../../etc/f.png\"\n" + glyph},
        {"missing page line", common + glyph},
        {"no glyphs", common + page},
        {"char missing a field", common + page + "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0\n"},
        {"char on unknown page", common + page +
                                     "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=1\n"},
        {"negative size", common + page +
                              "char id=65 x=0 y=0 width=-4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"},
        {"bad kerning", common + page + glyph + "kerning first=65 second=x amount=1\n"},
        {"bad count", common + page + "chars count=many\n" + glyph},
        {"page name cut", common + "page id=0 file=\"f.p"},
        // Found by the fuzzer: a later common line with fewer pages left a glyph on a page that was gone.
        {"two common lines", "common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=2\n" + page +
                                 "page id=1 file=\"g.png\"\n" +
                                 "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=1\n" + common},
    };
    for (Case const& c : cases) {
        // A fresh capture for each case, so a warning from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(eng::parseBitmapFont(c.text, "broken.fnt").has_value()) << c.what;
        EXPECT_TRUE(log.contains("FONT:", "broken.fnt")) << c.what;
    }
}

// A font cut short anywhere is refused, not loaded with part of its glyphs.
TEST(BitmapFont, EveryTruncationOfAFontIsRefused) {
    std::string const text = kFont;
    // Starts at the empty text and stops one short of the whole. The last cut lacks just the final
    // newline character, so a closing line that is not properly ended is refused even though its
    // values are all there. Cuts between glyph lines fail too: the sample announces three glyphs,
    // and a file ending after two has fewer than promised.
    for (size_t length = 0; length < text.size(); ++length) {
        std::string const cut = text.substr(0, length);
        // Cut just before the kerning section the file is a whole font without kernings:
        // nothing in it announces more.
        if (length == text.find("kernings count")) continue;
        LogCapture log;
        EXPECT_FALSE(eng::parseBitmapFont(cut, "cut.fnt").has_value()) << length << ": " << cut;
        EXPECT_TRUE(log.contains("FONT:", "cut.fnt")) << length;
    }
}

TEST(BitmapFont, MissingFileIsAWarning) {
    LogCapture log;
    // No separate name is passed here: the path itself is what the warning must show.
    EXPECT_FALSE(eng::readBitmapFontFile("/nonexistent/font1.fnt").has_value());
    EXPECT_TRUE(log.contains("FONT:", "/nonexistent/font1.fnt"));
}
