// Test support for start-up tests that look at the game's own dialog: the
// delegate launched over an empty scene on a headless 1136 x 640 driver, with
// the built art and its dialog sheet loaded; and the page count of a SQLite
// file (a full disk is a file that may not grow beyond it).
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "app/graphics/SpriteBatchesManager.h"
#include "app/startup/AppDelegate.h"
#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/HeadlessDriver.h"
#include "state/UserVarsManager.h"
#include "tests/support/BuiltArt.h"

// False when the driver or the launch failed; `app` and `driver` are set either way.
inline bool launchOverDialogArt(std::unique_ptr<eng::HeadlessDriver>& driver, std::unique_ptr<AppDelegate>& app) {
    driver = std::make_unique<eng::HeadlessDriver>(1136, 640);
    if (!driver->ok()) {
        return false;
    }
    openBuiltArt(SLOTGAME_ASSET_ROOT);
    StartupOptions options;
    options.ads = platform::AdsMode::Off;
    AppDelegateHooks hooks;
    hooks.runFirstScene = [] {
        SpriteBatchesManager::manager()->loadSpriteBatch("gameui0"); // the dialog in the game's art
        eng::Director::instance().runWithScene(eng::Scene::create());
    };
    app = std::make_unique<AppDelegate>(options, hooks);
    if (!app->applicationDidFinishLaunching()) {
        return false;
    }
    driver->step();
    return true;
}

// Ends what launchOverDialogArt started, then the settings store and its cache.
inline void endDialogArtApp(std::unique_ptr<eng::HeadlessDriver>& driver, std::unique_ptr<AppDelegate>& app) {
    if (app) {
        app->applicationWillTerminate();
    }
    app.reset();
    driver.reset();
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
}

// The page count of the SQLite file at `path` now, 0 when it cannot be read.
inline int sqlitePageCount(std::string const& path) {
    sqlite3* db = nullptr;
    int pages = 0;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            pages = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return pages;
}
