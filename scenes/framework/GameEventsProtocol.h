// What every scene offers to its bars, machine node, notifications and mini-games.
//
// Those nodes hold on to this interface to reach the machine model, the two
// bars, the scene itself and the spin cycle without knowing which scene they
// live in. A scene starts with no model, no bars and interaction blocked.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "scenes/framework/kBottomBarType.h"
#include "widgets/rewards/RewardParamsStruct.h"

class BottomBarNode;
class DummyBarNode;
class DummyScene;
class ModelLevel;
class SlotMachineNode;
class TopBarNode;

namespace eng {
class Node;
class Sprite;
} // namespace eng

class GameEventsProtocol {
public:
    // --- The spin cycle; scenes with a machine override these ---
    // Starts a spin; the argument asks for auto-spin.
    virtual void spinActionStart(bool autoSpin) { (void)autoSpin; }
    // The next step of a running sequence, without a new bet.
    virtual void spinActionContinue() {}
    // Every reel has stopped.
    virtual void spinActionDidComplete() {}
    // Stops auto-spin if it is on.
    virtual void disableAutoSpinIfRequired() {}
    // A reward announcement has just been put over the scene: it stops auto-spin
    // (a scene whose auto-spin plays on through announcements closes it itself).
    virtual void announcementShown(eng::Node* announcement) {
        (void)announcement;
        disableAutoSpinIfRequired();
    }
    // The auto-spin options panel (a long press of the spin button, a right click, the A key).
    virtual void openAutoSpinPanel() {}
    virtual void allowUserInteractWithSlotMachineUI() { userInteractAllowed = true; }
    virtual void blockUserInteractWithSlotMachineUI() { userInteractAllowed = false; }
    virtual bool isAllowUserInteractWithSlotMachineUI() { return userInteractAllowed; }
    virtual DummyScene* objScene() { return nullptr; }
    virtual SlotMachineNode* objSlotMachine() { return nullptr; }

    ModelLevel* objModel() const { return model; }
    TopBarNode* objTopBar() const { return topBar; }
    BottomBarNode* objBottomBar() const { return bottomBar; }

    // Adds a top bar to `scene`, centred along the top edge.
    void createTopBar(GameEventsProtocol* protocol, DummyScene* scene, int zOrder);
    // Adds the bottom bar of `type` to `scene`, centred along the bottom edge.
    void createBottomBar(kBottomBarType type, GameEventsProtocol* protocol, DummyScene* scene, int zOrder);
    // A background covering the work area enlarged by `extra`; falls back to "back-default.jpg",
    // and is null (nothing added) when neither image exists.
    eng::Sprite* createBackground(DummyScene* scene, int zOrder, std::string const& imageFile, eng::Size extra);
    // The rectangle left for content between the bars (the bottom bar's strip only when asked).
    eng::Rect getInnerWorkArea(bool withBottomBar) const;
    void updateVisualStatesOfBars();
    // Adds experience, refreshes the bars and, on a level-up, ends auto-spin and opens the level-up scene.
    void incPlayerExperience(int experience);
    // Shows a reward notification over this scene.
    void presentRewardNotification(RewardParamsStruct const& params);

protected:
    ~GameEventsProtocol() = default;

    ModelLevel* model = nullptr;
    TopBarNode* topBar = nullptr;
    BottomBarNode* bottomBar = nullptr;
    bool userInteractAllowed = false;

private:
    DummyBarNode* topBarNode_ = nullptr; // the same bar as topBar, seen as a bar node
};
