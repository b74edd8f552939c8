// Game recall: the History page over the menu, in the game's own art, from a
// ledger in the (in-memory) save: ten rounds newest first, their grids and
// paying lines; an empty ledger; closing it; the paying count of a line.
#include "scenes/history/HistoryScene.h"

#include <filesystem>

#include "core/GameClock.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/CoinLedger.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusInBuiltArt.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Row 0 (bottom) first, as the ledger keeps grids.
constexpr char kSmallWin[] = "111234564578934";  // three 1s on the bottom row
constexpr char kWildWin[] = "7*7*72345645789";   // 7, wild, 7, wild, 7 on the bottom row
constexpr char kScatters[] = "S3S8S1469225713";  // three scatters: free spins
constexpr char kNoWin[] = "123451234512345";

CoinLedgerEntry round(int64_t number, char const* grid, int64_t stake, int64_t win, int64_t balance) {
    CoinLedgerEntry entry;
    entry.kind = CoinLedgerEntry::Kind::Round;
    entry.number = number;
    entry.time = 1798538400 + number * 7;
    entry.stake = stake;
    entry.win = win;
    entry.balance = balance;
    entry.freeSpin = stake == 0;
    entry.betPerLine = stake / 50;
    entry.lines = 50;
    entry.columns = 5;
    entry.rows = 3;
    entry.grid = grid;
    return entry;
}

class HistorySceneTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        MainMenuPages::clearForTests();
        GameClock::setFixed(kNow);
    }
    void TearDown() override {
        MainMenuPages::clearForTests();
        MenusTest::TearDown();
    }

    // Twelve rounds and the other entries between them, the oldest first.
    void fillLedger() {
        int64_t balance = 25000;
        for (int n = 1; n <= 12; ++n) {
            char const* grid = n % 4 == 0 ? kSmallWin : n % 4 == 1 ? kNoWin : n % 4 == 2 ? kWildWin : kScatters;
            int64_t const win = grid == kNoWin ? 0 : 750;
            balance += win - 2500;
            CoinLedgerEntry entry = round(0, grid, n == 11 ? 0 : 2500, win, balance);
            entry.time = kNow + n * 37;
            if (grid == kSmallWin || grid == kWildWin) {
                entry.payingLines.push_back({1, 750, {0, 0, 0, 0, 0}});
            }
            if (grid == kScatters) {
                entry.specials.push_back({"S", 3, 1, 15, 1});
            }
            CoinLedger::append(entry);
            CoinLedgerEntry bonus;
            bonus.kind = CoinLedgerEntry::Kind::TwoHourBonus;
            bonus.win = 6000;
            balance += 6000;
            bonus.balance = balance;
            CoinLedger::append(bonus);
        }
    }

    HistoryScene* openHistory() {
        SceneManager::manager()->runSceneHistory();
        driver->step();
        return topLayerAs<HistoryScene>();
    }
};

TEST_F(HistorySceneTest, ShowsTheTenNewestRoundsWithTheirGridsAndPayingLines) {
    fillLedger();
    HistoryScene* page = openHistory();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->shownRounds().size(), 10u) << "the other entries are not rounds";
    ASSERT_EQ(page->objCards().size(), 10u);
    EXPECT_EQ(page->objEmptyNote(), nullptr);
    for (size_t i = 0; i < page->shownRounds().size(); ++i) {
        CoinLedgerEntry const& shown = page->shownRounds()[i];
        SCOPED_TRACE(shown.number);
        EXPECT_EQ(shown.kind, CoinLedgerEntry::Kind::Round);
        EXPECT_EQ(shown.number, 24 - 2 * static_cast<int64_t>(i) - 1) << "newest first";
        EXPECT_EQ(page->objCells(i).size(), 15u);
        size_t const frames = shown.grid == kSmallWin ? 3 : shown.grid == kWildWin ? 5 : 0;
        EXPECT_EQ(page->objPayFrames(i).size(), frames);
    }
    // The cards stand in two rows of five, the newest at the top left.
    eng::Vec2 const first = page->objCards()[0]->position();
    EXPECT_LT(first.x, page->objCards()[1]->position().x);
    EXPECT_GT(first.y, page->objCards()[5]->position().y);
    EXPECT_EQ(first.x, page->objCards()[5]->position().x);
}

TEST_F(HistorySceneTest, AnEmptyLedgerSaysSo) {
    HistoryScene* page = openHistory();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->objCards().empty());
    EXPECT_NE(page->objEmptyNote(), nullptr);
}

TEST_F(HistorySceneTest, TheMenuEntryOpensItAndItsCloseButtonAndEscapeGoBackOnce) {
    RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
    HistoryScene::installMainMenuEntry();
    SceneManager::manager()->runSceneMainMenu();
    runFor(1.0f);
    auto* menu = topLayerAs<MainMenuScene>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->objPageItems().size(), 1u);
    menu->objPageItems()[0]->activate();
    driver->step();
    HistoryScene* page = topLayerAs<HistoryScene>();
    ASSERT_NE(page, nullptr);
    page->handleBackKey();
    page->close(); // a second close in the same frame does nothing more
    runFor(0.5f);
    EXPECT_EQ(topLayerAs<MainMenuScene>(), menu);
}

struct PayingCase {
    char const* grid;
    std::vector<int> rows;
    int paying;
};

TEST(HistoryScenePayingCount, CountsFromTheLeftWithWildsStandingIn) {
    PayingCase const cases[] = {
        {kSmallWin, {0, 0, 0, 0, 0}, 3},
        {kWildWin, {0, 0, 0, 0, 0}, 5},
        {"*11235555555555", {0, 0, 0, 0, 0}, 3}, // a wild first: the line's symbol comes after it
        {kNoWin, {0, 0, 0, 0, 0}, 1},
        {kSmallWin, {0, 1, 0, 1, 0}, 1},        // the line leaves the 1s at the second reel
    };
    for (PayingCase const& c : cases) {
        CoinLedgerEntry entry = round(1, c.grid, 2500, 0, 0);
        EXPECT_EQ(HistoryScene::payingCount(entry, {1, 0, c.rows}, "*"), c.paying) << c.grid;
    }
}

// The columns come from the entry when it keeps them (the rule that paid the line); an entry
// written before it kept them falls back to the run from the leftmost reel.
TEST(HistoryScenePayingColumns, TheEntrysColumnsComeFirst) {
    struct Case {
        char const* grid;
        int kept;
        int columns;
    };
    Case const cases[] = {
        {kSmallWin, 0, 0b00111},
        {kWildWin, 0, 0b11111},
        {kWildWin, 0b00111, 0b00111}, // the rule paid three: the machine marked three
        {kNoWin, 0b00011, 0b00011},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.grid);
        CoinLedgerEntry const entry = round(1, c.grid, 2500, 750, 0);
        EXPECT_EQ(HistoryScene::payingColumns(entry, {1, 750, {0, 0, 0, 0, 0}, c.kept}, "*"), c.columns);
    }
}

// The page in the asset build's art, saved for a look (screenshots/history/history.png).
class HistoryScreenshotTest : public MenusInBuiltArt<HistorySceneTest> {
protected:
    HistoryScreenshotTest() : MenusInBuiltArt({"gameui0", "gameplay"}) {}
};

TEST_F(HistoryScreenshotTest, TheTenCardsInTheGamesArtWithoutAPlaceholder) {
    fillLedger();
    HistoryScene* page = openHistory();
    ASSERT_NE(page, nullptr);
    runFor(0.5f);
    std::string const folder = SLOTGAME_SCREENSHOT_DIR "/history";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(driver->saveScreenshot(folder + "/history.png"));
    EXPECT_TRUE(artMisses.empty()) << artMisses.front();
}

} // namespace
