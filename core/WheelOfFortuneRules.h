// The wheel of fortune bonus game's rules, headless: which amounts the 24
// sectors carry, how the wheel turns and brakes frame by frame, which sector
// comes to rest under the pointer, how many wheels a bonus game plays and what
// it pays. The on-screen wheel drives a WheelOfFortuneRules once per frame and
// draws what it reports; the simulator plays whole bonus games at once with
// the same code and the same random draws.
//
// Sector i lies at 15 x i degrees on the wheel; the pointer sits at the top.
// Rotations are in degrees, clockwise, as the engine turns sprites.
#pragma once

#include <array>
#include <functional>

#include "core/UserMoney.h"

struct WheelSector {
    int kind = 1; // always a coin reward
    UserMoney reward;
};

class WheelOfFortuneRules {
public:
    static constexpr int kSectorsCount = 24;
    static constexpr float kSectorDegrees = 15.0f;
    static constexpr int kSectorKindCoins = 1;

    // The amount of sector `index` at the player's current level. The 24 base
    // amounts (500 to 12000 in steps of 500) are shuffled once per process on
    // first use; an index outside 0..23 is replaced by a random one.
    static UserMoney cfgGetCoinsReward(int index);
    // Forgets the shuffled order, so the next wheel shuffles afresh as in a new
    // process (tools that replay several fresh games in one process).
    static void resetCoinsRewardOrder();
    // The next raw random value mod n: the draw the shuffle of the base amounts uses.
    static int ownRandomFunction(int n);
    // Brings a rotation into 0 <= x < 360.
    static float normalizeRotationValue(float x);
    // The sector whose centre is nearest the pointer at this wheel rotation.
    static int selectedRewardIndexAt(float rotation);

    // The rules' side of building a wheel: the sectors at the current level,
    // then a random starting rotation.
    void initializeAfterAppear();

    // The Spin button: accepted (true) only while spin is allowed. The screen
    // then moves the pointer and calls startSpinRotation().
    bool clickOnSpin();
    // Starts turning: speed 1, 100 to 400 frames of acceleration.
    void startSpinRotation();
    // The Stop button: accepted only while spinning (not before the rotation
    // has started, not twice); brakes three times harder and leaves at most
    // 50 frames of acceleration.
    bool clickOnStop();

    struct FrameResult {
        bool sectorChanged = false; // a new sector passed under the pointer (tick sound, pointer kick)
        bool cameToRest = false;    // the wheel stopped this frame; reward() is now set
    };
    // One frame of rotation; does nothing unless the wheel is turning.
    FrameResult doSpinRotation();

    int getSelectedRewardIndex() const { return selectedRewardIndexAt(rotation_); }

    // Spin, no Stop: from a freshly built wheel to rest; answers the reward.
    UserMoney playToRest();

    std::array<WheelSector, kSectorsCount> const& sectors() const { return sectors_; }
    float rotation() const { return rotation_; }
    float speed() const { return speed_; }
    int accelerationFrames() const { return accelerationFrames_; }
    bool isSpinAllowed() const { return spinAllowed_; }
    bool isSpinning() const { return spinning_; }
    bool isTurning() const { return turning_; }
    bool isAtRest() const { return atRest_; }
    int lastSectorIndex() const { return lastSectorIndex_; }
    // What the wheel has won: the amount of the sector it came to rest on; zero before.
    UserMoney const& reward() const { return reward_; }

    // Places the wheel at a rotation (the screen's initial image, and tests).
    void setRotation(float rotation) { rotation_ = normalizeRotationValue(rotation); }

private:
    void doReward();

    std::array<WheelSector, kSectorsCount> sectors_{};
    float rotation_ = 0.0f;
    float speed_ = 1.0f;
    int accelerationFrames_ = 0;
    int lastSectorIndex_ = 0;
    bool spinAllowed_ = true;
    bool spinning_ = false; // from the start of the rotation until Stop
    bool turning_ = false;  // the per-frame rotation runs
    bool atRest_ = false;
    UserMoney reward_ = UserMoney::ZERO;
};

// The rounds of one bonus game: how many wheels remain, including the current one.
class BonusGameRounds {
public:
    explicit BonusGameRounds(int rounds) : roundsLeft_(rounds) {}

    int roundsLeft() const { return roundsLeft_; }
    // Only the last wheel's win notification may show an interstitial.
    bool showInterstitial() const { return roundsLeft_ == 1; }
    // "Collect" on a wheel's win: true when a fresh wheel follows, false when the game ends.
    bool clickOnContinue();

private:
    int roundsLeft_;
};

// A whole bonus game of `rounds` wheels played at once (Spin, no Stop). Each
// wheel's win is handed to `credit` as it comes to rest, which is when the
// game's win notification adds it to the balance; the next wheel is built
// (and scaled for the level) only after that.
struct BonusGameOutcome {
    int wheels = 0;
    UserMoney total = UserMoney::ZERO;
};
BonusGameOutcome playBonusGame(int rounds, std::function<void(UserMoney const& win)> const& credit);
