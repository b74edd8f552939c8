// The loader's start-up work, then the gameplay scene.
#include "scenes/gameplay/GameplayLaunch.h"

#include "app/graphics/SpriteBatchesManager.h"
#include "app/sounds/SoundsManager.h"
#include "engine/base/Log.h"
#include "engine/sdl/Application.h"
#include "scenes/SceneManager.h"
#include "scenes/gameplay/GameplayScene.h"
#include "state/SpinCycle.h"

namespace GameplayLaunch {

// Brings up the core managers, then the sounds and sprite sheets, and installs a leave action that
// quits the application, all before the gameplay scene is started. A sheet that fails to load is
// logged and the start goes on.
void runAsFirstScene() {
    SpinCycle::initCoreManagers();
    SoundsManager::preload();
    for (char const* sheet : kSpriteSheets) {
        if (!SpriteBatchesManager::manager()->loadSpriteBatch(sheet)) {
            eng::log("START: sprite sheet %s is missing; its images show as placeholders", sheet);
        }
    }
    GameplayScene::setLeaveRunner([] {
        if (eng::Application* app = eng::Application::instance()) {
            app->quit();
        }
    });
    SceneManager::manager()->runSceneGameplay();
}

} // namespace GameplayLaunch
