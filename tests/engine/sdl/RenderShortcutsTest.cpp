// The software renderer's shortcuts: the opacity mask, the cache of tinted and
// flipped copies, culling, and the same pixels with and without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/ClippingNode.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/TexelOpacity.h"
#include "engine/sdl/TextureCache.h"
#include "tests/engine/sdl/EngineFixture.h"

namespace {

// A 70 x 20 image, opaque but for one translucent texel at (66, 3) and a transparent column at x = 0.
eng::RgbaImage maskImage() {
    eng::RgbaImage img = solidImage(70, 20, {200, 100, 50, 255});
    auto alphaAt = [&](int x, int y) -> uint8_t& { return img.pixels[(size_t(y) * 70 + size_t(x)) * 4 + 3]; };
    alphaAt(66, 3) = 254;
    for (int y = 0; y < 20; ++y) alphaAt(0, y) = 0;
    return img;
}

struct MaskCase {
    int x, y, w, h;
    bool opaque;
};

TEST(TexelOpacity, AnswersForRectanglesAcrossWordEdges) {
    eng::TexelOpacity const mask(maskImage());
    MaskCase const cases[] = {
        {1, 0, 65, 20, true},    // up to x = 65, the texel just left of the translucent one
        {1, 0, 66, 20, false},   // reaches x = 66
        {66, 3, 1, 1, false},    // the translucent texel alone
        {66, 4, 4, 16, true},    // below it
        {60, 0, 10, 3, true},    // above it, across the 64-bit word edge
        {0, 5, 1, 1, false},     // the transparent column
        {1, 0, 69, 3, true},     // everything right of the column, above the texel
        {65, 0, 10, 10, false},  // runs past the right edge (clamped) and over the texel
        {10, 10, 0, 5, true},    // empty
    };
    for (MaskCase const& c : cases)
        EXPECT_EQ(mask.isOpaque(c.x, c.y, c.w, c.h), c.opaque) << c.x << "," << c.y << " " << c.w << "x" << c.h;
}

// An image opaque inside a translucent border `border` texels wide.
eng::RgbaImage framedImage(int w, int h, int border) {
    eng::RgbaImage img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool const edge = x < border || y < border || x >= w - border || y >= h - border;
            img.pixels.insert(img.pixels.end(), {uint8_t(x * 3), uint8_t(y * 5), 140, uint8_t(edge ? 90 + x % 7 : 255)});
        }
    return img;
}

TEST(TexelOpacity, FindsTheOpaqueCoreInsideABorder) {
    struct InsetCase {
        eng::RgbaImage image;
        int inset;
    };
    InsetCase const cases[] = {
        {framedImage(40, 30, 0), 0},
        {framedImage(40, 30, 1), 1},
        {framedImage(40, 30, 7), 7},
        {framedImage(40, 30, 15), -1}, // nothing opaque is left
        {maskImage(), 4},              // the texel at (66, 3) is four in from the right edge
    };
    for (InsetCase const& c : cases) {
        eng::TexelOpacity const mask(c.image);
        EXPECT_EQ(mask.opaqueInset(0, 0, c.image.width, c.image.height), c.inset) << c.image.width << " " << c.inset;
    }
}

// The shortcuts are the renderer's memory from one frame to the next: every
// stepped frame is drawn here, as in the window.
class Shortcuts : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (HasFatalFailure()) return;
        eng::Director::instance().setDrawOnDemand(false);
    }
    eng::SdlRenderer& renderer() { return driver_->renderer(); }
    eng::SdlTexture* texture(std::string const& key, eng::RgbaImage const& image) {
        return eng::TextureCache::instance().addImage(image, key);
    }
    eng::Scene* stage() {
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        return scene;
    }
    eng::Sprite* spriteAt(eng::Node* parent, eng::SdlTexture* tex, float x, float y) {
        eng::Sprite* s = eng::Sprite::createWithTexture(tex, eng::Rect(0, 0, float(tex->width()), float(tex->height())));
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    }
};

TEST_F(Shortcuts, ASteadyTintIsCopiedOnItsSecondFrameAndOnlyOnce) {
    eng::Scene* scene = stage();
    eng::Sprite* s = spriteAt(scene, texture("t", solidImage(16, 16, {255, 255, 255, 200})), 50, 50);
    s->setColor({255, 0, 0});
    driver_->step();
    EXPECT_EQ(renderer().derivedCopyCount(), 0u);
    driver_->step(3);
    EXPECT_EQ(renderer().derivedCopyCount(), 1u);
    s->setColor({0, 255, 0}); // another colour is another copy
    driver_->step(2);
    EXPECT_EQ(renderer().derivedCopyCount(), 2u);
    s->setFlippedX(true); // and so is a flip
    driver_->step(2);
    EXPECT_EQ(renderer().derivedCopyCount(), 3u);
}

TEST_F(Shortcuts, ATintThatChangesEveryFrameIsNeverCopied) {
    eng::Scene* scene = stage();
    eng::Sprite* s = spriteAt(scene, texture("t", solidImage(16, 16, {255, 255, 255, 255})), 50, 50);
    for (int i = 0; i < 20; ++i) {
        s->setColor({uint8_t(10 * i), 0, 0});
        driver_->step();
    }
    EXPECT_EQ(renderer().derivedCopyCount(), 0u);
    EXPECT_LE(renderer().derivedEntryCount(), 2u); // the one-off requests do not pile up
}

TEST_F(Shortcuts, CopiesGoWithTheirTexture) {
    eng::Scene* scene = stage();
    eng::Sprite* s = spriteAt(scene, texture("t", solidImage(16, 16, {255, 255, 255, 255})), 50, 50);
    s->setColor({0, 0, 255});
    driver_->step(2);
    ASSERT_EQ(renderer().derivedCopyCount(), 1u);
    s->removeFromParent();
    eng::TextureCache::instance().removeTextureForKey("t");
    driver_->step(); // the sprite is released with the frame's pool, and its texture with it
    EXPECT_EQ(renderer().derivedCopyCount(), 0u);
}

TEST_F(Shortcuts, TheCacheStaysWithinItsBound) {
    eng::Scene* scene = stage();
    eng::SdlTexture* tex = texture("t", solidImage(4, 4, {255, 255, 255, 255}));
    std::vector<eng::Sprite*> sprites;
    for (size_t i = 0; i < eng::SdlRenderer::kMaxDerivedCopies + 40; ++i) {
        eng::Sprite* s = spriteAt(scene, tex, 10, 10);
        s->setColor({uint8_t(i % 251), uint8_t(i / 251), 7});
        sprites.push_back(s);
    }
    driver_->step(3);
    EXPECT_EQ(renderer().derivedCopyCount(), eng::SdlRenderer::kMaxDerivedCopies);
}

TEST_F(Shortcuts, OnlyQuadsWhollyOutsideTheClipAreSkipped) {
    eng::Scene* scene = stage();
    eng::SdlTexture* tex = texture("t", solidImage(20, 20, {255, 255, 255, 255}));
    eng::Node* stencil = eng::make<eng::Node>();
    stencil->setContentSize({100, 100});
    stencil->setPosition(100, 100);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    scene->addChild(clip);
    spriteAt(clip, tex, 150, 150);                   // inside
    spriteAt(clip, tex, 95, 150);                    // over the left edge
    spriteAt(clip, tex, 150, 88)->setRotation(45);   // its turned corner reaches into the clip
    spriteAt(clip, tex, 60, 150);                    // outside on the left
    spriteAt(clip, tex, 150, 260);                   // outside above
    spriteAt(scene, tex, -30, 100);                  // off the frame
    driver_->step();
    EXPECT_EQ(renderer().culledDrawCount(), 3);
    // y down on screen: the one over the left edge shows its part inside.
    EXPECT_EQ(driver_->pixelAt(102, 240 - 150).r, 255);
    EXPECT_EQ(driver_->pixelAt(150, 240 - 150).g, 255);
}

// The largest difference of any channel between two frames of the same size.
int largestDifference(eng::RgbaImage const& a, eng::RgbaImage const& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

eng::RgbaImage gradient(int w, int h, bool translucent) {
    eng::RgbaImage img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels.insert(img.pixels.end(), {uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t(90 + x),
                                                 uint8_t(translucent ? 60 + (x * 3 + y) % 196 : 255)});
    return img;
}

TEST_F(Shortcuts, TheFrameLooksTheSameWithAndWithoutThem) {
    eng::Scene* scene = stage();
    eng::SdlTexture* opaque = texture("o", gradient(60, 40, false));
    eng::SdlTexture* soft = texture("s", gradient(50, 30, true));
    spriteAt(scene, opaque, 160, 120)->setScale(5.4f, 6.1f); // a background
    spriteAt(scene, opaque, 40, 40);
    spriteAt(scene, opaque, 110, 40)->setOpacity(128);
    spriteAt(scene, soft, 40, 100)->setColor({255, 80, 20});
    spriteAt(scene, soft, 110, 100)->setFlippedX(true);
    eng::Sprite* both = spriteAt(scene, soft, 180, 100);
    both->setFlippedY(true);
    both->setColor({40, 200, 255});
    both->setOpacity(170);
    spriteAt(scene, soft, 250, 100)->setScale(-1.5f, 1.5f);
    spriteAt(scene, soft, 60, 180)->setRotation(30);
    eng::Sprite* turnedTint = spriteAt(scene, soft, 150, 190);
    turnedTint->setRotation(90);
    turnedTint->setColor({120, 255, 120});
    spriteAt(scene, soft, 250, 190)->setScale(1.3f);
    eng::SdlTexture* framed = texture("f", framedImage(90, 60, 6));
    spriteAt(scene, framed, 30.4f, 150.6f);            // over the left edge of the frame, at a fraction of a pixel
    spriteAt(scene, framed, 200, 40)->setScale(1.37f); // scaled, from its copy
    driver_->step(3); // the tinted copies exist from the second frame
    eng::RgbaImage const fast = driver_->capture();
    renderer().setShortcutsEnabled(false);
    driver_->step();
    eng::RgbaImage const plain = driver_->capture();
    ASSERT_EQ(fast.pixels.size(), plain.pixels.size());
    EXPECT_LE(largestDifference(fast, plain), 4); // rounding of the blend arithmetic only
}

TEST_F(Shortcuts, AScaledWindowLooksTheSameWithAndWithoutThem) {
    eng::Scene* scene = stage();
    SDL_RenderSetScale(renderer().sdl(), 0.75f, 0.75f); // a window shown smaller than its frame
    eng::SdlTexture* framed = texture("f", framedImage(90, 60, 6));
    spriteAt(scene, framed, 100, 80)->setScale(1.37f);
    spriteAt(scene, framed, 250, 180)->setColor({200, 120, 255});
    spriteAt(scene, texture("s", gradient(50, 30, true)), 100, 190)->setScale(1.9f, 1.3f);
    driver_->step(3);
    eng::RgbaImage const fast = driver_->capture();
    renderer().setShortcutsEnabled(false);
    driver_->step();
    eng::RgbaImage const plain = driver_->capture();
    EXPECT_LE(largestDifference(fast, plain), 4);
}

} // namespace
