// Screenshots of the game screen in the game's own art, written to the build
// folder (screenshots/gameplay/): the machine at rest, mid-spin, a winning
// line with its frames, value box and connector, the free-spins announcement
// and the bar during free spins. Skipped when the asset build is missing.
#include <filesystem>
#include <string>

#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

class GameplayScreenshotsTest : public GameplayTest {
protected:
    bool usesBuiltArt() const override { return true; }

    void SetUp() override {
        GameplayTest::SetUp();
        if (!builtArtLoaded) {
            GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
        }
        std::filesystem::create_directories(kFolder);
    }
    void shoot(std::string const& name) {
        std::string const path = std::string(kFolder) + "/" + name + ".png";
        ASSERT_TRUE(driver->saveScreenshot(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
    }
    static constexpr char kFolder[] = SLOTGAME_SCREENSHOT_DIR "/gameplay";
};

TEST_F(GameplayScreenshotsTest, TheMachineAtRestAndMidSpin) {
    openGameplay();
    shoot("01-machine-at-rest");
    tapSpinButton();
    runFor(0.6f);
    ASSERT_EQ(machine->getState(), SlotMachineNode::Spinning);
    shoot("02-mid-spin");
}

TEST_F(GameplayScreenshotsTest, AWinningLineWithFrameValueBoxAndConnector) {
    openGameplay();
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    ASSERT_TRUE(runUntil([&] { return machine->getState() == SlotMachineNode::ShowWinRule; }, 30.0f));
    runFor(0.5f);
    shoot("03-winning-line");
}

TEST_F(GameplayScreenshotsTest, TheFreeSpinsAnnouncementAndTheBarDuringFreeSpins) {
    openGameplay();
    forceNextGrid(TestGrids::kThreeScatters);
    tapSpinButton();
    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeFreeSpins) != nullptr; }, 30.0f));
    runFor(2.0f);
    shoot("04-free-spins-announcement");
    notificationOfType(kRewardTypeFreeSpins)->clickOnClose();
    ASSERT_TRUE(runUntil([&] { return PlayerManager::manager()->getFreeSpinsCount() < 10; }, 30.0f));
    runFor(1.0f);
    shoot("05-bar-during-free-spins");
}

} // namespace
