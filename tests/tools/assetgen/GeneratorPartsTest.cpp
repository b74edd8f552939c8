// The generator's parts on small inputs: archives against the engine's
// reader, the sheet packer's placement and trim, the asset list, the blurs
// and the sound finishing.
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/sdl/SheetPlist.h"
#include "engine/sdl/TextureArchive.h"
#include "tools/assetgen/AssetList.h"
#include "tools/assetgen/Image.h"
#include "tools/assetgen/MachineFacts.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/Synth.h"
#include "tools/assetgen/TextureArchiveWriter.h"

using namespace assetgen;

namespace {

// Fills the raw bytes in steps of 7 that wrap at 256, so neighbouring pixels differ and a shifted
// or swapped channel shows up in a comparison. With seed 3 the first pixel is 3, 10, 17, 24. Alpha
// follows the same run, so partial alpha is covered too.
Image patterned(int w, int h, uint8_t seed) {
    Image img(w, h);
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t(i * 7 + seed);
    return img;
}

// A w x h image, transparent but for an opaque coloured box at (bx, by).
Image boxImage(int w, int h, int bx, int by, int bw, int bh, uint8_t r, uint8_t g, uint8_t b) {
    Image img(w, h);
    // The far edges are exclusive, and callers keep the box within the image: 20 x 10 at (5, 7)
    // covers columns 5 to 24 and rows 7 to 16.
    for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    return img;
}

} // namespace

TEST(ArchiveWriter, TheEngineReadsWhatItWritesAndRefusesAnotherKey) {
    ArchiveKey const key{{0x5107a3e1, 0x9c4d2b76, 0x3e8f10ad, 0xd26b5c49}};
    Image const img = patterned(37, 19, 3);
    std::vector<uint8_t> const bytes = encodeArchive(img, key);
    eng::TextureKey const engineKey{{key.parts[0], key.parts[1], key.parts[2], key.parts[3]}};
    std::optional<eng::RgbaImage> const back = eng::TextureArchive::decode(bytes, engineKey, "test.pvr.ccz");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 19);
    EXPECT_EQ(back->pixels, img.rgba);

    eng::TextureKey wrong = engineKey;
    // Flipping the lowest bit of the last word is the smallest change a key can have. Both readers
    // must then return no image rather than scrambled pixels.
    wrong.parts[3] ^= 1;
    EXPECT_FALSE(eng::TextureArchive::decode(bytes, wrong, "test.pvr.ccz").has_value());
    EXPECT_FALSE(decodeArchive(bytes, ArchiveKey{{key.parts[0], key.parts[1], key.parts[2], key.parts[3] ^ 1}}).has_value());
}

// Runs the opposite way to the test above: here the engine encodes and the tool decodes.
TEST(ArchiveWriter, MatchesTheEngineWriterByteForByteAfterDecoding) {
    // Both writers must describe the same pixels; their zlib levels may differ,
    // so compare what each reader gets from the other's file.
    ArchiveKey const key{{1, 2, 3, 4}};
    eng::TextureKey const engineKey{{1, 2, 3, 4}};
    Image const img = patterned(16, 16, 9);
    eng::RgbaImage engineImg{16, 16, img.rgba};
    std::vector<uint8_t> const theirs = eng::TextureArchive::encode(engineImg, &engineKey);
    std::optional<Image> const mine = decodeArchive(theirs, key);
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->rgba, img.rgba);
}

// Parts may be split by commas or semicolons and written in decimal or hex, but there must be
// exactly four. 0x100000000 is 2^32, one more than a 32-bit word can hold, and must be refused
// rather than wrapped to 0.
TEST(ArchiveKeyText, ParsesFourPartsAndRejectsTheRest) {
    struct Case {
        char const* text;
        bool ok;
    } const cases[] = {
        {"0x5107a3e1,0x9c4d2b76,0x3e8f10ad,0xd26b5c49", true},
        {"1;2;3;4", true},
        {"1,2,3", false},
        {"1,2,3,4,5", false},
        {"1,2,x,4", false},
        {"1,2,3,0x100000000", false},
    };
    for (Case const& c : cases) EXPECT_EQ(parseArchiveKey(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(parseArchiveKey("0x10,2,3,4")->parts[0], 16u);
}

TEST(SheetPacker, FramesDoNotOverlapAndTheirTrimRebuildsTheSource) {
    std::vector<NamedImage> frames = {
        {"a.png", boxImage(40, 30, 5, 7, 20, 10, 255, 0, 0)},
        {"b.png", boxImage(64, 64, 0, 0, 64, 64, 0, 255, 0)},
        {"c.png", boxImage(16, 50, 3, 40, 4, 9, 0, 0, 255)},
        {"empty.png", Image(8, 8)},
    };
    for (int i = 0; i < 20; ++i) frames.push_back({"p" + std::to_string(i) + ".png", patterned(10 + i, 12, uint8_t(i))});
    PackedSheet const sheet = packSheet(frames, 512);
    ASSERT_GT(sheet.texture.width, 0);
    ASSERT_EQ(sheet.frames.size(), frames.size());
    for (size_t i = 0; i < sheet.frames.size(); ++i)
        for (size_t j = i + 1; j < sheet.frames.size(); ++j) {
            PackedFrame const &a = sheet.frames[i], &b = sheet.frames[j];
            // Two rectangles are apart if one ends at or before the other's start on either axis.
            // Ends are exclusive, so a frame at x 0 with width 20 may touch one at x 20.
            bool const apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    // Every source pixel is either transparent outside the trim or found in the texture.
    for (PackedFrame const& f : sheet.frames) {
        Image const* src = nullptr;
        for (NamedImage const& n : frames)
            if (n.name == f.name) src = &n.image;
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(f.sourceW, src->width);
        EXPECT_EQ(f.sourceH, src->height);
        for (int y = 0; y < src->height; ++y)
            for (int x = 0; x < src->width; ++x) {
                bool const inside = x >= f.trimX && x < f.trimX + f.w && y >= f.trimY && y < f.trimY + f.h;
                if (!inside) {
                    ASSERT_EQ(src->at(x, y)[3], 0) << f.name << " lost a visible pixel at " << x << "," << y;
                    continue;
                }
                // A source pixel sits at the frame's corner plus its distance from the trim's
                // corner: with a trim at (5, 7), source pixel (8, 9) is at (f.x + 3, f.y + 2). The
                // mapping has no rotation, so a packer that turned frames would fail here.
                uint8_t const* t = sheet.texture.at(f.x + x - f.trimX, f.y + y - f.trimY);
                ASSERT_TRUE(std::equal(t, t + 4, src->at(x, y))) << f.name << " at " << x << "," << y;
            }
    }
}

TEST(SheetPacker, ThePlistTellsTheEngineTheTrimAndTheSourceSize) {
    std::vector<NamedImage> const frames = {{"gameplay/x.png", boxImage(40, 30, 4, 6, 10, 8, 9, 9, 9)}};
    PackedSheet const sheet = packSheet(frames);
    std::optional<eng::SheetDescription> const d = eng::parseSheetPlist(sheetPlist(sheet, "s.pvr.ccz"), "s.plist");
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->frames.size(), 1u);
    eng::SheetFrameInfo const& f = d->frames[0];
    EXPECT_EQ(f.name, "gameplay/x.png");
    EXPECT_EQ(d->textureFileName, "s.pvr.ccz");
    EXPECT_FLOAT_EQ(f.sourceWidth, 40);
    EXPECT_FLOAT_EQ(f.sourceHeight, 30);
    EXPECT_FLOAT_EQ(f.frame.width, 10);
    EXPECT_FLOAT_EQ(f.frame.height, 8);
    // Trimmed centre (9, 10) against the source centre (20, 15), y up.
    EXPECT_FLOAT_EQ(f.offsetX, -11);
    // The box starts at (4, 6) and is 10 x 8, so its centre is (4 + 5, 6 + 4). Across, 9 - 20
    // gives -11; the vertical axis is turned round, so 15 - 10 gives +5 for a box above the
    // middle.
    EXPECT_FLOAT_EQ(f.offsetY, 5);
}

TEST(SheetPacker, FramesThatCannotFitGiveNoTexture) {
    // The box is opaque over its full 300 pixels, so trimming cannot bring it under the limit of
    // 256. A texture width of 0 is how the packer reports failure.
    std::vector<NamedImage> const frames = {{"big.png", boxImage(300, 10, 0, 0, 300, 10, 1, 1, 1)}};
    EXPECT_EQ(packSheet(frames, 256).texture.width, 0);
}

class AssetListFile : public ::testing::Test {
protected:
    TempDir temp{"slotgame-assetgen-list"};
    std::string write(std::string const& text) {
        std::string const path = (temp.path() / "list.txt").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path reaches the reader. Opening truncates, so a later write in the
        // same test replaces the earlier list.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(AssetListFile, ReadsEveryKindOfEntry) {
    std::optional<AssetList> const list = readAssetList(write(
        "# comment\ngameui0 basic/a.png 10 20  # trailing\nfile back.jpg 1280 720\nalias g0 gameplay\n"
        "gameplay gameplay/b.png 1 1\nfont font1.fnt\nsound snd/x.ogg\ngameui0 back.jpg 1280 720\n"));
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->entries.size(), 7u);
    EXPECT_EQ(list->findAll("back.jpg").size(), 2u) << "one name may be a file and a frame";
    EXPECT_EQ(list->find("basic/a.png")->height, 20);
    EXPECT_EQ(list->find("g0")->source, "gameplay");
    // gameui0 has two entries but is listed once, in order of first appearance; file, alias, font
    // and sound lines name no sheet.
    EXPECT_EQ(list->sheets(), (std::vector<std::string>{"gameui0", "gameplay"}));
}

TEST_F(AssetListFile, RefusesMalformedAndDuplicateEntries) {
    // In turn: a missing height, a zero width, an alias without its target, and the same name
    // twice as a file. The last differs from back.jpg above, whose two entries are of different
    // kinds.
    for (char const* text : {"gameui0 a.png 10\n", "gameui0 a.png 0 5\n", "alias g0\n", "file a.png 1 1\nfile a.png 1 1\n"})
        EXPECT_FALSE(readAssetList(write(text)).has_value()) << text;
}

// Colour has to be weighted by alpha: if a pixel one quarter covered took a plain average with
// clear black neighbours, its red would drop from 200 to about 50.
TEST(ImageBlur, KeepsTheColourOfAnEdgeFadingIntoTransparency) {
    Image img = boxImage(32, 32, 8, 8, 16, 16, 200, 40, 10);
    blurImage(img, 3);
    uint8_t const* edge = img.at(6, 16); // outside the box, now partly covered
    ASSERT_GT(edge[3], 0);
    ASSERT_LT(edge[3], 255);
    EXPECT_NEAR(edge[0], 200, 2);
    EXPECT_NEAR(edge[1], 40, 2);
    EXPECT_NEAR(edge[2], 10, 2);
}

TEST(ImageBlur, TheReelSmearIsVerticalOnly) {
    // The box covers 15 to 24 both ways, so rows 8 and 31 lie 7 pixels beyond it, while column 12
    // is just 3 away and must still stay clear.
    Image const img = boxImage(40, 40, 15, 15, 10, 10, 255, 255, 255);
    Image const smeared = verticalMotionBlur(img, 24);
    EXPECT_GT(smeared.at(20, 8)[3], 0) << "spreads up";
    EXPECT_GT(smeared.at(20, 31)[3], 0) << "spreads down";
    EXPECT_EQ(smeared.at(12, 20)[3], 0) << "not sideways";
    EXPECT_EQ(smeared.width, 40);
}

TEST(SoundFinish, ReachesTheLoudnessFadesBothEndsAndNeverPassesTheCeiling) {
    Sound s(0.3, 5);
    s.tone(0, 440, 0.3, 3.0, Wave::Sine, 0.0001);
    s.finish(0.2);
    EXPECT_NEAR(s.loudness(), 0.2, 0.01);
    EXPECT_EQ(s.samples().front(), 0.0f);
    EXPECT_LT(std::abs(s.samples().back()), 0.01f);

    // A sparse click cannot reach a high loudness without clipping: the ceiling wins.
    Sound click(0.3, 6);
    click.tone(0, 2000, 0.01, 1.0, Wave::Sine, 0.0001);
    // Asks for a loudness of 0.5 under a ceiling of 0.8. The gain has to stop where the largest
    // sample reaches 0.8, so the loudness stays short of its target.
    click.finish(0.5, 0.8);
    float peak = 0;
    for (float v : click.samples()) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.8f, 0.01f);
    EXPECT_LT(click.loudness(), 0.5);
}
TEST(PaytableWords, TheVideoSymbolLandsOnAnyReelOfTheMachine) {
    assetgen::MachineFacts const& facts = assetgen::machineFacts();
    ASSERT_FALSE(facts.videoSprite.empty());
    std::string const text = assetgen::videoSymbolText(facts);
    EXPECT_NE(text.find("any of the " + std::to_string(facts.columns) + " reels"), std::string::npos) << text;
    EXPECT_EQ(text.find("last reel"), std::string::npos) << text;
    // The facts are a const reference, so the one-reel case changes a copy; with one column the
    // wording must drop the count.
    assetgen::MachineFacts one = facts;
    one.columns = 1;
    EXPECT_NE(assetgen::videoSymbolText(one).find("Lands on the reel"), std::string::npos);
}


