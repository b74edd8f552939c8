// Sparkle positions, bursts, win-line colours and rows of reward tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "app/graphics/HelperUI.h"
#include "core/GameplayUI.h"
#include "core/LinesManager.h"
#include "engine/base/Node.h"
#include "engine/sdl/Sprite.h"
#include "tests/app/graphics/GraphicsFixture.h"

namespace {

// A star and a coin frame next to the test sheet.
class HelperUITest : public GraphicsFixture {
public:
    // The star and coin names are aliases of sheet frames, so sparkles can be made without further
    // image files. The host's size puts its centre at (100, 50), which the burst test relies on.
    void SetUp() override {
        GraphicsFixture::SetUp();
        auto& cache = eng::SpriteFrameCache::instance();
        cache.addSpriteFrame(cache.getSpriteFrameByName("f1.png"), "basic/star.png");
        cache.addSpriteFrame(cache.getSpriteFrameByName("f2.png"), "basic/coin.png");
        host = eng::make<eng::Node>();
        host->setContentSize({200, 100});
        scene->addChild(host);
    }

    eng::Node* host = nullptr;
};

struct EdgeCase {
    int position;
    float x, y;
};

void PrintTo(EdgeCase const& c, std::ostream* out) { *out << c.position; }

class EdgePointTest : public testing::TestWithParam<EdgeCase> {};

// A 100 x 50 rectangle centred on (0, 0): left -50, top 25.
TEST_P(EdgePointTest, WalksClockwiseFromTheTopLeftCorner) {
    eng::Vec2 p = HelperUI::edgePoint({0, 0}, {100, 50}, GetParam().position);
    EXPECT_NEAR(p.x, GetParam().x, 1e-4f);
    EXPECT_NEAR(p.y, GetParam().y, 1e-4f);
}

// Each side covers 25 units whatever its length. Position 10 is 10 / 25 of the 100 wide top, so x
// = -50 + 40 = -10. Position 90 is 15 / 25 up the 50 high left side, so y = -25 + 30 = 5.
// Positions wrap at 100: 130 gives the point of 30, and 200 the starting corner.
INSTANTIATE_TEST_SUITE_P(Positions, EdgePointTest,
                         testing::Values(EdgeCase{0, -50, 25}, EdgeCase{10, -10, 25}, EdgeCase{24, 46, 25},
                                         EdgeCase{25, 50, 25}, EdgeCase{30, 50, 15}, EdgeCase{130, 50, 15},
                                         EdgeCase{50, 50, -25}, EdgeCase{60, 10, -25}, EdgeCase{75, -50, -25},
                                         EdgeCase{90, -50, 5}, EdgeCase{99, -50, 23}, EdgeCase{200, -50, 25}));

TEST_F(HelperUITest, EdgeSparklesSitOnTheFourSidesAtTheSamePlace) {
    HelperUI::drawMagicStateByEdge(kMagicType_Star, host, {0, 0}, {100, 50}, true, 130, 5, 2.0f);
    ASSERT_EQ(host->children().size(), 4u);
    // 30, 55, 80 and 105 per cent round: right, bottom, left and top sides.
    std::vector<eng::Vec2> expected{{50, 15}, {30, -25}, {-50, -15}, {-30, 25}};
    for (size_t i = 0; i < 4; ++i) {
        eng::Node* fly = host->children()[i];
        EXPECT_EQ(fly->position(), expected[i]) << i;
        EXPECT_EQ(fly->localZOrder(), 5);
        // The start scale varies between 0.2 and 0.5 of the given scale, here 2; the small margin
        // absorbs float rounding.
        EXPECT_GE(fly->scale(), 0.2f * 2.0f - 1e-5f);
        EXPECT_LE(fly->scale(), 0.5f * 2.0f + 1e-5f);
    }
}

TEST_F(HelperUITest, EdgeSparkleMovesAtMostTenUnitsShrinksAndRemovesItself) {
    HelperUI::drawMagicStateByEdge(kMagicType_Coin, host, {0, 0}, {100, 50}, false, 0, 0, 1.0f);
    // With the flag false one sparkle is made instead of one per side.
    ASSERT_EQ(host->children().size(), 1u);
    eng::Node* fly = host->children()[0];
    float startScale = fly->scale();
    driver().step(20, 0.01f);
    // Position 0 is the corner (-50, 25), so adding 50 to x and taking 25 from y gives the
    // distance moved.
    EXPECT_LE(std::fabs(fly->position().x + 50), 10.0f);
    EXPECT_LE(std::fabs(fly->position().y - 25), 10.0f);
    EXPECT_LT(fly->scale(), startScale);
    // With the 0.2 s above this makes 1.4 s in all, by when the sparkle has removed itself.
    driver().step(60, 0.02f);
    EXPECT_TRUE(host->children().empty());
}

TEST_F(HelperUITest, UnknownKindMakesNothing) {
    HelperUI::drawMagicStateByEdge(0, host, {0, 0}, {100, 50}, true, 0, 0, 1.0f);
    HelperUI::drawMagicState(3, host, 1.0f, 1.0f, 5);
    EXPECT_TRUE(host->children().empty());
    // A caller gets null for an unknown kind and must check before using the result.
    EXPECT_EQ(HelperUI::getFlyObjectInstance(7), nullptr);
}

TEST_F(HelperUITest, BurstCountFollowsTheIntensityWhenNoCountIsGiven) {
    HelperUI::drawMagicState(kMagicType_Star, host, 0.2f, 1.0f, 0);
    // A count of 0 means that the number is intensity times magicParticlesPerUnit, with the
    // fraction cut off.
    EXPECT_EQ(host->children().size(), static_cast<size_t>(0.2f * GameplayUI::I().magicParticlesPerUnit));
    host->removeAllChildren();
    // A count that is given wins, however high the intensity.
    HelperUI::drawMagicState(kMagicType_Coin, host, 5.0f, 1.0f, 3);
    EXPECT_EQ(host->children().size(), 3u);
}

TEST_F(HelperUITest, BurstStartsInvisibleOnItsInnerRingAndEndsRemoved) {
    HelperUI::drawMagicState(kMagicType_Star, host, 0, 2.0f, 12);
    // Centre (100, 50), rx 200, ry 100: start points lie on the ellipse 160 x 65.
    for (eng::Node* fly : host->children()) {
        // Dividing by the half-axes maps the ellipse onto the unit circle, so the squares must add
        // up to 1 at whatever angle a sparkle starts.
        float dx = (fly->position().x - 100) / 160;
        float dy = (fly->position().y - 50) / 65;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-3f);
        EXPECT_FLOAT_EQ(fly->scale(), 0.0001f);
    }
    driver().step(60, 0.02f);
    EXPECT_TRUE(host->children().empty());
}

TEST_F(HelperUITest, WinLineSpriteTakesTheLinesColour) {
    eng::Sprite* sprite = eng::Sprite::create();
    for (int line : {1, 2, 7}) {
        // The colour is applied to the sprite even though the first argument is null.
        HelperUI::runWinLinePathAnimation(nullptr, sprite, line);
        LineColor colour = LinesManager::getColorByLineNumber(line);
        EXPECT_EQ(sprite->color(), (eng::Color3B{colour.r, colour.g, colour.b})) << line;
    }
}

std::vector<eng::Node*> tiles(int count) {
    std::vector<eng::Node*> list;
    for (int i = 0; i < count; ++i) {
        eng::Node* tile = eng::make<eng::Node>();
        tile->setContentSize({100, 80});
        list.push_back(tile);
    }
    return list;
}

TEST_F(HelperUITest, FiveTilesThreePerRowMakeARowAboveAndARowBelow) {
    std::vector<eng::Node*> list = tiles(5);
    // The two rows are 160 high together and centred on y = 0, so their lower edges lie at 0 and
    // -80. Each row is centred by itself: three tiles start at -150, the remaining two at -100.
    HelperUI::alignShopButtons(list, host, {0, 0}, 3, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i]->position(), eng::Vec2(-150.0f + 100.0f * float(i), 0)) << i;
    }
    EXPECT_EQ(list[3]->position(), eng::Vec2(-100, -80));
    EXPECT_EQ(list[4]->position(), eng::Vec2(0, -80));
    EXPECT_EQ(host->children().size(), 5u);
}

TEST_F(HelperUITest, TilesThatFitMakeOneRowAndNoTilesNothing) {
    // A row limit equal to the number of tiles and one above it must give the same single row: 500
    // wide from x = -250, with y = -80 / 2 = -40.
    for (int perRow : {5, 8}) {
        std::vector<eng::Node*> list = tiles(5);
        HelperUI::alignShopButtons(list, host, {0, 0}, 3, perRow);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(list[i]->position(), eng::Vec2(-250.0f + 100.0f * float(i), -40)) << perRow;
        }
    }
    // The tiles of both rounds are still on the host and would hide whether the empty list added
    // something.
    host->removeAllChildren();
    HelperUI::alignShopButtons(std::vector<eng::Node*>{}, host, {0, 0}, 3, 3);
    EXPECT_TRUE(host->children().empty());
}

} // namespace
