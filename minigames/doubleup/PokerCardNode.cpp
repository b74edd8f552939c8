// A double-up card: its two sides, the shake and the flip.
#include "minigames/doubleup/PokerCardNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "core/Helper.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Sprite.h"

namespace {

// Draws a card as two child nodes, a front and a back, and turns it by animating both at once.
// showFrontSide starts the turn, shakeMakeSingleMove repeats itself until no shakes remain, and
// shakeCompleteAction runs the flip. The flip ends in showFrontSideWithoutAnimation, which is also
// how a card is created face up.
constexpr float kShakeMoveSeconds = 0.05f;
constexpr float kFlipEaseRate = 1.5f;
// On a back 240 wide this puts the edge at x = 52.8.
constexpr float kFlipEdgeShare = 0.22f; // the flip turns round an edge this share of the width right of the centre
// Thin enough to look edge-on, yet not zero, so the scale can still be inverted.
constexpr float kFlat = 0.0001f;

char const* suitName(int suit) {
    switch (suit) {
    case PokerCard::kHearts: return "hearts";
    case PokerCard::kDiamonds: return "diamonds";
    case PokerCard::kClubs: return "clubs";
    case PokerCard::kSpades: return "spades";
    default: return nullptr;
    }
}

} // namespace

PokerCardNode* PokerCardNode::create(PokerCard const& card, bool faceUp, ModelLevel* model) {
    auto* node = eng::make<PokerCardNode>();
    node->initialize(card, faceUp, model);
    return node;
}

// Only the suit is checked: hearts with value 12 gives "cards/hearts12.png", and the value goes
// into the name as it is.
std::string PokerCardNode::frameNameForCard(PokerCard const& card) {
    char const* suit = suitName(card.suit);
    if (suit == nullptr) {
        return {};
    }
    return std::string("cards/") + suit + std::to_string(card.value) + ".png";
}

void PokerCardNode::initialize(PokerCard const& card, bool faceUp, ModelLevel* model) {
    model_ = model;
    suit_ = card.suit;
    value_ = card.value;
    setContentSize(eng::Size(kWidth, kHeight));

    front_ = eng::make<eng::Node>();
    front_->setVisible(false);
    addChild(front_);
    std::string const face = frameNameForCard(card);
    // A card with no suit gets a front without a sprite, and no sprite is requested for it.
    if (!face.empty()) {
        front_->addChild(GraphicsExt::createSpriteSafely(face, false));
    }

    back_ = eng::make<eng::Node>();
    addChild(back_);
    back_->addChild(GraphicsExt::createSpriteSafely("cards/backside.png", false));

    faceUp_ = false;
    if (faceUp) {
        showFrontSideWithoutAnimation();
    }
}

// A flip leaves the back flat and shifted to the edge, so both sides get their scale and position
// reset here, not just their visibility.
void PokerCardNode::showFrontSideWithoutAnimation() {
    front_->setVisible(true);
    back_->setVisible(false);
    front_->setScale(1.0f);
    back_->setScale(1.0f);
    front_->setPosition(0, 0);
    back_->setPosition(0, 0);
    faceUp_ = true;
}

void PokerCardNode::showFrontSide(std::function<void()> const& onShown, bool) {
    if (faceUp_) {
        return;
    }
    shakeMovesLeft_ = 0; // the reveal starts at once; the shake is kept for a teasing variant
    onShown_ = onShown;
    shakeMakeSingleMove();
}

// Each move's callback calls this method again, so a count of 3 would shake for 3 x 0.05 = 0.15 s
// before the flip; at 0 the flip starts within the same call.
void PokerCardNode::shakeMakeSingleMove() {
    back_->stopAllActions();
    back_->setPosition(0, 0);
    if (shakeMovesLeft_ <= 0) {
        shakeCompleteAction();
        return;
    }
    shakeMovesLeft_ -= 1;
    float const x = trevok::Helper::getRandFloat(-6.0f, 6.0f);
    float const y = trevok::Helper::getRandFloat(-3.0f, 3.0f);
    back_->runAction(eng::Sequence::create(eng::MoveTo::create(kShakeMoveSeconds, eng::Vec2(x, y)),
                                           eng::Callback::create([this]() { shakeMakeSingleMove(); })));
}

void PokerCardNode::shakeCompleteAction() {
    float const width = back_->children().empty() ? kWidth : back_->children().front()->contentSize().width;
    eng::Vec2 const edge(kFlipEdgeShare * width, 0);

    back_->runAction(eng::EaseOut::create(
        eng::Spawn::create(eng::ScaleTo::create(kFlipHalfSeconds, kFlat, 1.0f), eng::MoveTo::create(kFlipHalfSeconds, edge)),
        kFlipEaseRate));

    std::function<void()> const onShown = onShown_; // the running flip keeps its own copy
    front_->setVisible(true);
    front_->setScale(kFlat, 1.0f);
    front_->setPosition(edge);
    // The delay matches the back's shrink, so the front starts to widen when the back is edge-on:
    // 0.125 s of waiting, 0.125 s of widening, then both sides are reset, and the callback follows
    // 0.02 s later.
    front_->runAction(eng::Sequence::create(
        eng::DelayTime::create(kFlipHalfSeconds),
        eng::EaseIn::create(eng::Spawn::create(eng::ScaleTo::create(kFlipHalfSeconds, 1.0f),
                                               eng::MoveTo::create(kFlipHalfSeconds, eng::Vec2(0, 0))),
                            kFlipEaseRate),
        eng::Callback::create([this]() { showFrontSideWithoutAnimation(); }),
        eng::DelayTime::create(kAfterFlipSeconds), eng::Callback::create([onShown]() {
            // An empty std::function throws when called; this check lets an owner pass none.
            if (onShown) {
                onShown();
            }
        })));
    // Set as the flip starts, not as it ends: a second showFrontSide during the turn returns early
    // without keeping its callback, and isFrontSideNow already answers true.
    faceUp_ = true;
    SoundsManager::fxPlayCardTurn();
    onShown_ = nullptr;
}
