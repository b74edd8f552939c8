// Labels on the headless frame: size from the layout, glyphs drawn from the
// font page with the label's colour and opacity, and fonts that fail to load.
#include "engine/sdl/Label.h"

#include <gtest/gtest.h>

#include "tests/engine/sdl/EngineFixture.h"
#include "tests/engine/sdl/LogCapture.h"
#include "tests/engine/sdl/TestFont.h"

// Builds labels from font files and checks their size, their drawn pixels and their behaviour when
// the font cannot load. After the base set-up, the fixture writes a font description and a
// matching page image, which the labels then load by file name. Tests that look at pixels add the
// label to a running scene and step the driver before reading the frame.
class LabelTest : public EngineFixture {
protected:
    LabelTest() : EngineFixture(160, 120) {}

    void SetUp() override {
        EngineFixture::SetUp();
        eng::BitmapFontData const font = makeTestFont("test_0.png");
        writeText("fonts/test.fnt", eng::writeBitmapFont(font));
        eng::RgbaImage page = solidImage(128, 128, {0, 0, 0, 0});
        // Glyph rectangles become opaque white and the rest stays transparent, so a drawn pixel
        // shows the label's own colour or the background.
        for (auto const& [id, g] : font.glyphs)
            for (int y = g.y; y < g.y + g.height; ++y)
                for (int x = g.x; x < g.x + g.width; ++x)
                    for (int k = 0; k < 4; ++k) page.pixels[size_t(y * 128 + x) * 4 + size_t(k)] = 255;
        writePng("fonts/test_0.png", page);
    }

    eng::Color4B at(int x, int y) { return driver().pixelAt(x, y); }
};

TEST_F(LabelTest, TakesItsSizeFromTheLayout) {
    eng::Label* one = eng::Label::createWithBMFont("fonts/test.fnt", "AB");
    ASSERT_TRUE(one->hasFont());
    EXPECT_EQ(one->contentSize(), eng::Size(20, 16));
    eng::Label* wrapped = eng::Label::createWithBMFont("fonts/test.fnt", "AB CD", eng::TextHAlignment::Center, 30);
    EXPECT_EQ(wrapped->lineCount(), 2);
    // The width is the wrap limit 30, not the 20 of the longer line.
    EXPECT_EQ(wrapped->contentSize(), eng::Size(30, 32));
    wrapped->setString("MORE\nCOINS");
    // The limit of 30 still applies to the new string and holds three letters, so both words break
    // inside: "MOR", "E", "COI", "NS".
    EXPECT_EQ(wrapped->lineCount(), 4) << "COINS and MORE wrap at 30";
    wrapped->setMaxLineWidth(0);
    EXPECT_EQ(wrapped->lineCount(), 2);
    EXPECT_EQ(wrapped->contentSize(), eng::Size(50, 32));
}

TEST_F(LabelTest, DrawsGlyphsInItsColourAndOpacity) {
    eng::Scene* scene = runScene();
    eng::Label* label = eng::Label::createWithBMFont("fonts/test.fnt", "AB");
    label->setPosition(80, 60); // block: x 70..90, y 52..68; "A" ink x 71..78, screen y 54..65
    label->setColor({255, 0, 0});
    scene->addChild(label);
    driver().step();
    EXPECT_EQ(at(75, 60), (eng::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(85, 60), (eng::Color4B{255, 0, 0, 255})) << "B";
    // "A" ends at x 78 and the ink of "B" starts at 81.
    EXPECT_EQ(at(80, 60), (eng::Color4B{0, 0, 0, 255})) << "between the glyphs";
    EXPECT_EQ(at(75, 52), (eng::Color4B{0, 0, 0, 255})) << "above the ink (yoffset 2)";

    label->setOpacity(128);
    label->setScale(2); // block now x 60..100: "A" ink x 62..77
    driver().step();
    // Half opaque red over black; the tolerance allows for rounding in the blend.
    EXPECT_NEAR(at(64, 60).r, 128, 2);
    EXPECT_EQ(at(64, 60).g, 0);
}

TEST_F(LabelTest, AFontThatCannotLoadIsReportedOnceAndDrawsNothing) {
    writeText("fonts/broken.fnt", "common lineHeight=oops\n");
    writeText("fonts/nopage.fnt", eng::writeBitmapFont(makeTestFont("absent_0.png")));
    for (char const* file : {"fonts/missing.fnt", "fonts/broken.fnt", "fonts/nopage.fnt"}) {
        SCOPED_TRACE(file);
        // Declared inside the loop, so each file starts with an empty list of lines.
        LogCapture log;
        eng::Scene* scene = runScene();
        eng::Label* label = eng::Label::createWithBMFont(file, "AB");
        eng::Label* again = eng::Label::createWithBMFont(file, "CD");
        EXPECT_FALSE(label->hasFont());
        EXPECT_EQ(again->contentSize(), eng::Size());
        scene->addChild(label);
        driver().step();
        size_t fontLines = 0;
        // The comparison adds 1 for a matching line. Two labels share the file, so a warning per
        // label would give 2.
        for (std::string const& line : log.lines) fontLines += line.find("FONT:") != std::string::npos;
        EXPECT_EQ(fontLines, 1u) << "one warning per font file";
        EXPECT_TRUE(log.contains("FONT:", file));
    }
}
