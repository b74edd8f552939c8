// One symbol cell of the reels: the symbol image, sharp or motion-blurred,
// and what the cell shows on top of it.
//
// While a win is presented the cell pulses, wobbles or plays a frame
// animation. A resting rewarded-video symbol becomes an offer: a coin badge,
// a glittering edge and a tap area that plays a video advertisement for the
// coins. Reels create and discard cells freely; the machine node animates
// copies of winning cells.
#pragma once

#include <string>

#include "app/graphics/MagicType.h"
#include "core/ModelRecords.h"
#include "core/UserMoney.h"
#include "engine/base/Geometry.h"
#include "engine/base/Node.h"

class GameEventsProtocol;

namespace eng {
class Label;
class Menu;
class Sprite;
} // namespace eng

class SlotMachineIconNode : public eng::Node {
public:
    static SlotMachineIconNode* create();

    void initialize(GameEventsProtocol* protocol, std::string const& symbolId, int col, int row, bool blurred,
                    bool allowVideo);

    virtual int getColIndex() const { return colIndex; }
    virtual void setColIndex(int col) { colIndex = col; }
    virtual int getRowIndex() const { return rowIndex; }
    virtual void setRowIndex(int row) { rowIndex = row; }

    // Starts the win animation; answers how long it lasts in seconds (autoSpin has no effect).
    float startWinAnimation(SymbolAnimation const& animation, bool autoSpin);
    void stopWinAnimation();
    void fadeTo(float duration, uint8_t opacity);

    // The glitter running round the edge of a rewarded-video cell.
    void magicStateStart();
    void magicStateStop();
    void magicStateDraw(float dt);

    void rewardedVideoDrawIcon();
    void rewardedVideoGenerateReward();
    void drawRewardNodes(UserMoney const& coins, int experience, std::string const& text);
    void rewardedVideoActivateIcon();
    void rewardedVideoUnactivateIcon();
    void clickOnPlayVideoAd();
    void rewardedVideoDidComplete(bool success);
    void rewardedVideoDrawIconAgainIfAllow();

    std::string const& getSymbolId() const { return symbolId; }
    eng::Sprite* objImage() const { return image; }
    eng::Menu* objVideoTapMenu() const { return videoTapMenu; }
    eng::Node* objWinAnimationHolder() const { return winAnimationHolder; }
    eng::Node* objRewardHolder() const { return rewardHolder; }
    eng::Label* objRewardLabel() const { return rewardLabel; }
    kMagicType getMagicType() const { return magicType; }
    UserMoney const& getReward() const { return reward; }
    int getMagicTick() const { return magicTick; }

    // The animated copy the win presentation shows over this reel cell, or null.
    SlotMachineIconNode* winCopy = nullptr;

    static constexpr float kMagicInterval = 0.025f;
    static constexpr char kMagicKey[] = "magicStateDraw";

private:
    int colIndex = 0;
    int rowIndex = 0;
    GameEventsProtocol* protocol = nullptr;
    std::string symbolId;
    eng::Sprite* image = nullptr;
    eng::Menu* videoTapMenu = nullptr;
    eng::Node* winAnimationHolder = nullptr;
    eng::Node* rewardHolder = nullptr;
    eng::Label* rewardLabel = nullptr;
    kMagicType magicType = kMagicType_Star;
    UserMoney reward = UserMoney::ZERO;
    int magicTick = 0;
    eng::Vec2 magicOrigin;
    eng::Size magicSize;
};
