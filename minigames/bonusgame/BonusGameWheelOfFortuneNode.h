// The wheel of fortune on screen: 24 coin sectors, Spin and Stop, the pointer and the stars.
//
// The wheel's rules (sector amounts, acceleration, braking, the sector under
// the pointer) are WheelOfFortuneRules, the same code the simulator plays;
// this node drives them once per frame and draws what they report. The
// wheel slides up from below, the pointer bobs over the Spin button until it
// is pressed, then moves to the rim and kicks at every sector that passes it.
// At rest the winning sector lights up and its amount grows; the win is
// announced a second later, so the player sees where the wheel stopped.
#pragma once

#include <array>

#include "core/WheelOfFortuneRules.h"
#include "minigames/bonusgame/BonusGameDummyNode.h"

namespace eng {
class MenuItem;
class Sprite;
} // namespace eng

class BonusGameWheelOfFortuneNode : public BonusGameDummyNode {
public:
    static constexpr int kSectorsCount = WheelOfFortuneRules::kSectorsCount;
    static constexpr float kStarIntervalSeconds = 0.02f;

    static BonusGameWheelOfFortuneNode* create();

    void initializeAfterAppear() override;
    void onEnter() override;
    void onExit() override;

    void clickOnSpin();
    void clickOnStop();
    void startSpinRotation();
    void doSpinRotation(float dt);
    static float normalizeRotationValue(float x);
    int getSelectedRewardIndex() const { return rules_.getSelectedRewardIndex(); }
    void doReward();
    void animateNextStar(float dt);
    void createOneAnimationStarOutsideWithRotation(float angle);
    void createOneAnimationStarInsideWithRotation(float angle);
    // The amount of a sector at the player's current level (see WheelOfFortuneRules).
    static UserMoney cfgGetCoinsReward(int index);

    // Turns the wheel to a rotation at once (the rules and the image together).
    void setWheelRotation(float rotation);

    // --- What is on screen, for the scene and tests ---
    WheelOfFortuneRules const& rules() const { return rules_; }
    std::array<WheelSector, kSectorsCount> const& sectors() const { return rules_.sectors(); }
    eng::Node* objContainer() const { return container_; }
    eng::Sprite* objWheelSprite() const { return wheelSprite_; }
    eng::Sprite* objPointer() const { return pointer_; }
    eng::MenuItem* objSpinItem() const { return spinItem_; }
    eng::MenuItem* objStopItem() const { return stopItem_; }
    eng::Node* objStarAnchor() const { return starAnchor_; }
    // The spoke that carries sector `index`'s amount, a child of the wheel sprite.
    eng::Node* objSectorSpoke(int index) const { return spokes_[static_cast<size_t>(index)]; }
    int starTick() const { return starTick_; }
    // The light over the winning sector once the wheel is at rest, or null.
    eng::Sprite* objSectorGlow() const { return sectorGlow_; }

private:
    void buildSectorSpokes();
    void startPointerBobbing();
    void kickPointer();
    void highlightSector(int index);

    WheelOfFortuneRules rules_;
    int starTick_ = 0;
    eng::Node* container_ = nullptr;
    eng::Sprite* wheelSprite_ = nullptr;
    eng::Sprite* pointer_ = nullptr;
    eng::MenuItem* spinItem_ = nullptr;
    eng::MenuItem* stopItem_ = nullptr;
    eng::Node* starAnchor_ = nullptr;
    std::array<eng::Node*, kSectorsCount> spokes_{};
    eng::Sprite* sectorGlow_ = nullptr;
};
