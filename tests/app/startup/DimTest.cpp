// The work area and its scale for the screens the game meets.
#include <gtest/gtest.h>

#include <ostream>

#include "app/startup/Dim.h"
#include "engine/base/Director.h"
#include "engine/base/Node.h"
#include "engine/sdl/FileUtils.h"

namespace {

// One screen in pixels with the work area and scale expected for it.
struct ScreenCase {
    float width, height;
    float areaWidth, areaHeight;
    float scale;
};

// GoogleTest finds this function by its name and uses it to show a failing case as 1024x768
// instead of raw bytes.
void PrintTo(ScreenCase const& c, std::ostream* out) { *out << c.width << 'x' << c.height; }

class DimTest : public testing::TestWithParam<ScreenCase> {
protected:
    // Dim keeps its values in static state, so each case starts and ends with a reset.
    void SetUp() override { Dim::resetForTests(); }
    void TearDown() override {
        eng::Director::instance().reset();
        Dim::resetForTests();
    }
};

TEST_P(DimTest, WorkAreaKeepsTheScreensAspectAndFitsExactly) {
    ScreenCase const& c = GetParam();
    eng::Director::instance().setFrameSize({c.width, c.height});
    Dim::init();
    eng::Size area = Dim::getWorkareaSize();
    EXPECT_NEAR(area.width, c.areaWidth, 0.01f);
    EXPECT_NEAR(area.height, c.areaHeight, 0.01f);
    // The scale is the smaller of width / 960 and height / 640. For 1920 x 1080 these are 2 and
    // 1.6875, so the area is 1920 / 1.6875 = 1137.78 wide and 640 high.
    EXPECT_NEAR(Dim::getWorkareaScale(), c.scale, 0.0001f);
    EXPECT_GE(area.width, 960.0f);
    EXPECT_GE(area.height, 640.0f);
    EXPECT_EQ(Dim::getScreenSize(), eng::Size(c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, DimTest,
                         testing::Values(ScreenCase{1920, 1080, 1137.78f, 640, 1.6875f},
                                         ScreenCase{1024, 768, 960, 720, 1.06667f},
                                         ScreenCase{2048, 1536, 960, 720, 2.13333f},
                                         ScreenCase{960, 640, 960, 640, 1.0f},
                                         ScreenCase{800, 480, 1066.67f, 640, 0.75f}));

TEST(DimSearchPathsTest, GameFoldersComeAfterThoseAlreadySet) {
    auto& files = eng::FileUtils::instance();
    // Only the list of paths is compared, so the folder does not have to exist.
    files.setAssetRoot("/tmp/slotgame-dim-root");
    Dim::init();
    std::vector<std::string> expected{"/tmp/slotgame-dim-root", "/tmp/slotgame-dim-root/slotgame",
                                      "/tmp/slotgame-dim-root/main"};
    EXPECT_EQ(files.getSearchPaths(), expected);
    eng::Director::instance().reset();
    Dim::resetForTests();
}

TEST(DimBeforeInitTest, WorkAreaIsZero) {
    Dim::resetForTests();
    // Before init() the area and the scale are zero, so code that divides by the scale must run
    // after it.
    EXPECT_EQ(Dim::getWorkareaSize(), eng::Size(0, 0));
    EXPECT_EQ(Dim::getWorkareaScale(), 0.0f);
}

TEST(DimPointsTest, CentreAndAnchorPointsAreInTheNodesOwnSpace) {
    auto* node = eng::make<eng::Node>();
    node->setContentSize({200, 100});
    node->setPosition(500, 500);
    node->setScale(3.0f);
    // Position and scale play no part: half of 200 x 100 is (100, 50), and the anchor (0.25, 1)
    // gives (50, 100).
    EXPECT_EQ(Dim::getSpriteCenter(node), eng::Vec2(100, 50));
    EXPECT_EQ(Dim::getPointBySpriteAndAnchor(node, {0.25f, 1.0f}), eng::Vec2(50, 100));
    // No frame loop runs in this test, so the pool is drained by hand.
    eng::AutoreleasePool::drain();
}

} // namespace
