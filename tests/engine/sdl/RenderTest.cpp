// Drawing on the headless frame: positions, flips, rotation, opacity, clipping,
// the copy and triangle paths, and one whole frame against a reference image.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/ClippingNode.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/TextureCache.h"
#include "tests/engine/sdl/EngineFixture.h"

#ifndef SLOTGAME_TEST_DATA
#error "SLOTGAME_TEST_DATA names the folder of the reference images"
#endif

namespace {

// Draws small scenes of two-coloured sprites on a headless driver and checks the resulting pixels.
// A scene is built from world coordinates, one driver step draws it, and only then are pixels, the
// triangle count or the whole frame read back. Sprites are red on the left and green on the right,
// so a wrong flip or turn shows as a swapped colour. The same scene serves the single-pixel
// checks, the clipping checks and the reference image, so moving one of its nodes affects them
// all.
constexpr eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 128, 255};

// 20 x 10: left half red, right half green, so flips and turns show.
eng::RgbaImage halves() {
    eng::RgbaImage img = solidImage(20, 10, kRed);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) {
            // Rows lie one after another with four bytes per pixel. Blue and alpha stay 0 and 255
            // from the red fill, so only red and green need changing.
            uint8_t* p = &img.pixels[size_t(y * 20 + x) * 4];
            p[0] = 0;
            p[1] = 255;
        }
    return img;
}

// Compares red, green and blue only; a difference in alpha goes unnoticed.
bool near(eng::Color4B a, eng::Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult pixelIs(eng::HeadlessDriver& d, int x, int y, eng::Color4B expected, int tolerance = 2) {
    eng::Color4B const got = d.pixelAt(x, y);
    if (near(got, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g)
                                         << "," << int(got.b) << " not " << int(expected.r) << "," << int(expected.g)
                                         << "," << int(expected.b);
}

} // namespace

// Fixes the frame at 160 x 120, which the expected positions, the yellow layer's width and the 120
// - y conversion depend on.
class Render : public EngineFixture {
protected:
    Render() : EngineFixture(160, 120) {}

    eng::Sprite* halvesSprite(float x, float y) {
        // The texture is looked up first, so the sprites of one scene share it and the image is
        // built only when the key is not yet cached.
        eng::Texture* texture = eng::TextureCache::instance().getTextureForKey("halves");
        if (!texture) texture = eng::TextureCache::instance().addImage(halves(), "halves");
        eng::Sprite* s = eng::Sprite::createWithTexture(texture, eng::Rect(0, 0, 20, 10));
        s->setPosition(x, y);
        return s;
    }

    // The procedural scene of the reference frame.
    eng::Scene* buildScene() {
        eng::Scene* scene = runScene();
        scene->addChild(eng::LayerColor::create(kBlue));
        scene->addChild(halvesSprite(40, 60));
        eng::Sprite* flipped = halvesSprite(120, 90);
        flipped->setFlippedX(true);
        scene->addChild(flipped);
        eng::Sprite* turned = halvesSprite(120, 30);
        turned->setRotation(90);
        scene->addChild(turned);
        eng::Sprite* faded = halvesSprite(40, 20);
        faded->setColor({255, 255, 255});
        faded->setOpacity(128);
        scene->addChild(faded);
        eng::Sprite* stencil = eng::Sprite::create();
        stencil->setContentSize({20, 20});
        stencil->setAnchorPoint({0, 0});
        stencil->setPosition(60, 10);
        eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
        // The layer reaches from 0 to 160 across and 0 to 40 up, well beyond the stencil's 60 to
        // 80 and 10 to 30, so every visible edge of the yellow comes from clipping.
        clip->addChild(eng::LayerColor::create({255, 255, 0, 255}, {160, 40}));
        scene->addChild(clip);
        eng::Node* mirror = eng::make<eng::Node>();
        // The negative scale sits on the parent, so the flip has to arrive through the node
        // transform and not through setFlippedX.
        mirror->setScale(-1, 1);
        mirror->setPosition(80, 60);
        mirror->addChild(halvesSprite(0, 0));
        scene->addChild(mirror);
        // None of the single-pixel checks touches this sprite; it is covered by the reference
        // image alone.
        eng::Sprite* spun = halvesSprite(80, 90);
        spun->setRotation(30);
        spun->setScale(1.5f);
        scene->addChild(spun);
        return scene;
    }
};

TEST_F(Render, SpritesLandWhereTheirNodesSayFlippedTurnedAndFaded) {
    buildScene();
    // The frame has to be drawn before a pixel is read.
    driver().step();
    // Screen y = 120 - world y.
    EXPECT_TRUE(pixelIs(driver(), 33, 60, kRed)) << "plain: left half";
    EXPECT_TRUE(pixelIs(driver(), 47, 60, kGreen)) << "plain: right half";
    EXPECT_TRUE(pixelIs(driver(), 5, 5, kBlue)) << "background";
    EXPECT_TRUE(pixelIs(driver(), 113, 30, kGreen)) << "flipped: left half";
    EXPECT_TRUE(pixelIs(driver(), 127, 30, kRed)) << "flipped: right half";
    EXPECT_TRUE(pixelIs(driver(), 120, 83, kRed)) << "turned clockwise: the left half is on top";
    EXPECT_TRUE(pixelIs(driver(), 120, 97, kGreen)) << "turned clockwise: the right half below";
    // Unturned, the sprite would span x 110 to 130 and cover 113. Turned, it spans only 115 to
    // 125.
    EXPECT_TRUE(pixelIs(driver(), 113, 90, kBlue)) << "turned: only 10 wide now";
    EXPECT_TRUE(pixelIs(driver(), 73, 60, kGreen)) << "mirrored by its parent: left half";
    EXPECT_TRUE(pixelIs(driver(), 87, 60, kRed)) << "mirrored by its parent: right half";
    // Opacity 128 gives red 255 x 128 / 255 = 128 and leaves blue 128 x 127 / 255, about 64.
    EXPECT_TRUE(pixelIs(driver(), 33, 100, {128, 0, 64, 255}, 3)) << "half-opaque red over navy";
}

TEST_F(Render, ClippingKeepsChildrenInsideTheStencil) {
    buildScene();
    driver().step();
    eng::Color4B const yellow{255, 255, 0, 255};
    EXPECT_TRUE(pixelIs(driver(), 61, 109, yellow)) << "inside, near the bottom-left corner";
    EXPECT_TRUE(pixelIs(driver(), 78, 91, yellow)) << "inside, near the top-right corner";
    EXPECT_TRUE(pixelIs(driver(), 58, 100, kBlue)) << "left of the stencil";
    // Screen y 88 is world y 32: still inside the 40 high layer but above the stencil's top at 30,
    // so only clipping can keep it blue.
    EXPECT_TRUE(pixelIs(driver(), 70, 88, kBlue)) << "above the stencil";
    EXPECT_TRUE(pixelIs(driver(), 82, 100, kBlue)) << "right of the stencil";
}

// A transform skews when the sprite's two axes stop being perpendicular. Turned by 45 degrees in a
// 2 x 1 parent they become (1.41, -0.71) and (1.41, 0.71), whose dot product is 1.5 and not 0.
// Uniform scaling, mirroring, or stretching without rotation keeps the right angle.
TEST_F(Render, OnlySkewingTransformsGoThroughTriangles) {
    struct Case {
        char const* what;
        float parentScaleX, parentScaleY, childRotation;
        bool triangles;
    };
    Case const cases[] = {
        {"plain", 1, 1, 0, false},
        {"rotated", 1, 1, 33, false},
        {"rotated in a uniformly scaled parent", 2, 2, 33, false},
        {"stretched, not rotated", 2, 1, 0, false},
        {"mirrored by the parent", -1, 1, 20, false},
        {"rotated in a stretched parent (skew)", 2, 1, 45, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Scene* scene = runScene();
        eng::Node* parent = eng::make<eng::Node>();
        parent->setScale(c.parentScaleX, c.parentScaleY);
        parent->setPosition(80, 60);
        eng::Sprite* s = halvesSprite(0, 0);
        s->setRotation(c.childRotation);
        parent->addChild(s);
        scene->addChild(parent);
        driver().step();
        // Only whether triangles were used matters here, not how many draws it took.
        EXPECT_EQ(driver().renderer().geometryDrawCount() > 0, c.triangles);
    }
}

TEST_F(Render, SkewedSpritesAreDrawnToo) {
    eng::Scene* scene = runScene();
    scene->addChild(eng::LayerColor::create(kBlue));
    eng::Node* parent = eng::make<eng::Node>();
    parent->setScale(3, 1);
    parent->setPosition(80, 60);
    eng::Sprite* s = halvesSprite(0, 0);
    s->setRotation(45);
    parent->addChild(s);
    scene->addChild(parent);
    driver().step();
    // Without this the pixel checks below could pass on a frame that never used the triangle path.
    ASSERT_GT(driver().renderer().geometryDrawCount(), 0);
    // Sprite x axis -> (2.12, -0.71) world, y axis -> (2.12, 0.71): the halves lie
    // along a flat diagonal, red up-left of the centre and green down-right.
    EXPECT_TRUE(pixelIs(driver(), 69, 57, kRed, 8));
    EXPECT_TRUE(pixelIs(driver(), 91, 63, kGreen, 8));
    // Ten above the centre is -7.1 along the sprite's x axis and 7.1 along its y axis; the sprite
    // is only 5 high on each side, so the point falls outside.
    EXPECT_TRUE(pixelIs(driver(), 80, 50, kBlue, 8)) << "straight above the centre lies outside";
}

TEST_F(Render, TheFrameMatchesTheReferenceImage) {
    buildScene();
    driver().step();
    eng::RgbaImage const frame = driver().capture();
    std::string const reference = std::string(SLOTGAME_TEST_DATA) + "/render-reference.png";
    // Setting the variable to any value rewrites the reference. The run then ends as skipped,
    // since a frame compared with itself would prove nothing.
    if (std::getenv("SLOTGAME_UPDATE_REFERENCES")) {
        ASSERT_TRUE(eng::saveImagePng(frame, reference));
        GTEST_SKIP() << "reference written to " << reference;
    }
    std::optional<eng::RgbaImage> const expected = eng::loadImageFile(reference);
    ASSERT_TRUE(expected.has_value()) << "run with SLOTGAME_UPDATE_REFERENCES=1 to write " << reference;
    // Both sizes must agree before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(expected->width, frame.width);
    ASSERT_EQ(expected->height, frame.height);
    // Rotated edges may round differently from one SDL build to the next: allow a
    // small difference per channel, and a few pixels beyond it.
    size_t off = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        int worst = 0;
        // A pixel is judged by its worst colour channel; alpha is left out.
        for (size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(frame.pixels[i + k] - expected->pixels[i + k]));
        off += worst > 6;
    }
    // Dividing by 4 turns bytes into pixels, and by 200 allows half a percent: 96 of the 19200
    // pixels in a 160 x 120 frame.
    EXPECT_LE(off, frame.pixels.size() / 4 / 200) << off << " pixels differ from the reference";
}
