// The main menu without a mouse: Tab goes round its buttons in reading order, the arrows go between PLAY and
// the row of pages, Enter opens the rules book, which keeps the focus until Escape gives it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/KeyboardFocus.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Menu.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "widgets/rulesbook/RulesbookBarNode.h"

namespace {

// Drives the main menu by key presses alone and reads the focused node back from the director's
// keyboard focus. Each test starts on an open menu with two registered pages, whose callbacks
// write their names into a list instead of opening a scene. Tab order, arrow moves and the hold of
// the rules book on the focus are then checked against the menu's own items. The pages have to be
// registered before the menu is created and cleared afterwards, because the registry is shared
// between tests.
class MainMenuFocusTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        MainMenuPages::clearForTests();
        MainMenuPages::add({"statistics", "STATISTICS", 10, [this](MainMenuScene&) { opened.push_back("statistics"); }, {}});
        MainMenuPages::add({"history", "HISTORY", 20, [this](MainMenuScene&) { opened.push_back("history"); }, {}});
        RewardsManager::manager()->dailyReward_fixUserGainRewardToday(); // no calendar over the menu
        runFirstScene(MainMenuScene::createScene());
        runFor(1.0f);
        menu = topLayerAs<MainMenuScene>();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use menu
        // without checking it again.
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        // The registered callbacks capture this fixture, so they must not outlive it in the static
        // registry.
        MainMenuPages::clearForTests();
        MenusTest::TearDown();
    }

    eng::KeyboardFocus& focus() { return eng::Director::instance().keyboardFocus(); }
    eng::Node* focused() { return focus().focusedIn(eng::Director::instance().runningScene()); }

    // Walks up the parents, starting with the node itself, so a node counts as inside itself and a
    // null node is inside nothing.
    bool isInside(eng::Node* node, eng::Node* ancestor) {
        for (eng::Node* n = node; n != nullptr; n = n->parent()) {
            if (n == ancestor) return true;
        }
        return false;
    }

    MainMenuScene* menu = nullptr;
    std::vector<std::string> opened;
};

TEST_F(MainMenuFocusTest, TabGoesRoundEveryButtonOnceInReadingOrder) {
    std::vector<eng::Node*> const targets = eng::KeyboardFocus::targetsIn(menu);
    ASSERT_GE(targets.size(), 4u);
    driver->pressKey(eng::KeyCode::Tab);
    // The first Tab lands on the first button and is recorded here, so the loop starts at 1 and
    // records one button for each remaining target.
    std::vector<eng::Node*> round{focused()};
    for (size_t i = 1; i < targets.size(); ++i) {
        driver->pressKey(eng::KeyCode::Tab);
        round.push_back(focused());
    }
    driver->pressKey(eng::KeyCode::Tab);
    EXPECT_EQ(focused(), round.front()) << "around after the last";
    // std::unique finds only neighbouring duplicates, so a sorted copy is needed; round itself
    // keeps the Tab order for the checks below.
    std::vector<eng::Node*> sorted = round;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "each button once";

    // A button that Tab never reached gets the index round.size(). The rising chain below ends
    // under that size, so it also proves that all four buttons were reached.
    auto indexOf = [&](eng::Node* node) { return std::find(round.begin(), round.end(), node) - round.begin(); };
    ASSERT_EQ(menu->objPageItems().size(), 2u);
    EXPECT_LT(indexOf(menu->objPlayItem()), indexOf(menu->objPaytableItem())) << "PLAY left of PAYTABLE";
    EXPECT_LT(indexOf(menu->objPaytableItem()), indexOf(menu->objPageItems()[0])) << "the pages' row below";
    EXPECT_LT(indexOf(menu->objPageItems()[0]), indexOf(menu->objPageItems()[1]));
    EXPECT_LT(indexOf(menu->objPageItems()[1]), long(round.size()));

    // The extra Tab above left the focus on the first button, so one step back has to wrap to the
    // last.
    driver->pressKey(eng::KeyCode::BackTab);
    EXPECT_EQ(focused(), round.back());
}

TEST_F(MainMenuFocusTest, ArrowsGoBetweenPlayAndThePagesAndEnterOpensOne) {
    driver->pressKey(eng::KeyCode::Tab);
    // The limit of twenty presses ends the search if PLAY is never reached, and the assertion
    // below then fails.
    for (int i = 0; i < 20 && focused() != menu->objPlayItem(); ++i) driver->pressKey(eng::KeyCode::Tab);
    ASSERT_EQ(focused(), menu->objPlayItem());
    driver->pressKey(eng::KeyCode::Right);
    EXPECT_EQ(focused(), menu->objPaytableItem());
    driver->pressKey(eng::KeyCode::Down);
    eng::Node* const below = focused();
    // Either page is accepted, as which one lies nearest below PAYTABLE depends on the layout; the
    // next Left settles it on the first.
    EXPECT_TRUE(below == menu->objPageItems()[0] || below == menu->objPageItems()[1]) << "down to the pages' row";
    driver->pressKey(eng::KeyCode::Left);
    EXPECT_EQ(focused(), menu->objPageItems()[0]);
    driver->pressKey(eng::KeyCode::Left);
    EXPECT_EQ(focused(), menu->objPageItems()[0]) << "nothing further left in the row: the focus stays";
    driver->pressKey(eng::KeyCode::Up);
    EXPECT_TRUE(focused() == menu->objPlayItem() || focused() == menu->objPaytableItem());
    // Up may have ended on PLAY or on PAYTABLE. Down and then Left lead to the first page from
    // either, so Space has a known target.
    driver->pressKey(eng::KeyCode::Down);
    driver->pressKey(eng::KeyCode::Left);
    ASSERT_EQ(focused(), menu->objPageItems()[0]);
    driver->pressKey(eng::KeyCode::Space);
    EXPECT_EQ(opened, (std::vector<std::string>{"statistics"}));
}

TEST_F(MainMenuFocusTest, TheRulesBookKeepsTheFocusUntilEscapeGivesItBack) {
    driver->pressKey(eng::KeyCode::Tab);
    for (int i = 0; i < 20 && focused() != menu->objPaytableItem(); ++i) driver->pressKey(eng::KeyCode::Tab);
    ASSERT_EQ(focused(), menu->objPaytableItem());
    driver->pressKey(eng::KeyCode::Enter);
    RulesbookBarNode* book = menu->objRulesbook();
    ASSERT_NE(book, nullptr);
    runFor(1.0f);
    // The focus is checked before each Tab, so the first pass proves that opening the book already
    // moved it inside.
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(focused(), nullptr);
        EXPECT_TRUE(isInside(focused(), book)) << "Tab " << i << " left the rules book";
        // The backdrop lies within the book and would pass the check above, yet it must not be a
        // stop for Tab.
        EXPECT_NE(focused(), book->backdropItem());
        driver->pressKey(eng::KeyCode::Tab);
    }
    driver->pressKey(eng::KeyCode::Back);
    runFor(1.0f);
    // Checked after a second of running, which gives the book time to close; its old pointer is
    // not used from here on.
    EXPECT_EQ(menu->objRulesbook(), nullptr);
    EXPECT_EQ(focused(), menu->objPaytableItem()) << "back on the button that opened it";
    EXPECT_TRUE(focus().isRingShown());
}

} // namespace
