// The mouse over the menus in the asset build's art: the main menu's buttons
// light up under the pointer with the hand cursor, a scene change takes the
// look away, the wheel turns the rules book's pages and moves the settings'
// volume. Pictures in build/screenshots/pointer/.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/GameClock.h"
#include "engine/base/Director.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Menu.h"
#include "scenes/SceneManager.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/settings/SettingsScene.h"
#include "scenes/settings/SettingsToggles.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusInBuiltArt.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "tests/support/FramePixels.h"
#include "widgets/rulesbook/RulesbookBarNode.h"

namespace {

class PointerMenusTest : public MenusInBuiltArt<MenusTest> {
protected:
    PointerMenusTest() : MenusInBuiltArt({"gameui0", "gameplay"}) {}
    void SetUp() override {
        MenusInBuiltArt::SetUp();
        MainMenuPages::clearForTests();
        SettingsToggles::clearForTests();
        SoundsManager::setEffectsVolumePercent(100);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        MainMenuPages::clearForTests();
        SettingsToggles::clearForTests();
        SoundsManager::setEffectsVolumePercent(100);
        MenusInBuiltArt::TearDown();
    }
    MainMenuScene* openMenu() {
        RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
        SettingsScene::installMainMenuEntry();
        runFirstScene(MainMenuScene::createScene());
        runFor(1.0f);
        return topLayerAs<MainMenuScene>();
    }
    // The menus' scene sits at the world's origin, unscaled: world points are work-area points.
    static eng::Vec2 pointOf(eng::Node* node) { return node->convertToWorldSpace(Dim::getSpriteCenter(node)); }
    static eng::Node* hovered() { return eng::Director::instance().eventDispatcher().hoveredNode(); }
    static bool lit(eng::Node* node) { return node->lookScale() > 1.0f; }

    std::string const folder = SLOTGAME_SCREENSHOT_DIR "/pointer";
};

TEST_F(PointerMenusTest, TheMainMenusButtonsLightUpUnderThePointer) {
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    runFor(0.5f);
    settleDrawnFrames(*driver);
    std::vector<uint8_t> const plain = pixelsAround(*driver, menu->objPlayItem());
    struct Case {
        char const* name;
        eng::MenuItemSprite* item; // null: a point with nothing to click
        eng::Vec2 at;
    };
    Case const cases[] = {
        {"play", menu->objPlayItem(), {}},
        {"paytable", menu->objPaytableItem(), {}},
        {"a page button", menu->objPageItems().at(0), {}},
        {"the menu's empty left", nullptr, {150, 300}},
    };
    for (Case const& c : cases) {
        driver->moveMouse(c.item != nullptr ? pointOf(c.item) : c.at);
        driver->step();
        EXPECT_EQ(hovered(), c.item) << c.name;
        EXPECT_EQ(driver->cursor(), c.item != nullptr ? eng::Cursor::Hand : eng::Cursor::Arrow) << c.name;
        for (eng::MenuItemSprite* other : {menu->objPlayItem(), menu->objPaytableItem()}) {
            EXPECT_EQ(lit(other), other == c.item) << c.name;
        }
    }
    settleDrawnFrames(*driver);
    EXPECT_EQ(pixelsAround(*driver, menu->objPlayItem()), plain) << "not under the pointer: as without the mouse";
    driver->moveMouse(pointOf(menu->objPlayItem()));
    driver->step();
    EXPECT_NE(pixelsAround(*driver, menu->objPlayItem()), plain) << "the look shows";
    EXPECT_TRUE(driver->saveScreenshot(folder + "/main-menu-play.png"));
    EXPECT_TRUE(artMisses.empty()) << artMisses.front();
}

TEST_F(PointerMenusTest, AButtonLitWhenTheSceneChangesIsNotLitAnyMore) {
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    eng::RefPtr<eng::MenuItemSprite> const play(menu->objPlayItem());
    driver->moveMouse(pointOf(play.get()));
    ASSERT_TRUE(lit(play.get()));
    driver->tap(pointOf(play.get())); // the pointer stays where it was
    runFor(1.0f);
    ASSERT_NE(topLayerAs<GameplayScene>(), nullptr);
    EXPECT_FALSE(lit(play.get())) << "the old scene's button keeps no hover look";
    EXPECT_NE(hovered(), play.get());
}

TEST_F(PointerMenusTest, TheWheelTurnsTheRulesBooksPages) {
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Few frames with the book open: on the software renderer its backdrop (a box drawn 10000 pixels
    // wide, mostly off the frame) costs a large temporary surface every frame.
    tapNode(menu->objPaytableItem());
    RulesbookBarNode* book = menu->objRulesbook();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->pagesCount(), 3);
    struct Case {
        eng::Vec2 at;
        int steps;
        int page;
    };
    Case const cases[] = {
        {{568, 320}, -1, 2}, // down: the next page
        {{100, 600}, -1, 3}, // anywhere over the book's backdrop
        {{568, 320}, -1, 3}, // the last page stays
        {{568, 320}, 2, 1},  // up two
        {{568, 320}, 1, 1},
    };
    for (Case const& c : cases) {
        driver->wheel(c.at, c.steps);
        EXPECT_EQ(book->currentPage(), c.page) << c.at.x << " " << c.steps;
    }
    // Page 1: the unusable "previous" is no button for the pointer; "next" is.
    driver->moveMouse(pointOf(book->prevItem()));
    EXPECT_EQ(driver->cursor(), eng::Cursor::Arrow);
    EXPECT_FALSE(lit(book->prevItem()));
    driver->moveMouse(pointOf(book->nextItem()));
    EXPECT_EQ(driver->cursor(), eng::Cursor::Hand);
    EXPECT_TRUE(lit(book->nextItem()));
    driver->moveMouse(pointOf(menu->objPlayItem()));
    EXPECT_FALSE(lit(menu->objPlayItem())) << "under the book's backdrop";
    EXPECT_EQ(driver->cursor(), eng::Cursor::Arrow);
    driver->moveMouse(pointOf(book->nextItem()));
    driver->step();
    EXPECT_TRUE(driver->saveScreenshot(folder + "/rulesbook-next.png"));
    // Turning the page under a still pointer lights the new page's button that is there.
    driver->wheel(pointOf(book->nextItem()), -1);
    driver->step();
    ASSERT_EQ(book->currentPage(), 2);
    EXPECT_TRUE(lit(book->nextItem()));
}

TEST_F(PointerMenusTest, TheWheelOverTheVolumeSliderMovesIt) {
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<MainMenuPage> const shown = MainMenuPages::shown();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].id == "settings") {
            tapNode(menu->objPageItems().at(i));
        }
    }
    runFor(0.5f);
    auto* settings = topLayerAs<SettingsScene>();
    ASSERT_NE(settings, nullptr);
    eng::Vec2 const track = pointOf(settings->objVolumeTrack());
    struct Case {
        eng::Vec2 at;
        int steps;
        int volume;
    };
    Case const cases[] = {
        {track, -2, 100 - 2 * SettingsScene::kVolumeStep},
        {track, 5, 100}, // no louder than full
        {{568, 40}, -3, 100}, // not over the slider: nothing
        {track, -30, 0},
        {track, 1, SettingsScene::kVolumeStep},
    };
    for (Case const& c : cases) {
        driver->wheel(c.at, c.steps);
        EXPECT_EQ(SoundsManager::effectsVolumePercent(), c.volume) << c.steps;
    }
    driver->moveMouse(track);
    EXPECT_EQ(driver->cursor(), eng::Cursor::Hand) << "the slider can be clicked";
    EXPECT_EQ(hovered(), nullptr) << "it has no hover look of its own";
    driver->moveMouse(pointOf(settings->objMuteItem()));
    EXPECT_TRUE(lit(settings->objMuteItem()));
    driver->step();
    EXPECT_TRUE(driver->saveScreenshot(folder + "/settings-mute.png"));
}

} // namespace
