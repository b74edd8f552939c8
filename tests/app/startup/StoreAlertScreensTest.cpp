// The store's problems as the player meets them: the real start-up (the save
// opened, the loader, the menu) on a damaged save, on a save another user owns
// (as after one "sudo slotgame"), in a read-only folder, with coins stored as
// binary data, and a disk that fills while playing. Each shows its dialog in
// the game's art; the pictures stay in the build folder
// (screenshots/store/). Each case runs in a child process (as "nobody" when the
// tests run as root, so that permissions bind).
#include <gtest/gtest.h>

#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "app/startup/AppDelegate.h"
#include "app/startup/StoreAlerts.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/HeadlessDriver.h"
#include "platform/OverlayScreens.h"
#include "scenes/SceneManager.h"
#include "state/UserVarsManager.h"
#include "tests/app/startup/DialogArtApp.h"
#include "tests/support/BuiltArt.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string contents(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeSave(fs::path const& path) {
    auto store = eng::SqliteSettingsStore::open(path.string());
    ASSERT_NE(store, nullptr);
    store->setIntegerForKey("Player:c1", 69300);
    store->setIntegerForKey("Player:c2", 0);
    store->setIntegerForKey("Player:lvl", 3);
    store->flush();
}

// The game from start-up to its first store dialog, `duringPlay` run a few
// seconds in; false when no dialog shows.
bool playUntilTheDialog(fs::path const& dataDir, fs::path const& shot, std::string const& title,
                        std::function<void()> const& duringPlay) {
    eng::setLogSink([](std::string const&) {});
    eng::HeadlessDriver driver(1136, 640);
    if (!driver.ok()) {
        return false;
    }
    openBuiltArt(SLOTGAME_ASSET_ROOT);
    AppDelegate::openSettings(dataDir.string());

    StartupOptions options;
    options.seed = 1;
    options.ads = platform::AdsMode::Off;
    AppDelegateHooks hooks;
    hooks.runFirstScene = [] { SceneManager::manager()->runSceneLoader(); };
    AppDelegate app(options, hooks);
    if (!app.applicationDidFinishLaunching()) {
        return false;
    }
    platform::OverlayScreens* overlay = app.overlay();
    if (duringPlay) {
        driver.step(180, 1.0f / 60.0f);
        EXPECT_FALSE(overlay->isAlertShown()) << "a good start shows nothing";
        duringPlay();
    }
    for (int frame = 0; frame < 900 && !overlay->isAlertShown(); ++frame) {
        driver.step(1, 1.0f / 60.0f);
    }
    bool shown = overlay->isAlertShown();
    driver.step(30, 1.0f / 60.0f);
    EXPECT_TRUE(shown) << "no dialog within 15 s";
    EXPECT_TRUE(driver.saveScreenshot(shot.string()));
    EXPECT_FALSE(StoreAlerts::shown().empty());
    if (!StoreAlerts::shown().empty()) {
        EXPECT_EQ(StoreAlerts::shown().front().title, title) << StoreAlerts::shown().front().message;
    }
    app.applicationWillTerminate();
    eng::setLogSink({});
    return shown;
}

struct Case {
    const char* name;
    bool plainUser; // permissions must bind
    std::function<void(fs::path const& save)> prepare; // run as root when the tests are
    const char* title;                                 // of the dialog the game shows
    bool leftAsItWas;                                  // the save's bytes after the run
    std::function<void()> duringPlay;                  // a fault that comes later
};

void PrintTo(Case const& c, std::ostream* out) { *out << c.name; }

class StoreAlertScreens : public testing::TestWithParam<Case> {};

TEST_P(StoreAlertScreens, TheGameShowsItsDialog) {
    Case const& c = GetParam();
    if (!fs::exists(fs::path(SLOTGAME_ASSET_ROOT) / "main" / "gameui0.plist")) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    TempDir folder("slotgame-store-alert");
    ASSERT_FALSE(folder.path().empty());
    chmod(folder.path().c_str(), 0755);
    // The save where a player's is, so the dialog shows the path a player reads.
    fs::path dataDir = folder.path() / ".local" / "share" / "slotgame";
    fs::create_directories(dataDir);
    for (fs::path p = dataDir; p != folder.path(); p = p.parent_path()) {
        chmod(p.c_str(), 0755);
    }
    fs::path shotDir = folder.path() / "shot";
    fs::create_directories(shotDir);
    bool dropping = c.plainUser && geteuid() == 0;
    if (dropping) {
        ASSERT_EQ(chown(dataDir.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(shotDir.c_str(), kNobody, kNobody), 0);
    }
    fs::path save = dataDir / "settings.sqlite";
    c.prepare(save);
    std::string before = contents(save);

    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (dropping && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(90);
        }
        auto const* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        int failuresBefore = result->total_part_count();
        setenv("HOME", folder.path().c_str(), 1);
        bool shown = playUntilTheDialog(dataDir, shotDir / "shot.png", c.title, c.duringPlay);
        std::fflush(nullptr);
        _exit(shown && result->total_part_count() == failuresBefore ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the game did not show its dialog (see above)";

    fs::path kept = fs::path(SLOTGAME_SCREENSHOT_DIR) / "store" / (std::string(c.name) + ".png");
    fs::create_directories(kept.parent_path());
    std::error_code ec;
    fs::copy_file(shotDir / "shot.png", kept, fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_GT(fs::file_size(kept, ec), 10000u);

    chmod(dataDir.c_str(), 0755);
    if (c.leftAsItWas) {
        EXPECT_TRUE(contents(save) == before) << "an access problem leaves the save as it was";
    } else if (std::string(c.title) == "Save damaged") {
        EXPECT_FALSE(fs::exists(save) && contents(save) == before) << "the damaged file was moved aside";
    }
}

const Case kCases[] = {
    {"damaged-save", false, [](fs::path const& save) { std::ofstream(save) << "not a database at all\n"; },
     "Save damaged", false, {}},
    {"save-of-another-user", true,
     [](fs::path const& save) {
         writeSave(save);
         if (geteuid() == 0) {
             EXPECT_EQ(chown(save.c_str(), 0, 0), 0); // as after one "sudo slotgame"
             chmod(save.c_str(), 0600);
         } else {
             chmod(save.c_str(), 0000);
         }
     },
     "Save not opened", true, {}},
    {"read-only-folder", true,
     [](fs::path const& save) {
         writeSave(save);
         if (geteuid() == 0) {
             EXPECT_EQ(chown(save.c_str(), kNobody, kNobody), 0);
         }
         chmod(save.parent_path().c_str(), 0555);
     },
     "Progress not saved", true, {}},
    {"coins-of-another-type", false,
     [](fs::path const& save) {
         writeSave(save);
         sqlite3* db = nullptr;
         sqlite3_open(save.c_str(), &db);
         sqlite3_exec(db, "UPDATE settings SET value = X'00010EEC' WHERE key = 'Player:c1'", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     "Saved values reset", false, {}},
    {"full-disk-while-playing", false, [](fs::path const& save) { writeSave(save); }, "Saving failed", false,
     [] {
         auto* store = dynamic_cast<eng::SqliteSettingsStore*>(&eng::settingsStore());
         ASSERT_NE(store, nullptr);
         store->setPageLimit(sqlitePageCount(store->path()));
         UserVarsManager::manager()->setString("notes", std::string(6000, 'n')); // more than the file may grow
     }},
};

INSTANTIATE_TEST_SUITE_P(Saves, StoreAlertScreens, testing::ValuesIn(kCases), [](auto const& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        ch = ch == '-' ? '_' : ch;
    }
    return name;
});

} // namespace
