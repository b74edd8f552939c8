/*
 * Finds the live scene's nodes for the tour and judges when the slot machine can take the next
 * tap. Nothing is cached: each lookup starts again from the top scene, so results follow scene
 * changes, and null means the node is not there now.
 */
#include "tools/tour/OnScreen.h"

#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace tour {

GameplayScene* gameplay() { return top<GameplayScene>(); }

SlotMachineNode* machine() {
    GameplayScene* scene = gameplay();
    return scene != nullptr ? scene->objSlotMachine() : nullptr;
}

BottomBarInGameplayNode* gameplayBar() {
    GameplayScene* scene = gameplay();
    return scene != nullptr ? dynamic_cast<BottomBarInGameplayNode*>(scene->objBottomBar()) : nullptr;
}

// The null test must stay first: a non-null slot also proves gameplay() is non-null for the later
// call. A stopped machine whose win is not yet credited counts as busy unless Idle.
bool machineAtRest(bool adShown) {
    SlotMachineNode* slot = machine();
    return slot != nullptr && slot->getState() != SlotMachineNode::Spinning &&
           (slot->isWinCredited() || slot->getState() == SlotMachineNode::Idle) &&
           gameplay()->isAllowUserInteractWithSlotMachineUI() && shownNotification() == nullptr && !adShown;
}

RewardNotificationNode* shownNotification() {
    eng::Node* layer = top<eng::Node>();
    RewardNotificationNode* found = nullptr;
    if (layer != nullptr) {
        for (eng::Node* child : layer->children()) {
            if (auto* shown = dynamic_cast<RewardNotificationNode*>(child)) {
                // No break, so the last match in child order wins.
                found = shown;
            }
        }
    }
    return found;
}

// Needs a non-null argument; answers null when neither button exists.
eng::Node* closeItemOf(RewardNotificationNode* shown) {
    if (shown->closeButton() != nullptr) {
        return shown->closeButton()->parent();
    }
    return shown->actionButton() != nullptr ? shown->actionButton()->parent() : nullptr;
}

// A 200 by 100 node gives local (100, 50) before conversion.
eng::Vec2 worldCentre(eng::Node* node) {
    eng::Size const size = node->contentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
}

} // namespace tour
