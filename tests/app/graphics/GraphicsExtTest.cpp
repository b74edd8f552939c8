// Safe sprites, frame animations, sheet loading and row layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/graphics/GraphicsExt.h"
#include "engine/base/Node.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "tests/app/graphics/GraphicsFixture.h"

namespace {

using GraphicsExtTest = GraphicsFixture;

// Drives sprite creation, frame animation, sheet loading, row layout and bar widening over the
// small sheet that the fixture loads. Sprites are judged by comparing their frame pointer with the
// one the shared frame cache returns for a name. A LogCapture made at the start of a test collects
// the log lines that follow, so warnings can be counted or shown to be absent. Animations advance
// only when a test steps the driver, after the sprite has been added to the scene. The bar tests
// load a second sheet with one trimmed frame.
eng::SpriteFrame* frameNamed(std::string const& name) {
    return eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
}

TEST_F(GraphicsExtTest, SheetFrameMakesASpriteWithoutAWarning) {
    LogCapture log;
    eng::Sprite* sprite = GraphicsExt::createSpriteSafely("f2.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->spriteFrame(), frameNamed("f2.png"));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GraphicsExtTest, MissingFrameIsNullWhenSilentAndElseAWarnedPlaceholder) {
    LogCapture log;
    // With the silent flag set the caller gets null and must check for it; without it the result
    // can be used directly.
    EXPECT_EQ(GraphicsExt::createSpriteSafely("nope.png", true), nullptr);
    EXPECT_TRUE(log.lines.empty());

    eng::Sprite* sprite = GraphicsExt::createSpriteSafely("nope.png", false);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize(), eng::Size(2, 2)); // pixel_b.png
    // One full report is a block of seven lines, with the heading at index 2 and the message at
    // index 4. Other tests count reports by this length.
    ASSERT_EQ(log.lines.size(), 7u);
    EXPECT_EQ(log.lines[2], "!!! WARNING @ [GraphicsExt::createSpriteSafely()] !!!");
    EXPECT_EQ(log.lines[4], "Cannot create sprite nope.png. FILE NOT FOUND! FIX THAT!!!");
}

// A missing sheet must not flood the log: each name once, then a count now and then.
TEST_F(GraphicsExtTest, AMissingFrameIsReportedOnceAndItsRepeatsCounted) {
    LogCapture log;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_NE(GraphicsExt::createSpriteSafely("gone1.png"), nullptr);
        // Even rounds ask for gone2.png, which makes 500 requests. Odd rounds ask for a frame that
        // exists and must not be counted.
        EXPECT_NE(GraphicsExt::createSpriteSafely(i % 2 == 0 ? "gone2.png" : "f1.png"), nullptr);
    }
    EXPECT_EQ(GraphicsExt::missingSpriteRequests("gone1.png"), 1000);
    EXPECT_EQ(GraphicsExt::missingSpriteRequests("gone2.png"), 500);
    EXPECT_EQ(GraphicsExt::missingSpriteRequests("f1.png"), 0);
    std::vector<std::string> expected;
    auto block = [&](std::string const& name) {
        std::vector<std::string> seven = {"---------------------------------------------------------", "!!!",
                                          "!!! WARNING @ [GraphicsExt::createSpriteSafely()] !!!", "!!!",
                                          "Cannot create sprite " + name + ". FILE NOT FOUND! FIX THAT!!!", "!!!",
                                          "---------------------------------------------------------"};
        expected.insert(expected.end(), seven.begin(), seven.end());
    };
    // Both names are first requested in round 0, so their full blocks stand next to each other.
    block("gone1.png");
    block("gone2.png");
    // Follow-up lines come at 10, 100 and 1000 requests. gone1.png reaches them in rounds 9, 99
    // and 999; gone2.png, asked every other round, reaches 10 in round 18 and 100 in round 198. It
    // ends at 500, so it has no third line.
    expected.push_back("GRAPHICS: sprite gone1.png is still missing (10 requests)");
    expected.push_back("GRAPHICS: sprite gone2.png is still missing (10 requests)");
    expected.push_back("GRAPHICS: sprite gone1.png is still missing (100 requests)");
    expected.push_back("GRAPHICS: sprite gone2.png is still missing (100 requests)");
    expected.push_back("GRAPHICS: sprite gone1.png is still missing (1000 requests)");
    EXPECT_EQ(log.lines, expected);
}

TEST_F(GraphicsExtTest, AlternativeIsUsedSilentlyWhenTheFirstChoiceIsMissing) {
    LogCapture log;
    EXPECT_EQ(GraphicsExt::createSpriteSafelyWithAlt("f1.png", "f3.png")->spriteFrame(), frameNamed("f1.png"));
    EXPECT_EQ(GraphicsExt::createSpriteSafelyWithAlt("nope.png", "f3.png")->spriteFrame(), frameNamed("f3.png"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_NE(GraphicsExt::createSpriteSafelyWithAlt("nope.png", "gone.png"), nullptr);
    // Seven lines are one block for the pair: the first name's failure stays silent even when the
    // alternative fails too.
    EXPECT_EQ(log.lines.size(), 7u);
}

TEST_F(GraphicsExtTest, ImageFileSpriteIsNullForAMissingFile) {
    LogCapture log;
    eng::Sprite* sprite = GraphicsExt::createSpriteFromImageFile("pixel_b.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize(), eng::Size(2, 2));
    // Unlike createSpriteSafely, a missing file gives no placeholder here, so callers must handle
    // null.
    EXPECT_EQ(GraphicsExt::createSpriteFromImageFile("missing.jpg"), nullptr);
}

TEST_F(GraphicsExtTest, AnimationOfNoFramesIsNoSprite) {
    EXPECT_EQ(GraphicsExt::createSpriteWithAnimation(std::vector<std::string>{}, 0.1f, false, 0.0f), nullptr);
    EXPECT_EQ(GraphicsExt::createSpriteWithAnimation("f%d.png", "", 0.1f, false, 0.0f), nullptr);
}

TEST_F(GraphicsExtTest, AnimationPlaysTheExistingFramesInOrderOnce) {
    LogCapture log;
    eng::Sprite* sprite = GraphicsExt::createSpriteWithAnimation("f%d.png", "1-3", 0.1f, false, 0.0f);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    std::vector<eng::SpriteFrame*> shown;
    // 24 steps of 0.0125 s make 0.3 s, the length of three frames at 0.1 s each. A frame is
    // recorded only when it differs from the last one, so the list shows the order and not the
    // eight or so steps each frame lasts.
    for (int i = 0; i < 24; ++i) {
        driver().step(1, 0.0125f);
        if (shown.empty() || shown.back() != sprite->spriteFrame()) {
            shown.push_back(sprite->spriteFrame());
        }
    }
    EXPECT_EQ(shown, (std::vector<eng::SpriteFrame*>{frameNamed("f1.png"), frameNamed("f2.png"), frameNamed("f3.png")}));
    // One more second takes the animation well past its end, so a running action here would mean
    // that it loops.
    driver().step(20, 0.05f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GraphicsExtTest, MissingFirstFrameGivesThePlaceholderAnimatedOverTheRest) {
    LogCapture log;
    eng::Sprite* sprite = GraphicsExt::createSpriteWithAnimation({"gone.png", "f2.png", "f3.png"}, 0.1f, false, 0.0f);
    ASSERT_NE(sprite, nullptr);
    // The missing name is reported once, when the sprite is made from the placeholder.
    EXPECT_EQ(log.lines.size(), 7u);
    scene->addChild(sprite);
    driver().step(1, 0.01f);
    // The first tick already shows f2.png, so the missing name takes up no time in the animation.
    EXPECT_EQ(sprite->spriteFrame(), frameNamed("f2.png"));
}

TEST_F(GraphicsExtTest, LoopingAnimationWaitsForItsStartDelayAndNeverEnds) {
    eng::Sprite* sprite = GraphicsExt::createSpriteWithAnimation("f%d.png", "1-2", 0.1f, true, 0.5f);
    scene->addChild(sprite);
    driver().step(20, 0.02f); // 0.4 s: still waiting
    // While the delay runs the sprite already shows its first frame, so it is not blank before the
    // loop starts.
    EXPECT_EQ(sprite->spriteFrame(), frameNamed("f1.png"));
    driver().step(8, 0.02f); // 0.56 s: first frame of the loop
    driver().step(5, 0.02f); // 0.66 s: second frame
    EXPECT_EQ(sprite->spriteFrame(), frameNamed("f2.png"));
    // Ten more seconds are about fifty rounds of the 0.2 s loop.
    driver().step(200, 0.05f);
    EXPECT_GT(sprite->numberOfRunningActions(), 0u);
}

TEST_F(GraphicsExtTest, MissingSheetIsReported) {
    LogCapture log;
    EXPECT_FALSE(SpriteBatchesManager::manager()->loadSpriteBatch("nosuchsheet"));
    EXPECT_FALSE(log.lines.empty());
}

// The node has no parent yet; alignNodesList both places it and adds it to the parent.
eng::Node* nodeOfSize(float width, float height) {
    eng::Node* node = eng::make<eng::Node>();
    node->setContentSize({width, height});
    return node;
}

TEST_F(GraphicsExtTest, RowIsCentredOnThePointAndEachNodeCentredOnTheLine) {
    eng::Node* parent = eng::make<eng::Node>();
    scene->addChild(parent);
    eng::Node* wide = nodeOfSize(100, 40);
    eng::Node* narrow = nodeOfSize(50, 20);
    GraphicsExt::alignNodesList({wide, narrow}, parent, {0, 0}, 7);
    // The row is 100 + 50 = 150 wide, so it starts at x = -75 and the second node at -75 + 100 =
    // 25. Each y is minus half the node's own height, -20 and -10, which centres nodes of
    // different heights on one line.
    EXPECT_EQ(wide->position(), eng::Vec2(-75, -20));
    EXPECT_EQ(narrow->position(), eng::Vec2(25, -10));
    EXPECT_EQ(wide->parent(), parent);
    EXPECT_EQ(narrow->localZOrder(), 7);

    eng::Node* single = nodeOfSize(60, 30);
    GraphicsExt::alignNodesList({single}, parent, {200, 100}, 0);
    // The point is the centre of the row: 200 - 60 / 2 = 170 and 100 - 30 / 2 = 85.
    EXPECT_EQ(single->position(), eng::Vec2(170, 85));
}

// A bar 300 points wide, trimmed to rows 4..15 of its 20, in a sheet of its own at x = 10.
class BarSpanTest : public GraphicsExtTest {
protected:
    void SetUp() override {
        GraphicsExtTest::SetUp();
        eng::SheetFrameInfo frame;
        frame.name = "bar.png";
        // The frame starts 10 points into the sheet, so a slice cut with frame-local instead of
        // sheet coordinates would show up in the checks on its rectangle.
        frame.frame = {10, 0, 300, 12};
        frame.offsetY = 0; // rows 4..15 of 20: the trimmed centre is the source's
        frame.sourceColorRect = {0, 4, 300, 12};
        frame.sourceWidth = 300;
        frame.sourceHeight = 20;
        writeSheet("bars", solidImage(320, 12, {40, 20, 90, 255}), {frame});
        ASSERT_TRUE(SpriteBatchesManager::manager()->loadSpriteBatch("bars"));
    }
};

TEST_F(BarSpanTest, TheEndSlicesRepeatOutToTheWidthOnBothSides) {
    float const slice = GraphicsExt::kBarEdgeSlice;
    struct Case {
        float width;
        int perSide;
    };
    // The widths sit on both sides of each step. At 300 the art is enough; 301 leaves half a point
    // bare on each side, which still costs a whole slice per side. One point beyond 300 + 2 *
    // slice needs a second pair. At 1000 there are (1000 - 300) / 2 = 350 points to fill on each
    // side, which takes three slices.
    for (Case c : {Case{200, 0}, Case{300, 0}, Case{301, 1}, Case{300 + 2 * slice, 1}, Case{301 + 2 * slice, 2},
                   Case{1000, 3}}) {
        SCOPED_TRACE(c.width);
        eng::Sprite* bar = GraphicsExt::createSpriteSafely("bar.png");
        // The return value counts the pieces of both sides together, and the pieces become
        // children of the bar.
        ASSERT_EQ(GraphicsExt::spanBarAcross(bar, c.width), 2 * c.perSide);
        ASSERT_EQ(bar->children().size(), size_t(2 * c.perSide));
        // The span starts as the art itself, 0 to 300 in the bar's own coordinates, so a bar
        // without pieces passes the same checks.
        float leftmost = 0, rightmost = 300;
        for (eng::Node* child : bar->children()) {
            auto* piece = dynamic_cast<eng::Sprite*>(child);
            ASSERT_NE(piece, nullptr);
            eng::SpriteFrame const* frame = piece->spriteFrame();
            EXPECT_EQ(frame->rect().size, eng::Size(slice, 12));
            // The frame rectangle keeps the 12 trimmed rows, while the content size has the full
            // source height of 20. With y at 10, half of that height, the visible rows of a piece
            // line up with those of the bar.
            EXPECT_EQ(piece->contentSize(), eng::Size(slice, 20));
            EXPECT_EQ(frame->trimmedOrigin(), bar->spriteFrame()->trimmedOrigin());
            EXPECT_EQ(piece->position().y, 10);
            bool const left = piece->position().x < 0;
            // Left of the art its right end continues; right of it, its left end.
            EXPECT_EQ(frame->rect().origin.x, left ? 10 + 300 - slice : 10);
            // A piece's position is its centre, so its outer edge lies half a slice further out.
            leftmost = std::min(leftmost, piece->position().x - slice / 2);
            rightmost = std::max(rightmost, piece->position().x + slice / 2);
        }
        // Whole slices, edge to edge, reaching at least the width centred on the art.
        EXPECT_EQ(leftmost, -slice * c.perSide);
        EXPECT_EQ(rightmost, 300 + slice * c.perSide);
        // The width is centred on x = 150, the middle of the art, so its left end is 150 - width /
        // 2. The 0.01 allows for float rounding.
        EXPECT_LE(leftmost, 150 - c.width / 2 + 0.01f);
    }
}

TEST_F(BarSpanTest, APlaceholderOrArtTooNarrowForTwoSlicesIsLeftAlone) {
    EXPECT_EQ(GraphicsExt::spanBarAcross(GraphicsExt::createSpriteSafely("missing-bar.png"), 2000), 0);
    // f1.png is only 10 points wide, so its two end slices would overlap.
    EXPECT_EQ(GraphicsExt::spanBarAcross(GraphicsExt::createSpriteSafely("f1.png"), 2000), 0);
    // Null is accepted and counts as a bar without pieces.
    EXPECT_EQ(GraphicsExt::spanBarAcross(nullptr, 2000), 0);
}

} // namespace
