// Ending the game while its save refuses writes: the game saves first and,
// with changes still unsaved, asks before it ends ("Progress not saved": try
// again, quit anyway, Escape plays on). The save is a real file in a temporary
// folder; a full disk is a file that may not grow. The dialog's picture stays in
// the build folder (screenshots/store/quit-unsaved.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/bridges/NativeAlert.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/StoreAlerts.h"
#include "engine/base/Director.h"
#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "engine/base/StoreReports.h"
#include "engine/sdl/HeadlessDriver.h"
#include "platform/OverlayScreens.h"
#include "state/UserVarsManager.h"
#include "tests/app/startup/DialogArtApp.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTitle[] = "Progress not saved";

class QuitUnsavedTest : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(SLOTGAME_ASSET_ROOT) / "main" / "gameui0.plist")) {
            GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
        }
        ASSERT_FALSE(folder.path().empty());
        eng::setLogSink([](std::string const&) {});
        path = (folder.path() / "settings.sqlite").string();
        auto opened = eng::SqliteSettingsStore::open(path);
        ASSERT_NE(opened, nullptr);
        store = opened.get();
        store->setIntegerForKey("Player:c1", 1000);
        store->flush();
        eng::setSettingsStore(std::move(opened));
        UserVarsManager::manager()->resetForNewStore();
        eng::takeStoreReports(); // none of an earlier test
        ASSERT_TRUE(launchOverDialogArt(driver, app));
    }
    void TearDown() override {
        endDialogArtApp(driver, app);
        eng::JavaBridge::unregisterAll();
        eng::takeStoreReports();
        eng::setLogSink({});
    }

    // The disk fills: a long note does not fit in the file, and the coins won
    // after it wait with it.
    void fillTheDisk() {
        store->setPageLimit(sqlitePageCount(path));
        store->setStringForKey("notes", std::string(6000, 'n'));
        store->setIntegerForKey("Player:c1", 2500);
        ASSERT_GT(store->unsavedCount(), 0u);
    }

    // The coins the file holds, read by another connection.
    int coinsOnDisk() const {
        auto reader = eng::SqliteSettingsStore::openForReading(path);
        return reader ? reader->getIntegerForKey("Player:c1", -1) : -1;
    }

    bool dialogShown() const { return app->overlay()->isAlertShown(); }

    // The commits the game's ending makes (the window closing after this frame).
    int commitsWhileEnding() {
        int commits = 0;
        eng::setCommitListener([&commits] { ++commits; });
        app->applicationWillTerminate();
        eng::setCommitListener({});
        endDialogArtApp(driver, app);
        return commits;
    }

    TempDir folder{"slotgame-quit-unsaved"};
    std::string path;
    eng::SqliteSettingsStore* store = nullptr;
    std::unique_ptr<eng::HeadlessDriver> driver;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(QuitUnsavedTest, WithEverythingSavedTheGameEndsAtOnce) {
    store->setIntegerForKey("Player:c1", 1200);
    app->quit();
    EXPECT_TRUE(app->isEnding());
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(coinsOnDisk(), 1200);
}

TEST_F(QuitUnsavedTest, ARefusedSaveAsksAndEscapePlaysOn) {
    fillTheDisk();
    app->quit();
    EXPECT_FALSE(app->isEnding());
    ASSERT_TRUE(dialogShown());
    ASSERT_FALSE(StoreAlerts::shown().empty());
    StoreAlerts::Alert const asked = StoreAlerts::shown().back();
    EXPECT_EQ(asked.title, kTitle);
    EXPECT_NE(asked.message.find("Your latest coins are not saved: the disk is full."), std::string::npos)
        << asked.message;
    EXPECT_EQ(StoreAlerts::shown().size(), 1u) << "the save's own failure is told by this dialog, not another";

    // Closing the window again while asked shows no second dialog.
    app->quit();
    EXPECT_FALSE(app->isEnding());
    driver->step(30);
    fs::path kept = fs::path(SLOTGAME_SCREENSHOT_DIR) / "store" / "quit-unsaved.png";
    fs::create_directories(kept.parent_path());
    EXPECT_TRUE(driver->saveScreenshot(kept.string()));

    driver->pressKey(eng::KeyCode::Back);
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(app->isEnding());
    EXPECT_GT(store->unsavedCount(), 0u) << "playing on keeps the changes";
    driver->step(60);
    EXPECT_FALSE(app->isEnding());
    EXPECT_FALSE(dialogShown()) << "nothing shown later: the report was told by the quit's dialog";
}

TEST_F(QuitUnsavedTest, TryAgainAsksAgainWhileTheDiskIsFullAndEndsOnceItSaves) {
    fillTheDisk();
    app->quit();
    ASSERT_TRUE(dialogShown());
    driver->pressKey(eng::KeyCode::Enter); // try again: still full
    EXPECT_TRUE(dialogShown());
    EXPECT_FALSE(app->isEnding());
    EXPECT_EQ(coinsOnDisk(), 1000);

    store->setPageLimit(0); // space freed
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(app->isEnding());
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(coinsOnDisk(), 2500);
}

// The end the player asks for saves once: the ending after it commits again only what changed since.
// An ending nobody asked about first (a signal, the headless run's end) saves as it always did.
struct EndCase {
    const char* name;
    bool fullDiskFirst;   // the first ask is refused, then space is freed and Try again saves
    bool asked;           // the player asked to end (window close, the game's exit)
    int coinsAfterAsking; // handed to the store after the end was agreed (0: none)
    int coinsOnDisk;
    int commitsWhileEnding; // exactly; -1: one or more
};

void PrintTo(EndCase const& c, std::ostream* out) { *out << c.name; }

class QuitSavesOnceTest : public QuitUnsavedTest, public testing::WithParamInterface<EndCase> {};

TEST_P(QuitSavesOnceTest, TheEndingCommitsOnlyWhatChangedSince) {
    EndCase const& c = GetParam();
    store->setIntegerForKey("Player:c1", 1200);
    if (c.fullDiskFirst) {
        fillTheDisk();
        app->quit();
        ASSERT_TRUE(dialogShown());
        store->setPageLimit(0);
        driver->pressKey(eng::KeyCode::Enter);
    } else if (c.asked) {
        app->quit();
    }
    EXPECT_EQ(app->isEnding(), c.asked);
    if (c.coinsAfterAsking > 0) {
        UserVarsManager::manager()->setLowLevelInt(UserVarsKey("Player:c1"), c.coinsAfterAsking);
    }
    int const commits = commitsWhileEnding();
    if (c.commitsWhileEnding < 0) {
        EXPECT_GT(commits, 0);
    } else {
        EXPECT_EQ(commits, c.commitsWhileEnding);
    }
    EXPECT_EQ(coinsOnDisk(), c.coinsOnDisk);
}

INSTANTIATE_TEST_SUITE_P(Endings, QuitSavesOnceTest,
                         testing::Values(EndCase{"WindowClosed", false, true, 0, 1200, 0},
                                         EndCase{"TryAgainAfterAFullDisk", true, true, 0, 2500, 0},
                                         EndCase{"AChangeAfterTheAgreedEnd", false, true, 1300, 1300, 1},
                                         EndCase{"ASignalAsksNothing", false, false, 0, 1200, -1}),
                         [](testing::TestParamInfo<EndCase> const& info) { return std::string(info.param.name); });

TEST_F(QuitUnsavedTest, QuitAnywayEndsWithoutTheChanges) {
    fillTheDisk();
    app->quit();
    ASSERT_TRUE(dialogShown());
    driver->tap(app->overlay()->alertButtonCentre(0)); // left to right: "Quit anyway", "Try again"
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(app->isEnding());
    EXPECT_EQ(coinsOnDisk(), 1000);
}

} // namespace
