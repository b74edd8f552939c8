// The scripted round of the game screen in the game's own art, as
// `slotgame --headless --screenshot-dir` plays it, leaving its pictures in the
// build folder (screenshots/gameplay/). Skipped when the asset build is missing.
#include <filesystem>
#include <string>

#include "tools/screenshots/GameplayScreenshots.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"

namespace {

class GameplayScreenshotsTest : public GameplayTest {
protected:
    bool usesBuiltArt() const override { return true; }
};

TEST_F(GameplayScreenshotsTest, TheScriptedRoundSavesEveryShot) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    std::string const folder = SLOTGAME_SCREENSHOT_DIR "/gameplay";
    std::filesystem::remove_all(folder);
    openGameplay(false);
    ASSERT_EQ(GameplayScreenshots::renderToDirectory(*driver, folder), 5);
    for (char const* name : {"gameplay-1-at-rest", "gameplay-2-mid-spin", "gameplay-3-winning-line",
                             "gameplay-4-free-spins-announcement", "gameplay-5-bar-during-free-spins"}) {
        std::string const path = folder + "/" + name + ".png";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
    }
}

TEST_F(GameplayScreenshotsTest, WithoutAGameScreenTheRoundFails) {
    driver->step();
    EXPECT_EQ(GameplayScreenshots::renderToDirectory(*driver, SLOTGAME_SCREENSHOT_DIR "/none"), -1);
}

} // namespace
