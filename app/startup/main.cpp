// The slotgame program: reads the command line, opens the saved game and runs
// the application delegate, windowed or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup/AppDelegate.h"
#include "app/startup/SaveInUse.h"
#include "app/startup/StartupOptions.h"
#include "app/startup/WelcomeScene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/SaveLock.h"
#include "engine/base/SettingsStorePaths.h"

#if SLOTGAME_HAS_TOP_BAR
#include "widgets/topbar/TopBarNode.h"
#endif
#if SLOTGAME_HAS_TOUR
#include <filesystem>

#include "engine/sdl/Application.h"
#include "tools/tour/GameTour.h"
#include "tools/tour/TourSave.h"
#endif
#if SLOTGAME_HAS_MENUS
#include <cstdlib>

#include "engine/sdl/Application.h"
#include "platform/OverlayScreens.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/mainmenu/MenuScreenshots.h"
#elif SLOTGAME_HAS_GAMEPLAY
#include "scenes/gameplay/GameplayLaunch.h"
#include "scenes/gameplay/GameplayScreenshots.h"
#elif SLOTGAME_HAS_SHOWCASE
#include "scenes/showcase/HudShowcase.h"
#endif

#if SLOTGAME_HAS_MENUS
namespace {

// Leaving from the menu: the application's normal end saves the jackpot and the store first.
void endTheGame() {
    if (eng::Application* app = eng::Application::instance()) {
        app->quit();
    } else {
        std::exit(0);
    }
}

} // namespace
#endif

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
    eng::log("main: main() creates the application delegate");

#if SLOTGAME_HAS_TOUR
    if (!options.tourDir.empty()) {
        // The tour plays a new game on its own clock, the same on every run.
        std::string why;
        if (options.freshDataDir && !tour::prepareFreshSave(options.dataDir, why)) {
            std::fprintf(stderr, "slotgame: %s\n", why.c_str());
            return 1;
        }
        tour::prepareClock();
    }
#endif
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
#if SLOTGAME_HAS_MENUS
    // The loader, then the main menu; headless with a screenshot folder it
    // plays a scripted round of the menus and the game.
    hooks.runFirstScene = [] {
        MainMenuScene::setProcessExitRunner(endTheGame);
        SceneManager::manager()->runSceneLoader();
    };
    hooks.renderScreenshots = [](eng::HeadlessDriver& driver, std::string const& folder) {
        auto* app = static_cast<AppDelegate*>(eng::Application::instance());
        platform::OverlayScreens* overlay = app != nullptr ? app->overlay() : nullptr;
        MenuScreenshots::PlatformButtons buttons;
        if (overlay != nullptr) {
            buttons.dialogButton = [overlay](size_t index) { return overlay->alertButtonCentre(index); };
            buttons.adButton = [overlay] { return overlay->adButtonCentre(); };
        }
        return MenuScreenshots::renderToDirectory(driver, folder, buttons);
    };
#elif SLOTGAME_HAS_GAMEPLAY
    // Until the loader and main menu exist the game opens on the machine;
    // headless with a screenshot folder it plays a scripted round.
    hooks.runFirstScene = [] { GameplayLaunch::runAsFirstScene(); };
    hooks.renderScreenshots = [](eng::HeadlessDriver& driver, std::string const& folder) {
        return GameplayScreenshots::renderToDirectory(driver, folder);
    };
#elif SLOTGAME_HAS_SHOWCASE
    // Until the loader and the menus exist: the tour of the HUD.
    hooks.runFirstScene = [] {
        HudShowcase::loadArt();
        eng::Director::instance().runWithScene(HudShowcase::createScene());
    };
    hooks.renderScreenshots = [](eng::HeadlessDriver& driver, std::string const& folder) {
        return HudShowcase::renderToDirectory(driver, folder);
    };
#else
    hooks.runFirstScene = [] { eng::Director::instance().runWithScene(WelcomeScene::createScene()); };
#endif
#if SLOTGAME_HAS_TOP_BAR
    hooks.saveJackpot = [] { TopBarNode::saveJackpotGlobalValue(); };
#endif
#if SLOTGAME_HAS_TOUR
    if (!options.tourDir.empty()) {
        hooks.renderScreenshots = [](eng::HeadlessDriver& driver, std::string const& folder) {
            auto* app = static_cast<AppDelegate*>(eng::Application::instance());
            return tour::runGameTour(driver, folder, app != nullptr ? app->overlay() : nullptr);
        };
    }
#else
    if (!options.tourDir.empty()) {
        std::fprintf(stderr, "slotgame: this build has no tour (the game screens are not built)\n");
        return 2;
    }
#endif
    AppDelegate app(options, hooks);
    return runGame(app, options);
}
