// Sheets through the frame cache: frames by name, trimmed frames, and the
// wrong-key, corrupt and malformed cases ending in warnings and placeholders.
#include <gtest/gtest.h>

#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureCache.h"
#include "tests/engine/sdl/EngineFixture.h"
#include "tests/engine/sdl/LogCapture.h"

using eng::SpriteFrameCache;

namespace {

// Writes small sheets to disk, loads them through the frame cache and checks the frames and
// sprites that come out. Each sheet is a plist plus a texture archive, and both must be good
// before any of its frames can be found by name. When either fails, the load returns false with a
// warning, and a sprite asking for one of those frames gets the placeholder. A single bad frame in
// an otherwise good sheet is dropped alone.
eng::RgbaImage twoColourSheet() {
    // Left half red, right half blue: 64 x 32.
    eng::RgbaImage img = solidImage(64, 32, {255, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x) {
            uint8_t* p = &img.pixels[size_t(y * 64 + x) * 4];
            p[0] = 0;
            p[2] = 255;
        }
    return img;
}

} // namespace

// The lambdas in the table of bad sheets call fixture helpers through a SheetLoading reference,
// which compiles only while those helpers are public.
class SheetLoading : public EngineFixture {};

TEST_F(SheetLoading, FramesAreFoundByNameWithTheirRectanglesAndSizes) {
    // A 32 x 32 piece cut from a 48 x 48 picture. Offset and source rectangle describe the same
    // place: 12 from the left, and 10 from the top, which leaves 48 - 10 - 32 = 6 below.
    eng::SheetFrameInfo trimmed{"gameplay/b.png", {32, 0, 32, 32}, 4, -2, false, {12, 10, 32, 32}, 48, 48};
    writeSheet("gameplay", twoColourSheet(), {untrimmedFrame("gameplay/a.png", 0, 0, 32, 32), trimmed});
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("gameplay.plist", "gameplay.pvr.ccz"));

    eng::SpriteFrame* a = SpriteFrameCache::instance().getSpriteFrameByName("gameplay/a.png");
    eng::SpriteFrame* b = SpriteFrameCache::instance().getSpriteFrameByName("gameplay/b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->texture(), b->texture()) << "one texture per sheet";
    EXPECT_EQ(a->texture()->width(), 64);
    EXPECT_EQ(b->rect(), eng::Rect(32, 0, 32, 32));
    EXPECT_EQ(b->originalSize(), eng::Size(48, 48));
    EXPECT_EQ(b->trimmedOrigin(), eng::Vec2(12, 6)); // (48 - 32) / 2 + offset
    // The cache answers an unknown name with null; the fallback to a placeholder happens when a
    // sprite is created.
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("gameplay/c.png"), nullptr);

    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("gameplay/b.png");
    EXPECT_EQ(sprite->spriteFrame(), b);
    // The sprite takes the untrimmed 48 x 48 size, so trimming a picture does not change its
    // layout.
    EXPECT_EQ(sprite->contentSize(), eng::Size(48, 48));
}

TEST_F(SheetLoading, TheTextureNamedInTheMetadataIsUsedWhenNoneIsGiven) {
    writeSheet("cards0", twoColourSheet(), {untrimmedFrame("cards/back.png", 0, 0, 32, 32)});
    // No archive is passed here, so loading depends on finding the texture from the plist alone.
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("cards0.plist"));
    EXPECT_TRUE(SpriteFrameCache::instance().hasSpriteFrame("cards/back.png"));
}

// Every case uses the same file names, so the loop clears what the case before left behind. The
// tag tells which half of the sheet was refused: TEXTURE: for the archive, SHEET: for the plist.
TEST_F(SheetLoading, BadSheetsAreWarningsAndTheirFramesBecomePlaceholders) {
    struct Case {
        char const* what;
        std::function<void(SheetLoading&)> write;
        char const* expectedTag;
    };
    Case const cases[] = {
        {"wrong key",
         [](SheetLoading& t) {
             eng::TextureKey other = kKey;
             // One differing part of the key is enough to make the archive unreadable.
             other.parts[2] = 0xdeadbeef;
             t.writeSheet("bad", twoColourSheet(), {untrimmedFrame("bad/a.png", 0, 0, 32, 32)}, other);
         },
         "TEXTURE:"},
        {"truncated archive",
         [](SheetLoading& t) {
             t.writeSheet("bad", twoColourSheet(), {untrimmedFrame("bad/a.png", 0, 0, 32, 32)});
             // Forty bytes keep the 28 byte header and 12 bytes of payload, so the header itself
             // can still be read.
             std::filesystem::resize_file(t.path("bad.pvr.ccz"), 40);
         },
         "TEXTURE:"},
        {"corrupt archive",
         [](SheetLoading& t) {
             t.writeSheet("bad", twoColourSheet(), {untrimmedFrame("bad/a.png", 0, 0, 32, 32)});
             std::fstream f(t.path("bad.pvr.ccz"), std::ios::in | std::ios::out | std::ios::binary);
             f.seekg(40);
             // Inverting all the bits guarantees that the byte changes, whatever it was.
             char const byte = char(f.get() ^ 0xff);
             // Reading moved the position on by one, and a file stream needs a seek between
             // reading and writing.
             f.seekp(40);
             f.put(byte);
         },
         "TEXTURE:"},
        {"missing archive",
         [](SheetLoading& t) {
             t.writeSheet("bad", twoColourSheet(), {untrimmedFrame("bad/a.png", 0, 0, 32, 32)});
             std::filesystem::remove(t.path("bad.pvr.ccz"));
         },
         "TEXTURE:"},
        {"malformed plist",
         [](SheetLoading& t) {
             t.writeSheet("bad", twoColourSheet(), {untrimmedFrame("bad/a.png", 0, 0, 32, 32)});
             // Only the plist is overwritten, so the archive beside it stays good and cannot be
             // the reason for the failure.
             t.writeText("bad.plist", "<plist><dict><key>frames</key><dict><key>bad/a.png</key>");
         },
         "SHEET:"},
        {"missing plist", [](SheetLoading&) {}, "SHEET:"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The case that writes nothing relies on this removal: the plist of the case before it
        // would otherwise still be there.
        std::filesystem::remove(path("bad.plist"));
        // Keeps a texture cached earlier from standing in for the archive under test.
        eng::TextureCache::instance().removeAllTextures();
        c.write(*this);
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("bad.plist", "bad.pvr.ccz"));
        // The shortened name matches both bad.plist and bad.pvr.ccz, as either file may be the one
        // at fault.
        EXPECT_TRUE(log.contains(c.expectedTag, "bad.p")) << "the warning names the file";
        EXPECT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("bad/a.png"));

        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("bad/a.png");
        EXPECT_EQ(sprite->spriteFrame(), SpriteFrameCache::instance().placeholderFrame());
        EXPECT_TRUE(log.contains("SPRITE:", "bad/a.png"));
    }
}

// The texture is 64 wide. The first frame ends at 32 + 32 = 64, exactly on the edge, and is kept;
// the second would end at 40 + 32 = 72 and is skipped, while the load as a whole still succeeds.
TEST_F(SheetLoading, FramesOutsideTheTextureAreSkipped) {
    writeSheet("edge", twoColourSheet(),
               {untrimmedFrame("edge/in.png", 32, 0, 32, 32), untrimmedFrame("edge/out.png", 40, 0, 32, 32)});
    LogCapture log;
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("edge.plist", "edge.pvr.ccz"));
    EXPECT_TRUE(SpriteFrameCache::instance().hasSpriteFrame("edge/in.png"));
    EXPECT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("edge/out.png"));
    EXPECT_TRUE(log.contains("SHEET:", "edge/out.png"));
}

TEST_F(SheetLoading, ImageFilesLoadOnceAndMissingOnesArePlaceholders) {
    writePng("main/pixel_b.png", solidImage(2, 3, {0, 0, 0, 255}));
    // With the folder on the search path the sprites can name the file without it.
    eng::FileUtils::instance().addSearchPath("main");
    eng::Sprite* a = eng::Sprite::create("pixel_b.png");
    eng::Sprite* b = eng::Sprite::create("pixel_b.png");
    EXPECT_EQ(a->contentSize(), eng::Size(2, 3));
    // The same texture pointer shows that the second sprite reused the first one's image.
    EXPECT_EQ(a->spriteFrame()->texture(), b->spriteFrame()->texture());

    LogCapture log;
    eng::Sprite* missing = eng::Sprite::create("nothing-here.png");
    EXPECT_EQ(missing->spriteFrame()->texture(), SpriteFrameCache::instance().placeholderFrame()->texture());
    EXPECT_TRUE(log.contains("nothing-here.png"));
}
