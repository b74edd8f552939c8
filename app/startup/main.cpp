// The slotgame program: reads the command line, picks its mode from the table
// below and runs it. Every mode but the window is headless.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/startup/AppDelegate.h"
#include "app/startup/HistoryCommand.h"
#include "app/startup/SaveInUse.h"
#include "app/startup/StartupOptions.h"
#include "engine/base/Log.h"
#include "engine/base/SaveLock.h"
#include "engine/base/SettingsStorePaths.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "tools/screenshots/MenuScreenshots.h"
#include "tools/monkey/GameMonkey.h"
#include "tools/tour/Autoplay.h"
#include "tools/tour/GameTour.h"
#include "tools/tour/TourSave.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

using ScreenshotRound = std::function<int(eng::HeadlessDriver&, std::string const&, platform::OverlayScreens*)>;

// Leaving from the menu: the application's normal end saves the jackpot and the store first.
void endTheGame() {
    if (eng::Application* app = eng::Application::instance()) {
        app->quit();
    } else {
        std::exit(0);
    }
}

// Opens the save and runs the game from the loader; headless with a
// screenshot folder, `round` plays it and saves the pictures. A second game
// on a save that one is playing only says so.
int playTheGame(StartupOptions const& options, ScreenshotRound round) {
    // One game per save: the lock is held until the process ends, however it ends.
    eng::setDataDirOverride(options.dataDir);
    eng::SaveLock saveLock = eng::SaveLock::acquire(eng::dataDirectory());
    if (saveLock.state() == eng::SaveLock::State::InUse) {
        return SaveInUse::run(options, eng::dataDirectory());
    }
    if (saveLock.state() == eng::SaveLock::State::Failed) {
        eng::log("STORE: cannot lock the save in %s (%s): a second game on it would not be stopped",
                 eng::dataDirectory().c_str(), saveLock.reason().c_str());
    }
    AppDelegate::openSettings(options.dataDir);
    AppDelegateHooks hooks;
    hooks.runFirstScene = [] {
        MainMenuScene::setProcessExitRunner(endTheGame);
        SceneManager::manager()->runSceneLoader();
    };
    hooks.saveJackpot = [] { TopBarNode::saveJackpotGlobalValue(); };
    if (round) {
        hooks.renderScreenshots = [round](eng::HeadlessDriver& driver, std::string const& folder) {
            auto* app = static_cast<AppDelegate*>(eng::Application::instance());
            return round(driver, folder, app != nullptr ? app->overlay() : nullptr);
        };
    }
    AppDelegate app(options, hooks);
    return runGame(app, options);
}

// The window, or headless without pictures.
int runWindow(StartupOptions const& options) { return playTheGame(options, nullptr); }

// --headless --screenshot-dir DIR: a scripted round of the menus and the game.
int runScreenshots(StartupOptions const& options) {
    return playTheGame(options, [](eng::HeadlessDriver& driver, std::string const& folder,
                                   platform::OverlayScreens* overlay) {
        return MenuScreenshots::renderToDirectory(driver, folder, MenuScreenshots::platformButtonsOf(overlay));
    });
}

// The start shared by --tour and --monkey: the fresh save they asked for, and the tour's clock.
// False (with the reason printed) when the save cannot be made.
bool prepareTourStart(StartupOptions const& options) {
    std::string why;
    if (options.freshDataDir && !tour::prepareFreshSave(options.dataDir, why)) {
        std::fprintf(stderr, "slotgame: %s\n", why.c_str());
        return false;
    }
    tour::prepareClock();
    return true;
}

// --tour DIR: a new game on the tour's own clock, the same on every run.
int runTour(StartupOptions const& options) {
    if (!prepareTourStart(options)) {
        return 1;
    }
    return playTheGame(options, tour::runGameTour);
}

// --monkey DIR: random input over the whole game on the tour's clock; exits 1 when a check failed.
int runMonkey(StartupOptions const& options) {
    if (!prepareTourStart(options)) {
        return 1;
    }
    monkey::MonkeyOptions monkeyOptions;
    monkeyOptions.seed = static_cast<uint64_t>(options.seed.value_or(1));
    monkeyOptions.events = options.monkeyEvents;
    int checks = 0;
    int const status = playTheGame(options, [&](eng::HeadlessDriver& driver, std::string const& folder,
                                                 platform::OverlayScreens* overlay) {
        checks = monkey::runGameMonkey(driver, folder, overlay, monkeyOptions);
        return checks == 0 ? 1 : -1;
    });
    return checks != 0 ? 1 : status;
}

// --autoplay ROUNDS: the crash harness's rounds on a save of its own, on the seed's clock.
int runAutoplay(StartupOptions const& options) {
    int64_t const seed = *options.seed;
    int const rounds = options.autoplayRounds;
    tour::prepareAutoplayClock(seed);
    return playTheGame(options, [seed, rounds](eng::HeadlessDriver& driver, std::string const& folder,
                                               platform::OverlayScreens* overlay) {
        return tour::runAutoplay(driver, folder, overlay, seed, rounds);
    });
}

struct Mode {
    char const* name;
    bool (*chosen)(StartupOptions const&);
    int (*run)(StartupOptions const&);
};

// The first mode the command line chooses runs; the last one always matches.
constexpr Mode kModes[] = {
    {"history", [](StartupOptions const& o) { return o.history; }, HistoryCommand::run},
    {"monkey", [](StartupOptions const& o) { return !o.monkeyDir.empty(); }, runMonkey},
    {"tour", [](StartupOptions const& o) { return !o.tourDir.empty(); }, runTour},
    {"autoplay", [](StartupOptions const& o) { return o.autoplayRounds > 0; }, runAutoplay},
    {"screenshots", [](StartupOptions const& o) { return o.headless && !o.screenshotDir.empty(); }, runScreenshots},
    {"game", [](StartupOptions const&) { return true; }, runWindow},
};

} // namespace

int main(int argc, char** argv) {
    StartupOptionsResult parsed = parseStartupOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "slotgame: %s\n%s", parsed.error.c_str(), startupUsage().c_str());
        return 2;
    }
    StartupOptions const& options = parsed.options;
    if (options.help) {
        std::printf("%s", startupUsage().c_str());
        return 0;
    }
    for (Mode const& mode : kModes) {
        if (mode.chosen(options)) {
            eng::log("main: %s mode", mode.name);
            return mode.run(options);
        }
    }
    return 2;
}
