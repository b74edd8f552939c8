// The visible slot machine of the gameplay scene.
//
// A framed window in which one reel per column shows the model's symbols.
// The node never decides an outcome: when a spin starts the grid is already
// in the model, and the reels only animate towards it, each one no shorter
// than the reel to its left. Every 0.5 s it checks whether all reels have
// stopped; then it tells the scene and presents the spin's wins: special
// wins first (each with its announcement and consequence), then the single
// credit of the total win, then the winning lines cell by cell, cycling
// until the player acts, or once when auto-spin is on. The push-right and
// cascade machines rearrange the grid after a winning step and continue the
// spin. A tap while the reels run lands them at once (landReelsNow): the
// screen plays the rest of the run fast, the presentation at its own speed.
//
// The coin side of the presentation (free spins accepted, the credit, the
// streak bookkeeping) goes through the scene's SpinCycle, the same code the
// trace tool and the simulator run; the scene hands it over with
// setSpinCycle() before the first spin.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ModelRecords.h"
#include "core/UserMoney.h"
#include "engine/base/Geometry.h"
#include "engine/base/Node.h"
#include "engine/base/Ref.h"
#include "widgets/rewards/RewardParamsStruct.h"

class CoinShowerNode;
class GameEventsProtocol;
class ModelLevel;
class RewardNotificationNode;
class SlotMachineIconNode;
class SlotMachineLineNode;
class SMWinLineConnectorNode;
class SpinCycle;
struct SpinNotification;

namespace eng {
class ClippingNode;
class LayerColor;
class Sprite;
} // namespace eng

class SlotMachineNode : public eng::Node {
public:
    enum State {
        Idle = 0,
        Spinning = 1,
        ShowWinSpecial = 2,
        ShowWinRule = 3,
    };
    enum kFxAnimationType {
        kFxAnimationNone = 0,
        kFxAnimationPushRightComplete = 2,
    };

    static SlotMachineNode* create();

    // --- Layout, state and spin (the machine node proper) ---
    void initialize(GameEventsProtocol* protocol);
    // The spin cycle whose consequences the presentation runs; borrowed, must outlive the node's spins.
    void setSpinCycle(SpinCycle* cycle) { spinCycle = cycle; }
    SpinCycle* objSpinCycle() const { return spinCycle; }

    State getState() const { return state; }
    void setState(State value) { state = value; }
    void startSpinAnimation();
    void fireCheckSpinAnimationComplete(float dt);
    void closeLastSpinAnimationIfRequired();
    void redrawCurrentIconsStates();
    void disableAllLinesHighlights();
    // Position of a reel's bottom-left corner relative to the machine's centre.
    static eng::Vec2 getLinePosition(ModelLevel* model, int column);
    eng::Sprite* getOverlayerSpriteByIndex(int index);
    void fxAnimation_playAnimationWithDelay(kFxAnimationType type, float delay);
    void fxAnimation_playAnimation(float dt);
    void fxAnimation_cancelLastAnimation();

    // The travel of each reel for the grid now in the model (random per spin; asks for a long spin).
    std::vector<int> computeReelLengths();

    // --- Quick stop: a tap while the reels run lands them at once ---
    // The rest of the run plays at landingSpeed() (the game screen's speed source asks it): many
    // ordinary steps per drawn frame, nothing shortened, so every draw and outcome stays the same.
    // Does nothing unless the reels are running; answers whether they are landing now.
    bool landReelsNow();
    // From landReelsNow() until the end-of-spin check has found every reel stopped.
    bool isLandingNow() const { return landing && state == Spinning; }
    // How many times faster than normal the landing runs: the rest of the run in about
    // kLandingSeconds, never slower than kLandingMinSpeed nor faster than kLandingMaxSpeed.
    double landingSpeed() const { return landingSpeed_; }
    // A point in the node's space on the reel window.
    bool isOnReelWindow(eng::Vec2 point) const;
    // A reel's stop sound (the bonus one or the ordinary one). Reels that land in the same drawn
    // frame sound once: a second stop of the same kind in that frame plays nothing and answers the
    // first one's id.
    unsigned playReelStopSound(bool bonus);

    static constexpr double kLandingSeconds = 0.3;
    static constexpr double kLandingMinSpeed = 8.0;
    static constexpr double kLandingMaxSpeed = 40.0;

    // --- Win presentation ---
    void autoExecuteOnShowLastWinState_startToShow();
    bool autoExecuteOnShowLastWinState_startToShow_winSpecial(ModelLevel* model);
    void autoExecuteOnShowLastWinState_execSpecialLogic();
    bool autoExecuteOnShowLastWinState_startToShow_winRule(ModelLevel* model);
    void autoExecuteOnShowLastWinState_endShow();
    void autoExecuteOnShowLastWinState_endShow_andRunNextOne();
    void autoExecuteOnShowLastWinState_helpNodesPrepare(ModelLevel* model,
                                                        std::vector<SlotMachineIconNode*> const& cells);
    void autoExecuteOnShowLastWinState_helpNodesRelease(ModelLevel* model);
    bool autoExecuteOnShowLastWinState_postLogic_forSlotMachinePushRightOnWinType(ModelLevel* model);
    bool autoExecuteOnShowLastWinState_postLogic_forSlotMachineGonzoType(ModelLevel* model);
    bool specialActionBonusGamesNeedToStartGame(RewardNotificationNode* notification, RewardResultStruct const& result);
    bool specialActionMegaWinAutoCloseAction(RewardNotificationNode* notification, RewardResultStruct const& result);
    bool specialActionFreeSpinsDidComplete(RewardNotificationNode* notification, RewardResultStruct const& result);
    std::vector<SlotMachineIconNode*> getSlotIconsListByWinLine(SlotWinLineStruct const& line);
    std::vector<SlotMachineIconNode*> getSlotIconsListBySpecialRule(SlotWinSpecialStruct const& special);
    float winIconStartWinAnimation(ModelLevel* model, UserMoney const& amount, SlotMachineIconNode* cell,
                                   SymbolAnimation const& animation, int lineNumber, bool autoSpin);
    void winIconStopWinAnimation(ModelLevel* model, SlotMachineIconNode* cell);
    void winIconStopWinAnimation(ModelLevel* model, std::vector<SlotMachineIconNode*> const& cells);

    // --- Read access for the scene, the bar and tests ---
    GameEventsProtocol* objProtocol() const { return protocol; }
    std::vector<SlotMachineLineNode*> const& objReels() const { return reels; }
    SlotMachineLineNode* objReel(int column) const;
    eng::ClippingNode* objReelWindow() const { return reelWindow; }
    eng::LayerColor* objWinDimLayer() const { return winDimLayer; }
    SMWinLineConnectorNode* objWinConnector() const { return winConnector; }
    eng::Node* objWinBacksLayer() const { return winBacksLayer; }
    eng::Node* objWinFramesLayer() const { return winFramesLayer; }
    eng::Node* objWinIconsLayer() const { return winIconsLayer; }
    int getShowCycle() const { return showCycle; }
    bool isWinCredited() const { return winCredited; }
    unsigned getWinSoundId() const { return winSoundId; }
    kFxAnimationType getPendingFxAnimation() const { return pendingFxAnimation; }
    eng::Vec2 getMachineCentre() const;
    // The coin shower of the last big win while it plays, or null.
    CoinShowerNode* objCoinShower() const;

    ~SlotMachineNode() override;

    static constexpr int kOverlayerTagBase = 750000;
    static constexpr float kSpinCheckInterval = 0.5f;
    static constexpr float kNextStepDelay = 0.1f;
    static constexpr float kNextCycleDelay = 2.0f;
    static constexpr float kSpecialClosedDelay = 0.25f;
    // The coin shower plays over the bars, under the notifications.
    static constexpr int kCoinShowerZOrder = 6000;

private:
    ModelLevel* model() const;
    bool isAutoSpin() const;
    void runAfter(float delay, std::function<void()> fn);
    void addDecorations();
    void presentSpecialNotification(SpinNotification const& notification);
    void shiftGridRightForPushRight(ModelLevel* model);
    std::vector<SlotMachineIconNode*> visibleCells() const;
    bool othersAreRestyled() const;
    // A big win's coin shower, when the credited win is large enough.
    void celebrateCreditedWin(ModelLevel* model);
    // The light that beats behind a winning symbol, in the backs layer.
    void addWinGlow(eng::Vec2 position, float beatSeconds);

    GameEventsProtocol* protocol = nullptr;
    std::vector<SlotMachineLineNode*> reels; // each retained for the node's life
    eng::LayerColor* winDimLayer = nullptr;
    SMWinLineConnectorNode* winConnector = nullptr;
    eng::Node* winBacksLayer = nullptr;
    eng::Node* winFramesLayer = nullptr;
    eng::Node* winIconsLayer = nullptr;
    int showCycle = 0;
    bool winCredited = false;
    unsigned winSoundId = 0;
    kFxAnimationType pendingFxAnimation = kFxAnimationNone;
    State state = Idle;

    SpinCycle* spinCycle = nullptr;
    eng::ClippingNode* reelWindow = nullptr;
    bool landing = false;
    double landingSpeed_ = 1.0;
    // The stop sounds of the drawn frame the last reel landed in.
    struct StopSoundsOfFrame {
        uint64_t frame = 0;
        bool any = false;
        bool stopPlayed = false;
        unsigned stopId = 0;
        bool bonusPlayed = false;
        unsigned bonusId = 0;
    } stopSounds;
    int decorationsCount = 0;
    eng::WeakRef<eng::Node> coinShower; // a CoinShowerNode
};
