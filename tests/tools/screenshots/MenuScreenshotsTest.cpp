// The scripted round of the menus in the game's own art, from the loader on,
// as `slotgame --headless --screenshot-dir` plays it; its pictures stay in the
// build folder (screenshots/menus/). Nothing on the way may be a placeholder.
#include "tools/screenshots/MenuScreenshots.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "scenes/SceneManager.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "tests/support/BuiltArt.h"

namespace {

class MenuScreenshotsTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        openBuiltArt(SLOTGAME_ASSET_ROOT);
    }
};

TEST_F(MenuScreenshotsTest, TheRoundFromTheLoaderSavesEveryScreenWithoutAPlaceholder) {
    if (!std::filesystem::exists(std::filesystem::path(SLOTGAME_ASSET_ROOT) / "main" / "gameui0.plist")) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    std::vector<std::string> misses;
    eng::setLogSink([&](std::string const& line) {
        if (line.find("placeholder") != std::string::npos || line.find("FILE NOT FOUND") != std::string::npos) {
            misses.push_back(line);
        }
    });
    std::string const folder = SLOTGAME_SCREENSHOT_DIR "/menus";
    std::filesystem::remove_all(folder);
    SceneManager::manager()->runSceneLoader();
    int const saved = MenuScreenshots::renderToDirectory(*driver, folder, {});
    eng::setLogSink([](std::string const&) {});

    // Without a platform the dialog is never answered: every screen up to the exit dialog.
    EXPECT_EQ(saved, 12);
    for (char const* name : {"menus-01-loader", "menus-02-daily-bonus", "menus-04-main-menu",
                             "menus-05-rulesbook-page1", "menus-07-rulesbook-page3", "menus-12-exit-dialog"}) {
        std::string const path = folder + "/" + name + ".png";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
    }
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
