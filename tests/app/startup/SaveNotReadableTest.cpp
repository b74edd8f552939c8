// A save another program holds locked as the game starts: the game says so in
// a "Save not readable" dialog (Try again, Play on), saves nothing meanwhile,
// and once the lock is gone Try again reads the save and the game starts over
// from the player's real coins. The dialog's picture stays in the build folder
// (screenshots/store/save-not-readable.png).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/startup/AppDelegate.h"
#include "app/startup/StoreAlerts.h"
#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStorePaths.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "engine/base/StoreReports.h"
#include "engine/sdl/HeadlessDriver.h"
#include "platform/OverlayScreens.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/app/startup/DialogArtApp.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTitle[] = "Save not readable";
constexpr int kCoins = 69300;

// Another program's connection holding the save locked for itself.
class Holder {
public:
    explicit Holder(std::string const& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        for (const char* sql : {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE", "SELECT count(*) FROM settings"}) {
            EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
        }
    }
    ~Holder() { sqlite3_close(db_); }
    Holder(Holder const&) = delete;
    Holder& operator=(Holder const&) = delete;

private:
    sqlite3* db_ = nullptr;
};

class SaveNotReadableTest : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(SLOTGAME_ASSET_ROOT) / "main" / "gameui0.plist")) {
            GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
        }
        ASSERT_FALSE(folder.path().empty());
        eng::setLogSink([](std::string const&) {});
        eng::SqliteSettingsStore::setBusyWait(20);
        // The save where a player's is, so the dialog shows the path a player reads.
        const char* home = std::getenv("HOME");
        savedHome = home != nullptr ? home : "";
        setenv("HOME", folder.path().c_str(), 1);
        dataDir = folder.path() / ".local" / "share" / "slotgame";
        fs::create_directories(dataDir);
        path = (dataDir / "settings.sqlite").string();
        {
            auto save = eng::SqliteSettingsStore::open(path);
            ASSERT_NE(save, nullptr);
            save->setIntegerForKey("Player:c1", kCoins);
            save->setIntegerForKey("Player:c2", 0);
            save->flush();
        }
        eng::takeStoreReports();
        holder = std::make_unique<Holder>(path);
        AppDelegate::openSettings(dataDir.string());
        ASSERT_TRUE(launchOverDialogArt(driver, app));
    }
    void TearDown() override {
        holder.reset();
        endDialogArtApp(driver, app);
        CoinKeeper::setEnabled(false);
        eng::JavaBridge::unregisterAll();
        eng::takeStoreReports();
        eng::SqliteSettingsStore::setBusyWait(2000);
        eng::setDataDirOverride("");
        setenv("HOME", savedHome.c_str(), 1);
        eng::setLogSink({});
    }

    eng::SqliteSettingsStore* store() const {
        return dynamic_cast<eng::SqliteSettingsStore*>(&eng::settingsStore());
    }
    bool dialogShown() const { return app->overlay()->isAlertShown(); }
    // Frames until the store's dialog is up (the alerts look twice a second), at most 5 s.
    bool waitForTheDialog() {
        for (int frame = 0; frame < 300 && !dialogShown(); ++frame) {
            driver->step(1, 1.0f / 60.0f);
        }
        return dialogShown();
    }
    // The player's coins as the game changes them: read, add, saved.
    static void winCoins(int64_t amount) {
        UserMoney coins = PlayerManager::manager()->getCoinsAmount();
        coins.amount += amount;
        PlayerManager::manager()->setCoinsAmount(coins);
        UserVarsManager::manager()->saveLowLevelDataNow();
    }
    int coinsOnDisk() const {
        auto reader = eng::SqliteSettingsStore::openForReading(path);
        return reader ? reader->getIntegerForKey("Player:c1", -1) : -1;
    }

    TempDir folder{"slotgame-save-not-readable"};
    std::string savedHome;
    fs::path dataDir;
    std::string path;
    std::unique_ptr<Holder> holder;
    std::unique_ptr<eng::HeadlessDriver> driver;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(SaveNotReadableTest, TryAgainOnceTheLockIsGoneGoesOnFromTheRealCoins) {
    ASSERT_NE(store(), nullptr);
    EXPECT_FALSE(store()->isReadable());
    ASSERT_TRUE(waitForTheDialog());
    ASSERT_FALSE(StoreAlerts::shown().empty());
    StoreAlerts::Alert const asked = StoreAlerts::shown().back();
    EXPECT_EQ(asked.title, kTitle);
    EXPECT_NE(asked.message.find("another program is using it"), std::string::npos) << asked.message;
    EXPECT_NE(asked.message.find("~/.local/share/slotgame/settings.sqlite"), std::string::npos) << asked.message;
    driver->step(30);
    fs::path kept = fs::path(SLOTGAME_SCREENSHOT_DIR) / "store" / "save-not-readable.png";
    fs::create_directories(kept.parent_path());
    EXPECT_TRUE(driver->saveScreenshot(kept.string()));

    // What the game plays meanwhile (on coins it could not read) is kept in memory only.
    winCoins(100);

    driver->pressKey(eng::KeyCode::Enter); // try again: still locked, asked again
    EXPECT_TRUE(dialogShown());
    EXPECT_FALSE(store()->isReadable());

    holder.reset();
    EXPECT_EQ(coinsOnDisk(), kCoins);
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(store()->isReadable());
    EXPECT_FALSE(store()->mustReload()) << "the game read its values again at once";
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), kCoins);
    driver->step(60);
    EXPECT_EQ(StoreAlerts::shown().back().message, "Your save can be read again: the game goes on from it");
    EXPECT_EQ(coinsOnDisk(), kCoins);
    EXPECT_TRUE(AppDelegate::isSaveUpToDate());

    winCoins(500);
    EXPECT_EQ(coinsOnDisk(), kCoins + 500);
}

TEST_F(SaveNotReadableTest, PlayOnKeepsTheSaveAsItIs) {
    ASSERT_TRUE(waitForTheDialog());
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(AppDelegate::isSaveUpToDate());
    winCoins(100);
    driver->step(60);
    EXPECT_FALSE(dialogShown()) << "told once";
    holder.reset();
    EXPECT_EQ(coinsOnDisk(), kCoins);
}

} // namespace
