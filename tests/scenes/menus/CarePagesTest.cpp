// The settings and statistics pages over the menu, driven by taps and drags on
// a stepped clock; their pictures in the asset build's art.
#include <filesystem>

#include "app/sounds/SoundsManager.h"
#include "core/GameClock.h"
#include "engine/base/Log.h"
#include "engine/sdl/Label.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/settings/SettingsScene.h"
#include "scenes/settings/SettingsToggles.h"
#include "scenes/statistics/StatisticsScene.h"
#include "state/CoinLedger.h"
#include "state/PlayCare.h"
#include "state/PlayStats.h"
#include "state/PlayerManager.h"
#include "engine/base/SettingsStore.h"
#include "state/UserVarsManager.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusInBuiltArt.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "widgets/dialog/GameDialogNode.h"

namespace {

// Opens the two pages the way a player does, through their entries in the main menu, and checks
// both what they show and what they change in the shared sound, care and statistics state. That
// state and the lists of menu pages and lent toggles are global, so they are reset before and
// after each test. Toggles and ledger entries are put in place before a page is opened. The
// screenshot test at the end reuses the same helpers with the built art.
class CarePagesTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        MainMenuPages::clearForTests();
        SettingsToggles::clearForTests();
        // A new session keeps rounds of earlier tests out of the session column.
        PlayStats::startSession();
        GameClock::setFixed(kNow);
        SoundsManager::setEffectsVolumePercent(100);
        SoundsManager::setIsSoundsEnabled(true);
    }
    void TearDown() override {
        MainMenuPages::clearForTests();
        SettingsToggles::clearForTests();
        PlayStats::startSession();
        SoundsManager::setEffectsVolumePercent(100);
        SoundsManager::setIsSoundsEnabled(true);
        MenusTest::TearDown();
    }

    template <class Page>
    Page* openFromMenu(std::string const& id) {
        // With today's bonus marked as collected, no daily prize is due when the menu comes up.
        RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
        // Both entries are installed before the menu scene runs, so that the menu has an item for
        // each of them.
        SettingsScene::installMainMenuEntry();
        StatisticsScene::installMainMenuEntry();
        SceneManager::manager()->runSceneMainMenu();
        runFor(1.0f);
        auto* menu = topLayerAs<MainMenuScene>();
        if (menu == nullptr) {
            return nullptr;
        }
        std::vector<MainMenuPage> const shown = MainMenuPages::shown();
        // The menu's items stand in the same order as the shown pages, so the index of the
        // matching id is also the index of the item to tap.
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].id == id) {
                tapNode(menu->objPageItems()[i]);
            }
        }
        runFor(0.3f);
        // Null when another layer is on top, for example because no shown page has this id;
        // callers assert on it.
        return topLayerAs<Page>();
    }

    // A played session: rounds up and down, a free-spins series, a wheel.
    void playSession() {
        int64_t balance = 25000;
        for (int n = 1; n <= 60; ++n) {
            CoinLedgerEntry round;
            round.kind = CoinLedgerEntry::Kind::Round;
            round.stake = 500;
            // Multiples of 7 are tested first, so 21 and 42 win 2,500 and not 300. That gives 8
            // wins of 2,500 and 18 of 300 over the 60 rounds, before round 33 is changed.
            round.win = n % 7 == 0 ? 2500 : n % 3 == 0 ? 300 : 0;
            if (n == 33) {
                // Replaces the 300 that round 33 gets as a multiple of 3, which leaves 17 wins of
                // 300 and makes this the biggest win of the session.
                round.win = 12000;
                round.specials.push_back({"S", 3, 1, 10, 1});
            }
            balance += round.win - round.stake;
            round.balance = balance;
            round.columns = 5;
            round.rows = 3;
            // Each string has 15 characters, one for each cell of the 5 by 3 grid. Round 33 gets
            // its own, as the statistics page shows the grid of the biggest win.
            round.grid = n == 33 ? "AAAAA2S4S8S5792" : "147122583436956";
            CoinLedger::append(round);
            // The wheel is an entry of its own without a stake: it adds 5,000 to the coins won but
            // must count neither as a spin nor as a chart bar.
            if (n == 40) {
                CoinLedgerEntry wheel;
                wheel.kind = CoinLedgerEntry::Kind::BonusWheel;
                wheel.win = 5000;
                balance += 5000;
                wheel.balance = balance;
                CoinLedger::append(wheel);
            }
        }
        PlayStats::addPlayTime(754);
    }
};

TEST_F(CarePagesTest, SettingsTheSliderSetsTheEffectsVolumeAndEveryRowIsStored) {
    bool turbo = false;
    // Captured by reference, so the test can see in its own variable that the page's row has
    // switched it.
    SettingsToggles::add({"turbo", "TURBO SPIN", 10, [&] { return turbo; }, [&] { turbo = !turbo; }});
    auto* page = openFromMenu<SettingsScene>("settings");
    ASSERT_NE(page, nullptr);

    // A tap a quarter along the track, then a drag to its end and beyond.
    eng::LayerColor* track = page->objVolumeTrack();
    // Both ends are taken in world coordinates, as the driver's touches are, so the quarter point
    // holds wherever the page places the track.
    eng::Vec2 const start = track->convertToWorldSpace({0, 5});
    eng::Vec2 const end = track->convertToWorldSpace({track->contentSize().width, 5});
    eng::Vec2 const quarter = start + (end - start) * 0.25f;
    driver->touchDown(quarter);
    driver->touchUp(quarter);
    driver->step();
    EXPECT_EQ(SoundsManager::effectsVolumePercent(), 25);
    EXPECT_EQ(page->objVolumeLabel()->getString(), "25 %");
    // Cleared so that the click below is the only gain recorded.
    audio.gains.clear();
    SoundsManager::fxPlayButtonClick();
    ASSERT_EQ(audio.gains.size(), 1u);
    EXPECT_FLOAT_EQ(audio.gains[0], 0.25f) << "effects play at the volume";
    driver->touchDown(quarter);
    // The drag ends 200 units past the track, and the volume must stop at 100.
    driver->touchMove(end + eng::Vec2(200, 0));
    driver->touchUp(end + eng::Vec2(200, 0));
    driver->step();
    EXPECT_EQ(SoundsManager::effectsVolumePercent(), 100);
    // A touch 20 units left of the track still counts and gives 0, so the slider takes touches a
    // little outside its drawn length.
    driver->touchDown(start - eng::Vec2(20, 0));
    driver->touchUp(start - eng::Vec2(20, 0));
    driver->step();
    EXPECT_EQ(SoundsManager::effectsVolumePercent(), 0);
    UserVarsManager::manager()->saveLowLevelDataNow();
    // The fallback of -1 differs from the expected 0, so a key that was not written fails the
    // check.
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("optEffectsVolume", -1), 0);

    // The sound switch is the mute, as the top bar's.
    tapNode(page->objMuteItem());
    EXPECT_FALSE(SoundsManager::isSoundsEnabled());
    EXPECT_EQ(SettingsScene::buttonTitle(page->objMuteItem()), "MUTED");
    tapNode(page->objMuteItem());
    EXPECT_TRUE(SoundsManager::isSoundsEnabled());

    // Reminder and loss limit step through their choices.
    std::vector<std::string> reminders;
    // Four taps go once round the choices: from OFF through the three times and back to OFF.
    for (int i = 0; i < 4; ++i) {
        tapNode(page->objReminderItem());
        reminders.push_back(SettingsScene::buttonTitle(page->objReminderItem()));
    }
    EXPECT_EQ(reminders, (std::vector<std::string>{"30 MIN", "60 MIN", "120 MIN", "OFF"}));
    tapNode(page->objLossLimitItem());
    EXPECT_EQ(PlayCare::lossLimit(), 10000);
    EXPECT_EQ(SettingsScene::buttonTitle(page->objLossLimitItem()), "10'000");

    // A lent toggle shows and switches.
    ASSERT_EQ(page->objToggleItems().size(), 1u);
    EXPECT_EQ(SettingsScene::buttonTitle(page->objToggleItems()[0]), "OFF");
    tapNode(page->objToggleItems()[0]);
    EXPECT_TRUE(turbo);
    EXPECT_EQ(SettingsScene::buttonTitle(page->objToggleItems()[0]), "ON");

    // Escape goes back to the menu.
    page->handleBackKey();
    runFor(0.3f);
    EXPECT_NE(topLayerAs<MainMenuScene>(), nullptr);
}

// Lent rows come in their order (then by id) whatever order they were lent in; lending an id
// again replaces its row, and the page switches the replacement.
TEST_F(CarePagesTest, LentTogglesAreOrderedAndALentIdAgainReplacesItsRow) {
    bool second = false;
    SettingsToggles::add({"fullscreen", "FULL SCREEN", 20, [] { return false; }, [] {}});
    SettingsToggles::add({"turbo", "TURBO SPIN", 10, [] { return true; }, [] {}});
    SettingsToggles::add({"beta", "BETA ROW", 20, [] { return false; }, [] {}});
    // The first "turbo" would answer ON and this one answers OFF, so the title tells which of the
    // two the page asks.
    SettingsToggles::add({"turbo", "TURBO SPIN", 10, [&] { return second; }, [&] { second = !second; }});
    std::vector<std::string> ids;
    for (SettingsToggle const& toggle : SettingsToggles::all()) {
        ids.push_back(toggle.id);
    }
    // "beta" and "fullscreen" share the order 20, so the id decides and "beta" comes first
    // although it was lent last.
    EXPECT_EQ(ids, (std::vector<std::string>{"turbo", "beta", "fullscreen"}));
    auto* page = openFromMenu<SettingsScene>("settings");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->objToggleItems().size(), 3u);
    EXPECT_EQ(SettingsScene::buttonTitle(page->objToggleItems()[0]), "OFF") << "the replacement answers";
    tapNode(page->objToggleItems()[0]);
    EXPECT_TRUE(second);
}

TEST_F(CarePagesTest, ResetProgressAsksFirstKeepCancelsResetStartsAfresh) {
    // An easily recognised amount: it must survive "Keep" and be gone after the reset.
    PlayerManager::manager()->setCoinsAmount(UserMoney(777777));
    auto* page = openFromMenu<SettingsScene>("settings");
    ASSERT_NE(page, nullptr);
    tapNode(page->objResetItem());
    runFor(0.5f);
    ASSERT_NE(page->objResetDialog(), nullptr);
    // The key reaches the page, which must close its open dialog first and not itself.
    page->handleBackKey(); // Escape is "Keep"
    runFor(0.5f);
    EXPECT_EQ(page->objResetDialog(), nullptr);
    EXPECT_EQ(topLayerAs<SettingsScene>(), page) << "the dialog went, the page stays";
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), 777777);

    tapNode(page->objResetItem());
    runFor(0.5f);
    GameDialogNode* dialog = page->objResetDialog();
    ASSERT_NE(dialog, nullptr);
    // Button 1 carries out the reset. The page and the dialog are not used after this, since the
    // game leaves them.
    tapNode(dialog->buttonItems()[1]);
    runFor(0.2f);
    EXPECT_NE(PlayerManager::manager()->getCoinsAmount().getAmount(), 777777);
    EXPECT_EQ(topLayerAs<SettingsScene>(), nullptr) << "the game starts again from the loader";
}

TEST_F(CarePagesTest, StatisticsShowTheSessionAndAllTimeTheBiggestWinsGridAndABarPerRound) {
    playSession();
    auto* page = openFromMenu<StatisticsScene>("statistics");
    ASSERT_NE(page, nullptr);
    std::vector<std::vector<std::string>> const& rows = page->shownRows();
    ASSERT_GE(rows.size(), 7u);
    // The columns are the title, this session and all time. They agree because the ledger holds
    // nothing but this session; 61 entries give 60 spins, as the wheel is none.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"SPINS", "60", "60"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"COINS STAKED", "30'000", "30'000"}));
    EXPECT_EQ(rows[2][1], "42'100") << "8 wins of 2,500, 17 of 300, one of 12,000 and a wheel of 5,000";
    // 42,100 won for 30,000 staked is 1.4033, shown with one decimal.
    EXPECT_EQ(rows[3][1], "140.3 %");
    EXPECT_EQ(rows[4][1], "1");
    EXPECT_EQ(rows[5][1], "1");
    // The 754 seconds from playSession() are 12 minutes and 34 seconds.
    EXPECT_EQ(rows[6][1], "12:34");
    EXPECT_EQ(page->objGridCells().size(), 15u) << "the biggest win's grid";
    EXPECT_EQ(page->objChartBars().size(), 60u);
    page->close();
    runFor(0.3f);
    EXPECT_NE(topLayerAs<MainMenuScene>(), nullptr);
}

TEST_F(CarePagesTest, StatisticsOfANewGameSayThereIsNothingYet) {
    auto* page = openFromMenu<StatisticsScene>("statistics");
    ASSERT_NE(page, nullptr);
    // With nothing staked there is no divisor for the return, so a dash stands in its place.
    EXPECT_EQ(page->shownRows()[3][1], "-") << "no return before a stake";
    EXPECT_TRUE(page->objGridCells().empty());
    EXPECT_TRUE(page->objChartBars().empty());
    // 3,725 seconds are 3,600 + 2 * 60 + 5. The hour appears only once there is one, and the
    // minutes are padded only behind an hour.
    EXPECT_EQ(StatisticsScene::timeText(3725), "1:02:05");
    EXPECT_EQ(StatisticsScene::timeText(59), "0:59");
}

// Both pages in the asset build's art (screenshots/care/*.png).
class CarePagesScreenshotTest : public MenusInBuiltArt<CarePagesTest> {
protected:
    // The template wraps the CarePagesTest fixture, so openFromMenu() and playSession() work here
    // unchanged.
    CarePagesScreenshotTest() : MenusInBuiltArt({"gameui0", "gameplay"}) {}
};

TEST_F(CarePagesScreenshotTest, BothPagesInTheGamesArtWithoutAPlaceholder) {
    // The macro is a string literal, which the compiler joins with "/care".
    std::string const folder = SLOTGAME_SCREENSHOT_DIR "/care";
    std::filesystem::create_directories(folder);
    playSession();
    SettingsToggles::add({"turbo", "TURBO SPIN", 10, [] { return true; }, [] {}});
    SettingsToggles::add({"fullscreen", "FULL SCREEN", 20, [] { return false; }, [] {}});
    PlayCare::setReminderMinutes(60);
    SoundsManager::setEffectsVolumePercent(70);
    auto* settings = openFromMenu<SettingsScene>("settings");
    ASSERT_NE(settings, nullptr);
    runFor(0.5f);
    EXPECT_TRUE(driver->saveScreenshot(folder + "/settings.png"));
    tapNode(settings->objResetItem());
    runFor(0.6f);
    EXPECT_TRUE(driver->saveScreenshot(folder + "/settings-reset.png"));
    // The dialog is answered before the page closes, with the button that does not reset, so the
    // played session is still there for the statistics.
    settings->objResetDialog()->press(0);
    settings->close();
    runFor(0.5f);
    auto* stats = openFromMenu<StatisticsScene>("statistics");
    ASSERT_NE(stats, nullptr);
    runFor(0.5f);
    EXPECT_TRUE(driver->saveScreenshot(folder + "/statistics.png"));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(artMisses.empty()) << artMisses.front();
}

} // namespace
