// The refusal of a save in use: console line, dialog over the menu background, status 1.
#include "app/startup/SaveInUse.h"

#include <cstdio>
#include <filesystem>

#include "app/bridges/NativeAlert.h"
#include "app/graphics/SpriteBatchesManager.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/StoreAlerts.h"
#include "app/startup/WelcomeScene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreMemory.h"
#include "engine/sdl/HeadlessDriver.h"
#include "platform/OverlayScreens.h"
#include "state/UserVarsManager.h"

namespace SaveInUse {

namespace {

constexpr int kAlertTag = 1201;
constexpr float kFrame = 1.0f / 60.0f;
constexpr char kShotName[] = "save-in-use";

void showAlert(std::string const& folder) {
    // The dialog holds one line of the folder; the console line names it whole.
    std::string const shown = StoreAlerts::fitLine(StoreAlerts::shownPath(folder));
    trevok::NativeAlert::showWithCallback("Save in use", message(shown), "OK", "", "", kAlertTag, [](int, int) {
        if (eng::Application* app = eng::Application::instance()) {
            app->quit();
        }
    });
}

} // namespace

std::string message(std::string const& folder) {
    return "Another slotgame is playing the save in " + folder + ". Close that game first, then start again.";
}

int run(StartupOptions const& options, std::string const& folder) {
    std::fprintf(stderr, "slotgame: %s\n", message(folder).c_str());
    eng::log("STORE: the save in %s is in use by another game; not opened", folder.c_str());
    // Nothing of this run may reach the save: every setting lives in memory.
    eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
    UserVarsManager::manager()->resetForNewStore();

    AppDelegateHooks hooks;
    hooks.runFirstScene = [folder] {
        SpriteBatchesManager::manager()->loadSpriteBatch("gameui0"); // the dialog in the game's art
        eng::Director::instance().runWithScene(WelcomeScene::createScene());
        showAlert(folder);
    };
    hooks.renderScreenshots = [](eng::HeadlessDriver& driver, std::string const& shots) {
        auto* app = static_cast<AppDelegate*>(eng::Application::instance());
        platform::OverlayScreens* overlay = app != nullptr ? app->overlay() : nullptr;
        for (int frame = 0; frame < 120 && (overlay == nullptr || !overlay->isAlertShown()); ++frame) {
            driver.step(1, kFrame);
        }
        driver.step(30, kFrame); // the dialog settles
        std::string const path = (std::filesystem::path(shots) / (std::string(kShotName) + ".png")).string();
        return overlay != nullptr && overlay->isAlertShown() && driver.saveScreenshot(path) ? 1 : -1;
    };
    AppDelegate app(options, hooks);
    runGame(app, options);
    return 1;
}

} // namespace SaveInUse
