// The scripted round of the menus in the game's own art, from the loader on,
// as `slotgame --headless --screenshot-dir` plays it; its pictures stay in the
// build folder (screenshots/menus/). Nothing on the way may be a placeholder.
#include "tools/screenshots/MenuScreenshots.h"

#include <filesystem>

#include "scenes/SceneManager.h"
#include "tests/scenes/menus/MenusInBuiltArt.h"
#include "tests/scenes/menus/MenusTestSupport.h"

namespace {

using MenuScreenshotsTest = MenusInBuiltArt<MenusTest>;

TEST_F(MenuScreenshotsTest, TheRoundFromTheLoaderSavesEveryScreenWithoutAPlaceholder) {
    std::string const folder = SLOTGAME_SCREENSHOT_DIR "/menus";
    std::filesystem::remove_all(folder);
    SceneManager::manager()->runSceneLoader();
    int const saved = MenuScreenshots::renderToDirectory(*driver, folder, {});

    // Without a platform the dialog is never answered: every screen up to the exit dialog.
    EXPECT_EQ(saved, 12);
    for (char const* name : {"menus-01-loader", "menus-02-daily-bonus", "menus-04-main-menu",
                             "menus-05-rulesbook-page1", "menus-07-rulesbook-page3", "menus-12-exit-dialog"}) {
        std::string const path = folder + "/" + name + ".png";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
    }
    EXPECT_TRUE(artMisses.empty()) << artMisses.front();
}

} // namespace
