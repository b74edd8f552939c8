/*
 * Puts a menu button on a scene's top bar that presents a dialog leading to the statistics or
 * settings page; the callback holds a plain scene pointer, so the scene must still exist when it
 * is tapped.
 */
#include "scenes/settings/TopBarMenu.h"

#include "scenes/SceneManager.h"
#include "scenes/framework/DummyScene.h"
#include "scenes/settings/SettingsScene.h"
#include "scenes/statistics/StatisticsScene.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace TopBarMenu {

void attach(DummyScene* scene) {
    if (scene != nullptr && scene->objTopBar() != nullptr) {
        scene->objTopBar()->menuButton_show([scene] { open(scene); });
    }
}

GameDialogNode* open(DummyScene* scene) {
    // The entries must keep the order of kStatistics, kSettings and kClose.
    return GameDialogNode::present(
        scene, "Menu", "Your play in figures, or the game's settings.",
        {{"STATISTICS", [] { SceneManager::manager()->runScene(StatisticsScene::createScene(), true); }},
         {"SETTINGS", [] { SceneManager::manager()->runScene(SettingsScene::createScene(), true); }},
         {"CLOSE", {}}},
        kClose);
}

} // namespace TopBarMenu
