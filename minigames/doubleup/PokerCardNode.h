// One card on the double-up table, face down or face up, with its flip.
//
// The card's face and back are drawn centred on the node's origin. Turning a
// card over shrinks the back sideways and grows the face out of the same edge,
// then runs the owner's callback 0.27 s after the flip began.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Node.h"
#include "minigames/doubleup/PokerCard.h"

class ModelLevel;

class PokerCardNode : public eng::Node {
public:
    static constexpr float kWidth = 240.0f;
    static constexpr float kHeight = 340.0f;
    static constexpr float kFlipHalfSeconds = 0.125f;
    static constexpr float kAfterFlipSeconds = 0.02f;

    static PokerCardNode* create(PokerCard const& card, bool faceUp, ModelLevel* model);
    // The face's sheet frame ("cards/spades12.png"); empty for a suit outside 1 to 4.
    static std::string frameNameForCard(PokerCard const& card);

    PokerCard getCardAttrs() const { return PokerCard{suit_, value_}; }
    bool isFrontSideNow() const { return faceUp_; }
    // Turns the card over and runs `onShown` once the face is shown; nothing when already face up.
    void showFrontSide(std::function<void()> const& onShown, bool animated);
    void showFrontSideWithoutAnimation();
    void shakeMakeSingleMove();
    void shakeCompleteAction();

    eng::Node* frontSide() const { return front_; }
    eng::Node* backSide() const { return back_; }

private:
    void initialize(PokerCard const& card, bool faceUp, ModelLevel* model);

    ModelLevel* model_ = nullptr;
    int suit_ = 0;
    int value_ = 0;
    eng::Node* front_ = nullptr;
    eng::Node* back_ = nullptr;
    int shakeMovesLeft_ = 0;
    std::function<void()> onShown_;
    bool faceUp_ = false;
};
