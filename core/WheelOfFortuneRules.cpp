// The wheel of fortune's rules.
#include "core/WheelOfFortuneRules.h"

#include <algorithm>
#include <cmath>

#include "core/Helper.h"
#include "core/HelperLogic.h"

namespace {

struct BaseAmounts {
    bool built = false;
    std::array<UserMoney, WheelOfFortuneRules::kSectorsCount> list{};
};

BaseAmounts& baseAmountsState() {
    static BaseAmounts state;
    return state;
}

// The base amounts in their shuffled order, fixed for the rest of the process.
std::array<UserMoney, WheelOfFortuneRules::kSectorsCount> const& baseAmounts() {
    BaseAmounts& state = baseAmountsState();
    if (!state.built) {
        for (int i = 0; i < WheelOfFortuneRules::kSectorsCount; ++i) {
            state.list[size_t(i)] = UserMoney(500 * (i + 1));
        }
        // The classic random shuffle: each position swaps with a random one at or before it.
        for (int i = 1; i < WheelOfFortuneRules::kSectorsCount; ++i) {
            int j = WheelOfFortuneRules::ownRandomFunction(i + 1);
            if (i != j) {
                std::swap(state.list[size_t(i)], state.list[size_t(j)]);
            }
        }
        state.built = true;
    }
    return state.list;
}

// One frame's turn while a whole wheel plays: the rotation is in [0, 360] and
// the speed in (0, 82) (at most 400 gains of at most 0.2 on 1, then braking
// that never reaches zero), so the sum is finite, positive and below 720,
// where normalizeRotationValue() takes 360 off at most once. Same bits.
float turnedBy(float rotation, float speed) {
    float x = rotation + speed;
    return x >= 360.0f ? x - 360.0f : x;
}

} // namespace

void WheelOfFortuneRules::resetCoinsRewardOrder() {
    baseAmountsState().built = false;
}

int WheelOfFortuneRules::ownRandomFunction(int n) {
    int raw = trevok::Helper::getRandInt();
    return raw % n;
}

UserMoney WheelOfFortuneRules::cfgGetCoinsReward(int index) {
    std::array<UserMoney, kSectorsCount> const& amounts = baseAmounts();
    if (index < 0 || index >= kSectorsCount) {
        index = trevok::Helper::getRandInt(0, kSectorsCount - 1);
    }
    return HelperLogic::scaleCoinsByUserLevel(amounts[size_t(index)]);
}

float WheelOfFortuneRules::normalizeRotationValue(float x) {
    if (!std::isfinite(x)) {
        return 0.0f; // a broken value must not hang the frame loop
    }
    while (x < 0.0f) {
        x += 360.0f;
    }
    while (x >= 360.0f) {
        x -= 360.0f;
    }
    return x;
}

int WheelOfFortuneRules::selectedRewardIndexAt(float rotation) {
    float v = normalizeRotationValue(rotation + 7.5f + 90.0f);
    int a = kSectorsCount - int(v / kSectorDegrees);
    return (a >= 0 && a < kSectorsCount) ? a : 0;
}

void WheelOfFortuneRules::initializeAfterAppear() {
    for (int i = 0; i < kSectorsCount; ++i) {
        sectors_[size_t(i)].kind = kSectorKindCoins;
        sectors_[size_t(i)].reward = cfgGetCoinsReward(i);
    }
    float start = trevok::Helper::getRandFloat(0.0f, 360.0f);
    rotation_ = start;
}

bool WheelOfFortuneRules::clickOnSpin() {
    if (!spinAllowed_) {
        return false;
    }
    spinAllowed_ = false;
    return true;
}

void WheelOfFortuneRules::startSpinRotation() {
    speed_ = 1.0f;
    accelerationFrames_ = trevok::Helper::getRandInt(100, 400);
    spinning_ = true;
    turning_ = true;
    atRest_ = false;
}

bool WheelOfFortuneRules::clickOnStop() {
    if (!spinning_) {
        return false;
    }
    spinning_ = false;
    accelerationFrames_ = std::min(accelerationFrames_, 50);
    return true;
}

WheelOfFortuneRules::FrameResult WheelOfFortuneRules::doSpinRotation() {
    FrameResult result;
    if (!turning_) {
        return result;
    }
    rotation_ = normalizeRotationValue(rotation_ + speed_);
    int index = getSelectedRewardIndex();
    if (index != lastSectorIndex_) {
        lastSectorIndex_ = index;
        result.sectorChanged = true;
    }
    if (accelerationFrames_ > 0) {
        float gain = trevok::Helper::getRandFloat(0.1f, 0.2f);
        speed_ += gain;
        accelerationFrames_ -= 1;
        return result;
    }
    float jitter = trevok::Helper::getRandFloat(0.85f, 1.15f);
    float step = std::min(speed_ / 100.0f, 1.0f) * jitter * (spinning_ ? 1.0f : 3.0f);
    speed_ -= step;
    if (speed_ <= 0.01f) {
        turning_ = false;
        doReward();
        result.cameToRest = true;
    }
    return result;
}

void WheelOfFortuneRules::doReward() {
    atRest_ = true;
    reward_ = sectors_[size_t(getSelectedRewardIndex())].reward;
}

UserMoney WheelOfFortuneRules::playToRest() {
    if (!clickOnSpin()) {
        return reward_;
    }
    startSpinRotation();
    // The frames of doSpinRotation() with the same arithmetic and draws, a
    // thousand or so of them: the generator's state, rotation and speed stay
    // in locals for the burst, and the sector under the pointer is worked out
    // only where the wheel stops (nothing listens for the ticks here).
    trevok::RandomStream stream;
    trevok::RandomCursor cursor(stream.state());
    // from + (raw * 2^-31) * (to - from), with the power of two moved onto the
    // span: scaling by it is exact both ways, so one rounded product gives the same bits.
    auto draw = [&cursor](float from, float to) {
        float span = (to - from) * 4.6566128730773926e-10f;
        return from + static_cast<float>(cursor.next()) * span;
    };
    float rotation = rotation_;
    float speed = speed_;
    int frames = accelerationFrames_;
    for (; frames > 0; --frames) {
        rotation = turnedBy(rotation, speed);
        speed += draw(0.1f, 0.2f);
    }
    // Spin without Stop brakes with the plain step (the factor 1 changes no
    // bit), and below a speed of 100 the step's cap of 1 never applies.
    do {
        rotation = turnedBy(rotation, speed);
        float jitter = draw(0.85f, 1.15f);
        speed -= speed / 100.0f * jitter;
    } while (!(speed <= 0.01f));
    stream.setState(cursor.state());

    rotation_ = rotation;
    speed_ = speed;
    accelerationFrames_ = frames;
    lastSectorIndex_ = getSelectedRewardIndex();
    turning_ = false;
    doReward();
    return reward_;
}

bool BonusGameRounds::clickOnContinue() {
    int before = roundsLeft_;
    roundsLeft_ -= 1;
    return before >= 2;
}

BonusGameOutcome playBonusGame(int rounds, std::function<void(UserMoney const& win)> const& credit) {
    BonusGameOutcome outcome;
    BonusGameRounds game(rounds);
    do {
        WheelOfFortuneRules wheel;
        wheel.initializeAfterAppear();
        UserMoney win = wheel.playToRest();
        if (credit) {
            credit(win);
        }
        outcome.total += win;
        outcome.wheels += 1;
    } while (game.clickOnContinue());
    return outcome;
}
