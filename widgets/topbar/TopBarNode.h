// The strip along the top edge of every screen that has one.
//
// It always carries the sounds on/off toggle at the left screen edge; on
// request it adds close buttons at the right screen edge, the jackpot plate
// (main menu) or the free-spins plate (gameplay). The jackpot is a purely
// visual counter shared by the whole process: loaded once from the player
// profile, grown by 1 or 2 every 0.1 s by every top bar on the stage, and
// saved back when a bar leaves the stage or the game goes to the background.
#pragma once

#include <cstdint>
#include <functional>

#include "scenes/framework/DummyBarNode.h"

class NodedSprite;
class RewardAmountNode;

namespace eng {
class MenuItemSprite;
class Sprite;
} // namespace eng

class TopBarNode : public DummyBarNode {
public:
    static TopBarNode* create();

    void initialize(GameEventsProtocol* protocol) override;
    // Brings the sound toggle in line with the sound option.
    void updateVisualStates() override;
    void setSoundButtonVisible(bool visible);
    void showJackpotBar();
    void showFreeSpinsBar();
    // Adds one more close button at the right edge; the bar keeps no reference to it.
    // Its taps do nothing while a modal popup below the bar (a reward notification) is up.
    NodedSprite* closeButton_show(std::function<void()> const& callback);
    void closeButton_hide(NodedSprite* button);
    // Adds the "MENU" button beside the sound toggle (once); like the close buttons it waits
    // while a modal popup below the bar is up. The bar keeps it as menuButton().
    eng::MenuItemSprite* menuButton_show(std::function<void()> const& callback);
    eng::MenuItemSprite* menuButton() const { return menuButton_; }

    // Timer steps.
    void updateJackpotGlobalValue(float dt);
    void updateVisualStatesJackpotValue(float dt);
    void updateVisualStatesFreeSpinsBarValue(float dt);

    // Saves the running jackpot into the player profile (which keeps the larger value).
    static void saveJackpotGlobalValue();
    // The running jackpot of the process.
    static int32_t jackpotGlobalValue();
    // Sets the running jackpot (tests, and a fresh start of the process's counter).
    static void setJackpotGlobalValue(int32_t value);

    void onExit() override;

    NodedSprite* soundButton() const { return soundButton_; }
    eng::Sprite* jackpotPlate() const { return jackpotPlate_; }
    // The jackpot plate of `bar` (either may be missing) hangs over a reward notification's title:
    // it steps aside now, and the answer brings it back (for the notification's close; harmless
    // when the plate has gone by then).
    static std::function<void()> stepJackpotPlateAside(TopBarNode* bar);
    RewardAmountNode* jackpotAmount() const { return jackpotAmount_; }
    eng::Sprite* freeSpinsPlate() const { return freeSpinsPlate_; }
    RewardAmountNode* freeSpinsAmount() const { return freeSpinsAmount_; }

    static constexpr float kJackpotGrowInterval = 0.1f;
    static constexpr float kFiguresRedrawInterval = 0.33f;

    // First-stage set-up: loads the running jackpot from the profile the first time.
    TopBarNode();

private:
    // The left and right screen edges in the bar's own coordinates.
    float screenHalfWidth() const;

    NodedSprite* soundButton_ = nullptr;
    eng::Sprite* jackpotPlate_ = nullptr;
    RewardAmountNode* jackpotAmount_ = nullptr;
    eng::Sprite* freeSpinsPlate_ = nullptr;
    RewardAmountNode* freeSpinsAmount_ = nullptr;
    eng::MenuItemSprite* menuButton_ = nullptr;
};
