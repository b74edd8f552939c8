// On the game screen: spins counted in the statistics, the play reminder after
// its minutes of play, the session loss limit stopping auto-spin, and the top
// bar's MENU opening both pages. Played headless on a stepped clock.
#include <filesystem>

#include "core/ModelLevel.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/settings/SettingsScene.h"
#include "scenes/settings/TopBarMenu.h"
#include "scenes/statistics/PlayWatch.h"
#include "scenes/statistics/StatisticsScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/CoinKeeper.h"
#include "state/PlayCare.h"
#include "state/PlayStats.h"
#include "state/PlayerManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Session figures, reminder state and the ledger switch are process-wide, so SetUp and TearDown
// both reset them and no test sees another's spins or dialogs.
class PlayWatchTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        CoinKeeper::setEnabled(true); // the game keeps its ledger, so the figures count
        PlayStats::startSession();
        PlayWatch::reset();
        GameplayScene::setLeaveRunner([this] { ++leaves; });
    }
    void TearDown() override {
        // The ledger is switched off first, so nothing in the resets or the base teardown is
        // counted as play.
        CoinKeeper::setEnabled(false);
        PlayStats::startSession();
        PlayWatch::reset();
        GameplayTest::TearDown();
    }
    // Plays one whole spin that loses exactly its stake, which lets the tests compute the net as a
    // multiple of the bet. A failed ASSERT ends this helper, not the test that called it.
    void spinNoWin() {
        forceNextGrid(TestGrids::kNoWin);
        tapSpinButton();
        ASSERT_TRUE(runUntilCredited());
    }
    // Taps the top bar's MENU and answers the dialog it opens (null when none opens).
    GameDialogNode* openTopBarMenu() {
        if (scene->objTopBar()->menuButton() == nullptr) {
            return nullptr;
        }
        tapNode(scene->objTopBar()->menuButton());
        runFor(0.5f);
        GameDialogNode* menu = nullptr;
        // The dialog is a direct child of the scene. Going on to the last match picks the one
        // added latest, should another still be there.
        for (eng::Node* child : scene->children()) {
            if (auto* dialog = dynamic_cast<GameDialogNode*>(child)) {
                menu = dialog;
            }
        }
        return menu;
    }
    int leaves = 0;
};

TEST_F(PlayWatchTest, SpinsOnTheGameScreenCountAndItsTimeIsTimePlayed) {
    openGameplay();
    // Two losing spins at this bet must show as 2 * bet staked.
    int64_t const bet = totalBet();
    spinNoWin();
    spinNoWin();
    PlayStats::Figures const figures = PlayStats::session();
    EXPECT_EQ(figures.spins, 2);
    EXPECT_EQ(figures.staked, 2 * bet);
    EXPECT_EQ(PlayStats::lifetime().spins, 2);
    EXPECT_EQ(PlayStats::sessionBalances().back(), coins());
    EXPECT_GT(figures.seconds, 0);
    // Only the difference counts, as the spins above have already used up some seconds.
    int64_t const before = PlayStats::session().seconds;
    runFor(10.0f, 0.25f);
    // 40 frames of 0.25 seconds make ten seconds; the tolerance of 1 allows for the whole seconds
    // of the figure.
    EXPECT_NEAR(static_cast<double>(PlayStats::session().seconds - before), 10.0, 1.0);
}

TEST_F(PlayWatchTest, TheReminderComesAfterItsMinutesOfPlayKeepPlayingWaitsAnotherRoundStopLeaves) {
    PlayCare::setReminderMinutes(30);
    openGameplay();
    spinNoWin();
    // 1770 seconds on top of the opening and one spin stay under 1800 as long as those take less
    // than 30; the 40 seconds that follow cross the mark.
    runFor(30 * 60.0f - 30.0f, 0.5f);
    EXPECT_EQ(PlayWatch::shownDialog(), nullptr) << "not before 30 minutes";
    runFor(40.0f, 0.5f);
    GameDialogNode* reminder = PlayWatch::shownDialog();
    // These three asserts tell the causes apart: another popup in the way, too little time
    // counted, or no reminder although it was due.
    ASSERT_FALSE(scene->isModalPopupShown() && reminder == nullptr) << "another popup is up";
    ASSERT_GE(PlayStats::session().seconds, 30 * 60);
    ASSERT_NE(reminder, nullptr);
    EXPECT_NE(reminder->messageLabel()->getString().find("30:"), std::string::npos)
        << reminder->messageLabel()->getString();
    // One losing spin was played, so the net is the bet with a minus sign in front.
    EXPECT_NE(reminder->messageLabel()->getString().find("-" + UserMoney(totalBet()).toString(false)),
              std::string::npos)
        << "the session's net coins: " << reminder->messageLabel()->getString();
    tapNode(reminder->buttonItems()[0]); // Keep playing
    runFor(0.5f);
    EXPECT_EQ(PlayWatch::shownDialog(), nullptr);
    EXPECT_EQ(leaves, 0);
    // Counting starts again at the first reminder: 1740 seconds are too few for the next one, and
    // the 90 that follow bring it to 1830.
    runFor(29 * 60.0f, 0.5f);
    EXPECT_EQ(PlayWatch::shownDialog(), nullptr) << "the next one 30 minutes later";
    runFor(90.0f, 0.5f);
    reminder = PlayWatch::shownDialog();
    ASSERT_NE(reminder, nullptr);
    tapNode(reminder->buttonItems()[1]); // Stop
    runFor(0.5f);
    EXPECT_EQ(leaves, 1) << "Stop leaves the game screen";
}

TEST_F(PlayWatchTest, OffByDefaultNoReminderComes) {
    openGameplay();
    // A little over two hours in steps of one second, with no reminder set.
    runFor(121 * 60.0f, 1.0f);
    EXPECT_EQ(PlayWatch::shownDialog(), nullptr);
}

TEST_F(PlayWatchTest, TheLossLimitStopsAutoSpinAndSaysSoOnce) {
    PlayCare::setLossLimit(10000);
    openGameplay();
    int64_t const bet = totalBet();
    ASSERT_GT(bet, 0);
    forceNextGrid(TestGrids::kNoWin);
    // Holding the button turns auto-spin on, which the next line confirms; the forced grid is for
    // the first of its spins.
    holdSpinButton(0.6f);
    ASSERT_TRUE(PlayerManager::manager()->isAutoSpinEnabled());
    ASSERT_TRUE(runUntil(
        [&] {
            // A forced grid serves one generation only, so it is set anew while the reels turn and
            // the next automatic spin loses too. A win would push the loss away from the limit.
            if (machine->getState() == SlotMachineNode::Spinning) {
                forceNextGrid(TestGrids::kNoWin);
            }
            return PlayWatch::shownDialog() != nullptr;
        },
        600.0f));
    // sessionNet() is negative after losses, hence the minus: a net of -10200 is a loss of 10200.
    EXPECT_GE(-PlayStats::sessionNet(), 10000);
    EXPECT_FALSE(PlayerManager::manager()->isAutoSpinEnabled()) << "auto-spin stopped";
    // Lets a spin still under way finish before the counter is noted. The result is not checked,
    // because what matters is that the counter then stands still for ten seconds.
    runUntilCredited();
    int const spins = model->logic_spinsCount;
    runFor(10.0f);
    EXPECT_EQ(model->logic_spinsCount, spins) << "no spin after the limit";
    // With a bet of 300 the loss goes from 9900 to 10200, below the bound of 10600; the bound
    // leaves room for one spin already started.
    EXPECT_LT(-PlayStats::sessionNet(), 10000 + 2 * bet) << "stopped within a spin of the limit";
    tapNode(PlayWatch::shownDialog()->buttonItems()[0]);
    runFor(0.5f);
    // A spin by hand still works after the limit, and the larger loss must not bring the dialog
    // back.
    spinNoWin();
    runFor(2.0f);
    EXPECT_EQ(PlayWatch::shownDialog(), nullptr) << "told once for this limit";
}

TEST_F(PlayWatchTest, TheTopBarsMenuOpensStatisticsAndSettingsOverTheGame) {
    openGameplay();
    GameDialogNode* menu = openTopBarMenu();
    ASSERT_NE(menu, nullptr);
    // The menu's constants are positions in buttonItems(), so they must follow the order of the
    // buttons.
    tapNode(menu->buttonItems()[TopBarMenu::kStatistics]);
    runFor(0.3f);
    auto* stats = dynamic_cast<StatisticsScene*>(topLayer());
    ASSERT_NE(stats, nullptr);
    stats->handleBackKey();
    runFor(0.3f);
    // The same pointer as before: the game screen stayed underneath and was not built again.
    EXPECT_EQ(topLayer(), scene) << "back on the game screen";
    // The second time the menu is opened directly, without a tap on the bar.
    GameDialogNode* again = TopBarMenu::open(scene);
    runFor(0.5f);
    tapNode(again->buttonItems()[TopBarMenu::kSettings]);
    runFor(0.3f);
    auto* settings = dynamic_cast<SettingsScene*>(topLayer());
    ASSERT_NE(settings, nullptr);
    settings->close();
    runFor(0.3f);
    EXPECT_EQ(topLayer(), scene);
}

// A dialog row of two buttons keeps its size; a row that would stick out of the panel
// (the MENU's three) is drawn smaller and closer until it fits inside the rim.
TEST(GameDialogRowFitTest, ARowWiderThanThePanelShrinksToFitInsideIt) {
    struct Case {
        float buttonsWidth;
        size_t count;
        float panelWidth;
        bool shrinks;
    };
    for (Case const c : {Case{500, 2, 626, false}, Case{750, 3, 626, true}, Case{750, 3, 1000, false},
                         Case{250, 1, 626, false}, Case{0, 0, 626, false}}) {
        GameDialogNode::RowFit const fit = GameDialogNode::fitButtonRow(c.buttonsWidth, c.count, c.panelWidth);
        // Three buttons have two gaps, one or none has no gap. The test on count also keeps 0 - 1
        // from wrapping round in size_t.
        float const gaps = c.count > 1 ? static_cast<float>(c.count - 1) : 0.0f;
        float const rowWidth = c.buttonsWidth * fit.scale + gaps * fit.gap;
        SCOPED_TRACE(testing::Message() << c.count << " buttons " << c.buttonsWidth << " wide");
        // A rim of 30 on each side leaves 566 of a 626 panel for buttons and gaps together.
        EXPECT_LE(rowWidth, c.panelWidth - 2 * 30.0f);
        // One button of width 1 in a panel of 10000 has no need to shrink, so its scale is the
        // usual one and the test needs no fixed number.
        GameDialogNode::RowFit const usual = GameDialogNode::fitButtonRow(1, 1, 10000);
        EXPECT_EQ(fit.scale < usual.scale, c.shrinks);
        EXPECT_GT(fit.scale, 0.5f * usual.scale) << "still a readable button";
    }
    // A panel far too narrow for the row (a placeholder) never turns the buttons unreadable or inside out.
    GameDialogNode::RowFit const narrow = GameDialogNode::fitButtonRow(750, 3, 40);
    // With the rim used above, a panel of 40 leaves 40 - 60 = -20 for the row; the scale must
    // still stop at half the usual one.
    EXPECT_GE(narrow.scale, 0.5f * GameDialogNode::fitButtonRow(1, 1, 10000).scale);
}

class PlayWatchArtTest : public PlayWatchTest {
protected:
    bool usesBuiltArt() const override { return true; }
};

// The reminder over the game screen in the game's art (build/screenshots/care/play-reminder.png).
TEST_F(PlayWatchArtTest, TheReminderInTheGamesArt) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    PlayCare::setReminderMinutes(60);
    openGameplay();
    spinNoWin();
    // A full hour after the opening and a spin, so the 60 minutes are over by the end.
    runFor(60 * 60.0f, 1.0f);
    ASSERT_NE(PlayWatch::shownDialog(), nullptr);
    // Gives the dialog time to finish appearing before the picture is taken.
    runFor(0.6f);
    // The macro and the text are joined as adjacent literals, so SLOTGAME_SCREENSHOT_DIR has to be
    // a string literal.
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR "/care");
    EXPECT_TRUE(driver->saveScreenshot(SLOTGAME_SCREENSHOT_DIR "/care/play-reminder.png"));
}

// The MENU's three buttons inside its panel, in the game's art (build/screenshots/care/top-bar-menu.png).
TEST_F(PlayWatchArtTest, TheMenuDialogsButtonsStayInsideItsPanel) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    openGameplay();
    GameDialogNode* menu = openTopBarMenu();
    ASSERT_NE(menu, nullptr);
    // Panel and buttons are compared by their corners in world space, which takes in any scale set
    // on the row; contentSize() alone would leave it out.
    eng::Size const panelSize = menu->panel()->contentSize();
    eng::Vec2 const panelLow = menu->panel()->convertToWorldSpace({0, 0});
    eng::Vec2 const panelHigh = menu->panel()->convertToWorldSpace({panelSize.width, panelSize.height});
    ASSERT_EQ(menu->buttonItems().size(), 3u);
    // Starts at the panel's left edge, so the first button has nothing else to clear; the check
    // relies on buttonItems() running from left to right.
    float previousRight = panelLow.x;
    for (eng::MenuItemSprite* item : menu->buttonItems()) {
        eng::Size const size = item->contentSize();
        eng::Vec2 const low = item->convertToWorldSpace({0, 0});
        eng::Vec2 const high = item->convertToWorldSpace({size.width, size.height});
        EXPECT_GE(low.x, panelLow.x + 20) << "inside the panel's rim on the left";
        EXPECT_LE(high.x, panelHigh.x - 20) << "inside the panel's rim on the right";
        // Strictly greater, so buttons that only touch fail as well.
        EXPECT_GT(low.x, previousRight) << "apart from the button before";
        previousRight = high.x;
    }
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR "/care");
    EXPECT_TRUE(driver->saveScreenshot(SLOTGAME_SCREENSHOT_DIR "/care/top-bar-menu.png"));
}

} // namespace
