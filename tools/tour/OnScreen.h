// What the tour and the autoplay look for on screen: the running scene's first
// layer, the game screen's machine and bar, whether the machine waits for the
// player, the reward notification on it, the item that closes it, and where a
// node's middle is in the window.
#pragma once

#include "engine/base/Director.h"
#include "engine/base/Node.h"
#include "engine/base/Scene.h"

class BottomBarInGameplayNode;
class GameplayScene;
class RewardNotificationNode;
class SlotMachineNode;

namespace tour {

// The first layer of the running scene as a T, when no transition is on.
template <class T>
T* top() {
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = director.runningScene();
    if (scene == nullptr || scene->children().empty() || director.isInTransition()) {
        return nullptr;
    }
    return dynamic_cast<T*>(scene->children().front());
}

// The game screen when it is on top, its machine and its bottom bar.
GameplayScene* gameplay();
SlotMachineNode* machine();
BottomBarInGameplayNode* gameplayBar();

// The machine waits for the player: reels still, the win paid, nothing over it
// (the caller knows whether an ad is up).
bool machineAtRest(bool adShown);

// The last reward notification on the top layer.
RewardNotificationNode* shownNotification();

// The menu item that carries a notification's close button, or its only
// (action) button, as "Play Bonus" is (the buttons themselves have no size).
eng::Node* closeItemOf(RewardNotificationNode* shown);

// The middle of a node, in world space.
eng::Vec2 worldCentre(eng::Node* node);

} // namespace tour
