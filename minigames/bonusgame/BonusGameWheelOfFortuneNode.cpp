// The wheel of fortune on screen: build, Spin, Stop, the frame-by-frame rotation, pointer and stars.
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "state/CoinKeeper.h"
#include "widgets/amount/RewardAmountNode.h"

namespace {

constexpr float kContainerScale = 1.9f;
constexpr float kSlideUpSeconds = 0.66f;
constexpr float kEaseRate = 2.0f;

eng::Size const kSpokeSize(175, 60);
constexpr float kCoinsAmountScale = 0.1f;
constexpr float kOtherAmountScale = 0.15f;

constexpr float kPointerRestY = 66.0f;
constexpr float kPointerBobHeight = 18.0f;
constexpr float kPointerBobSeconds = 0.35f;
constexpr float kPointerSpinY = 196.0f;
constexpr float kPointerSpinScale = 0.5f;
constexpr float kPointerMoveSeconds = 0.66f;
constexpr float kPointerKickDegrees = -15.0f;
constexpr float kPointerHardKickDegrees = -25.0f;
constexpr float kPointerKickSeconds = 0.1f;

constexpr float kStopFadeInSeconds = 0.5f;
constexpr float kStopPulseScale = 1.05f;
constexpr float kStopPulseSeconds = 0.33f;
constexpr float kStopShrinkScale = 0.66f;
constexpr float kStopShrinkSeconds = 0.33f;

constexpr float kOuterStarRadius = 203.0f;
constexpr float kStarSeconds = 0.5f;
constexpr float kSmallStarSeconds = 0.45f;
constexpr float kVanishedScale = 0.0001f;

// At rest: the winning sector lights up and the wheel holds before the win is announced.
constexpr float kResultHoldSeconds = 1.0f;
constexpr float kSectorGlowFadeSeconds = 0.15f;
constexpr float kSectorGlowBeatSeconds = 0.25f;
constexpr uint8_t kSectorGlowDimmest = 170;
constexpr float kWinningAmountGrowth = 1.25f;
// The light lies under the winning spoke, so that spoke's amount stays readable on top of it;
// highlightSector() relies on this order.
constexpr int kSectorGlowZOrder = 1;
constexpr int kWinningSpokeZOrder = 2;

char const kSpinKey[] = "wheelSpin";
char const kStarsKey[] = "wheelStars";

// A star that shrinks, fades and half-turns at once.
eng::IntervalAction* vanish(float seconds) {
    // The three actions run side by side, so the whole effect lasts `seconds` and not three times
    // as long.
    return eng::Spawn::create(eng::ScaleTo::create(seconds, kVanishedScale), eng::FadeOut::create(seconds),
                              eng::RotateBy::create(seconds, 180.0f));
}

// The star vanishes, then takes its holder (and the holder's other stars) away with it.
void sparkleAndRemoveHolder(eng::Sprite* star, float seconds) {
    star->runAction(eng::Sequence::create(vanish(seconds), eng::Callback::create([](eng::Node* sprite) {
                                              // The parent is looked up when the star has
                                              // vanished, not captured when the action is made,
                                              // and a star without a parent by then is left alone.
                                              if (eng::Node* holder = sprite->parent()) {
                                                  holder->removeFromParent();
                                              }
                                          })));
}

// A holder turned to `angle` around `centre` of `parent`, for the stars.
eng::Node* starHolder(eng::Node* parent, float angle) {
    eng::Node* holder = eng::make<eng::Node>();
    // The anchor on the left edge, half way up, together with a position at the parent's centre,
    // makes the holder turn about that centre. A star placed at (r, 0) in it therefore appears at
    // distance r in the direction of `angle`.
    holder->setAnchorPoint(eng::Vec2(0, 0.5f));
    holder->setRotation(BonusGameWheelOfFortuneNode::normalizeRotationValue(angle));
    holder->setPosition(Dim::getSpriteCenter(parent));
    parent->addChild(holder);
    return holder;
}

} // namespace

BonusGameWheelOfFortuneNode* BonusGameWheelOfFortuneNode::create() {
    return eng::make<BonusGameWheelOfFortuneNode>();
}

UserMoney BonusGameWheelOfFortuneNode::cfgGetCoinsReward(int index) {
    return WheelOfFortuneRules::cfgGetCoinsReward(index);
}

float BonusGameWheelOfFortuneNode::normalizeRotationValue(float x) {
    return WheelOfFortuneRules::normalizeRotationValue(x);
}

void BonusGameWheelOfFortuneNode::onEnter() {
    BonusGameDummyNode::onEnter();
    // The star timer starts with the node itself, earlier than the delayed build; until
    // wheelSprite_ exists its calls return at once.
    schedule([this](float dt) { animateNextStar(dt); }, kStarIntervalSeconds, kStarsKey);
}

void BonusGameWheelOfFortuneNode::onExit() {
    // The same key as in onEnter(), so leaving and entering again leaves one star timer running
    // and not two.
    unschedule(kStarsKey);
    BonusGameDummyNode::onExit();
}

void BonusGameWheelOfFortuneNode::initializeAfterAppear() {
    // The rules build the sectors at the player's level, then draw the starting rotation.
    rules_.initializeAfterAppear();

    float const height = contentSize().height;
    container_ = eng::make<eng::Node>();
    container_->setScale(kContainerScale);
    // The node is 540 high, so the container starts at y = -1080 and eases up to -162. The wheel,
    // the buttons and the pointer are all its children and rise with it.
    container_->setPosition(0, -2.0f * height);
    addChild(container_);
    container_->runAction(
        eng::EaseOut::create(eng::MoveTo::create(kSlideUpSeconds, eng::Vec2(0, -0.3f * height)), kEaseRate));

    wheelSprite_ = GraphicsExt::createSpriteSafely("wof/back.png", false);
    wheelSprite_->setPosition(0, 0);
    // The image takes over the rotation the rules have drawn, so the picture agrees with the
    // sector the rules see under the pointer before the first spin.
    wheelSprite_->setRotation(rules_.rotation());
    // Needs both wheelSprite_, whose centre the spokes turn about, and the sectors that rules_ has
    // just built.
    buildSectorSpokes();
    container_->addChild(wheelSprite_);

    auto* spinItem = eng::MenuItemSprite::create(GraphicsExt::createSpriteSafely("wof/button.png", false),
                                                 [this](eng::MenuItem*) { clickOnSpin(); });
    spinItem_ = spinItem;
    // The inner stars circle whichever item starAnchor_ points to: Spin for now, Stop once
    // clickOnSpin() has made it.
    starAnchor_ = spinItem_;
    eng::Menu* spinMenu = eng::Menu::createWithItems(spinItem);
    spinMenu->setPosition(0, 0);
    container_->addChild(spinMenu);

    pointer_ = GraphicsExt::createSpriteSafely("wof/pointer.png", false);
    pointer_->setPosition(0, kPointerRestY);
    container_->addChild(pointer_);
    startPointerBobbing();
}

void BonusGameWheelOfFortuneNode::buildSectorSpokes() {
    eng::Vec2 const centre = Dim::getSpriteCenter(wheelSprite_);
    for (int i = 0; i < kSectorsCount; ++i) {
        WheelSector const& sector = rules_.sectors()[static_cast<size_t>(i)];
        eng::Node* spoke = eng::make<eng::Node>();
        spoke->setContentSize(kSpokeSize);
        spoke->setAnchorPoint(eng::Vec2(0, 0.5f));
        spoke->setPosition(centre);
        // Sector i lies i times kSectorDegrees from the wheel's own zero. The spokes are children
        // of the wheel sprite, so these angles stay fixed while the sprite turns them all.
        spoke->setRotation(WheelOfFortuneRules::kSectorDegrees * static_cast<float>(i));

        // The sector's kind is cast straight to the amount node's type, so the two numberings must
        // stay in step.
        RewardAmountNode* amount = RewardAmountNode::create(sector.reward, 0, 0, 0,
                                                            static_cast<RewardAmountNode::kType>(sector.kind));
        // The scale is needed again for the position, because the content size does not include
        // it. An amount 400 wide at scale 0.1 takes 40 on the spoke, so its centre goes to 175 -
        // 20 = 155.
        float const scale = sector.kind == WheelOfFortuneRules::kSectorKindCoins ? kCoinsAmountScale : kOtherAmountScale;
        amount->setScale(scale);
        // The amount ends at the rim end of the spoke.
        amount->setPosition(kSpokeSize.width - amount->contentSize().width * 0.5f * scale, kSpokeSize.height * 0.5f);
        spoke->addChild(amount);
        wheelSprite_->addChild(spoke);
        // Kept by sector index, so highlightSector() can find the winner's spoke.
        spokes_[static_cast<size_t>(i)] = spoke;
    }
}

void BonusGameWheelOfFortuneNode::startPointerBobbing() {
    // The two moves cancel out, 18 up and 18 down, so the pointer does not drift however long the
    // loop runs. The tick sounds as it comes back down, once every 0.7 s.
    pointer_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::EaseOut::create(eng::MoveBy::create(kPointerBobSeconds, eng::Vec2(0, kPointerBobHeight)), kEaseRate),
        eng::EaseIn::create(eng::MoveBy::create(kPointerBobSeconds, eng::Vec2(0, -kPointerBobHeight)), kEaseRate),
        eng::Callback::create([]() { SoundsManager::fxPlayWheelOfFortuneTick(); }))));
}

void BonusGameWheelOfFortuneNode::setWheelRotation(float rotation) {
    rules_.setRotation(rotation);
    if (wheelSprite_ != nullptr) {
        // The image is set from the rules' rotation and not from the argument, so it shows
        // whatever value the rules have settled on.
        wheelSprite_->setRotation(rules_.rotation());
    }
}

void BonusGameWheelOfFortuneNode::clickOnSpin() {
    // The container is checked first, so a click before the build never reaches the rules. A click
    // the rules refuse leaves the screen as it was.
    if (container_ == nullptr || !rules_.clickOnSpin()) {
        return;
    }
    // Spin stays visible but dead while Stop fades in at the same place; clickOnStop() hides it.
    spinItem_->setEnabled(false);

    auto* stopItem = eng::MenuItemSprite::create(GraphicsExt::createSpriteSafely("wof/button-stop.png", false),
                                                 [this](eng::MenuItem*) { clickOnStop(); });
    stopItem_ = stopItem;
    starAnchor_ = stopItem_;
    eng::Menu* stopMenu = eng::Menu::createWithItems(stopItem);
    stopMenu->setPosition(0, 0);
    container_->addChild(stopMenu);
    // The item's own scale is read before the pulse begins and copied into the callback, so each
    // beat returns to the same size: from a scale of 1 it goes to 1.05 and back to 1.
    float const scale = stopItem_->scale();
    stopItem_->setOpacity(0);
    // The pulse never ends, so it cannot be a step of this sequence; a callback starts it as a
    // separate action once the fade-in is over.
    stopItem_->runAction(eng::Sequence::create(
        eng::FadeIn::create(kStopFadeInSeconds), eng::Callback::create([scale](eng::Node* item) {
            item->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(kStopPulseSeconds, scale * kStopPulseScale),
                                      eng::ScaleTo::create(kStopPulseSeconds, scale))));
        })));

    // The endless bobbing has to go first, or it would keep shifting the pointer while the move to
    // the rim is under way.
    pointer_->stopAllActions();
    // The wheel starts turning from the callback at the end of this move, 0.66 s after the click,
    // so the pointer is already at the rim when the first sector passes.
    pointer_->runAction(eng::Sequence::create(
        eng::EaseOut::create(eng::Spawn::create(eng::MoveTo::create(kPointerMoveSeconds, eng::Vec2(0, kPointerSpinY)),
                                                eng::ScaleTo::create(kPointerMoveSeconds, kPointerSpinScale)),
                             kEaseRate),
        eng::Callback::create([this]() { startSpinRotation(); })));

    SoundsManager::fxPlayButtonClick();
}

void BonusGameWheelOfFortuneNode::startSpinRotation() {
    // The rules are set going before the first frame step asks them to advance. The step is
    // scheduled under kSpinKey so that doSpinRotation() can end it by that key.
    rules_.startSpinRotation();
    schedule([this](float dt) { doSpinRotation(dt); }, 0, kSpinKey);
}

void BonusGameWheelOfFortuneNode::clickOnStop() {
    if (!rules_.clickOnStop()) {
        return; // before the rotation has started, or a second time
    }
    spinItem_->setVisible(false);
    // The pulse also works on the scale, so it must stop before the shrink starts. The target is
    // taken from wherever the pulse had got to: caught at 1.05, the button ends at 1.05 * 0.66 =
    // 0.693.
    stopItem_->stopAllActions();
    stopItem_->runAction(eng::ScaleTo::create(kStopShrinkSeconds, stopItem_->scale() * kStopShrinkScale));
    SoundsManager::fxPlayButtonClick();
}

// The frame's duration is not used: each call moves the rules on by one step, whatever time has
// passed.
void BonusGameWheelOfFortuneNode::doSpinRotation(float) {
    WheelOfFortuneRules::FrameResult const frame = rules_.doSpinRotation();
    wheelSprite_->setRotation(rules_.rotation());
    // One flag per frame means at most one tick and one kick in it, however far the wheel has
    // turned.
    if (frame.sectorChanged) {
        SoundsManager::fxPlayWheelOfFortuneTick();
        kickPointer();
    }
    // The schedule is ended before the reward is handled, because doReward() has to run once per
    // wheel: it enters the win in the save and sets off the announcement.
    if (frame.cameToRest) {
        unschedule(kSpinKey);
        doReward();
    }
}

void BonusGameWheelOfFortuneNode::kickPointer() {
    // The previous kick may still be swinging back; it is stopped so that two swings do not turn
    // the pointer at once. After the jump the pointer takes 0.1 s to return to 0.
    pointer_->stopAllActions();
    pointer_->setRotation(pointer_->rotation() < -20.0f ? kPointerHardKickDegrees : kPointerKickDegrees);
    pointer_->runAction(eng::RotateTo::create(kPointerKickSeconds, 0));
}

void BonusGameWheelOfFortuneNode::doReward() {
    int const index = getSelectedRewardIndex();
    // reward_ is set before anything else, as both the save call below and, after the hold,
    // showRewardNotificationAndCloseGame() read it.
    reward_ = rules_.sectors()[static_cast<size_t>(index)].reward;
    // The wheel has come to rest: its win is owed in the save from now on (and a round's wheel no longer is).
    CoinKeeper::payBonusWheel(reward_, hasModel_);
    highlightSector(index);
    // The player sees where the wheel stopped before the notification covers it.
    runAction(eng::Sequence::create(eng::DelayTime::create(kResultHoldSeconds),
                                    eng::Callback::create([this]() { showRewardNotificationAndCloseGame(); })));
}

void BonusGameWheelOfFortuneNode::highlightSector(int index) {
    eng::Node* spoke = objSectorSpoke(index);
    if (wheelSprite_ == nullptr || spoke == nullptr) {
        return;
    }
    sectorGlow_ = GraphicsExt::createSpriteSafely("wof/sector-glow.png", false);
    // Anchor, position and rotation are those of the spoke, and both are children of the wheel
    // sprite, so the light falls along the winning sector at whatever angle the wheel stopped.
    sectorGlow_->setAnchorPoint(eng::Vec2(0, 0.5f));
    sectorGlow_->setPosition(spoke->position());
    sectorGlow_->setRotation(spoke->rotation());
    sectorGlow_->setOpacity(0);
    // The light fades in once and a callback then starts the endless beat between opacity 170 and
    // 255, half a second for a full beat.
    sectorGlow_->runAction(eng::Sequence::create(
        eng::FadeIn::create(kSectorGlowFadeSeconds),
        eng::Callback::create([](eng::Node* glow) {
            glow->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::FadeTo::create(kSectorGlowBeatSeconds, kSectorGlowDimmest),
                                      eng::FadeTo::create(kSectorGlowBeatSeconds, 255))));
        })));
    wheelSprite_->addChild(sectorGlow_, kSectorGlowZOrder);
    // The sector's amount comes over the light and grows.
    wheelSprite_->reorderChild(spoke, kWinningSpokeZOrder);
    // The growth is relative to each amount's own scale, since coins and other kinds are drawn at
    // different ones: coins go from 0.1 to 0.125. It takes 0.6 s, so it is over before the
    // one-second hold ends.
    for (eng::Node* amount : spoke->children()) {
        amount->runAction(eng::EaseElasticOut::create(
            eng::ScaleTo::create(kResultHoldSeconds * 0.6f, amount->scale() * kWinningAmountGrowth), 0.5f));
    }
}

void BonusGameWheelOfFortuneNode::animateNextStar(float) {
    if (wheelSprite_ == nullptr) {
        return;
    }
    if (rules_.isSpinAllowed()) {
        // Six stars stand 60 degrees apart and move on 5 degrees a tick: tick 3 puts them at 15,
        // 75, 135, 195, 255 and 315. After 72 ticks they have made a full turn, so the return to 0
        // shows no jump. They appear only while Spin can still be pressed.
        int const a = starTick_ % 72;
        for (int k = 0; k < 6; ++k) {
            createOneAnimationStarOutsideWithRotation(static_cast<float>(a * 5 + 60 * k));
        }
    }
    // Here the angle falls as the ticks rise, so the four inner stars run against the outer ones,
    // 10 degrees a tick: tick 0 starts from 357, tick 1 from 347. The later stars pass 360, as in
    // 357 + 90 = 447, and starHolder() normalizes that.
    int const a = starTick_ % 36;
    for (int k = 0; k < 4; ++k) {
        createOneAnimationStarInsideWithRotation(static_cast<float>((35 - a) * 10 + 7 + 90 * k));
    }
    // One counter drives both rings, so it also advances while the outer one is switched off.
    starTick_ += 1;
}

void BonusGameWheelOfFortuneNode::createOneAnimationStarOutsideWithRotation(float angle) {
    // The holder hangs on the wheel sprite, so an outer star also turns with the wheel during its
    // half second.
    eng::Node* holder = starHolder(wheelSprite_, angle);
    eng::Sprite* star = GraphicsExt::createSpriteSafely("wof/star2.png", false);
    star->setPosition(kOuterStarRadius, 0);
    holder->addChild(star);
    sparkleAndRemoveHolder(star, kStarSeconds);
}

void BonusGameWheelOfFortuneNode::createOneAnimationStarInsideWithRotation(float angle) {
    if (starAnchor_ == nullptr) {
        return;
    }
    eng::Node* holder = starHolder(starAnchor_, angle);
    // Both stars share one holder and so lie on the same ray, 55.5 and 43 from the centre. Only
    // the big one's sequence removes the holder.
    eng::Sprite* big = GraphicsExt::createSpriteSafely("wof/star1.png", false);
    big->setPosition(55.5f, 0);
    big->setScale(0.5f);
    holder->addChild(big);
    sparkleAndRemoveHolder(big, kStarSeconds);
    eng::Sprite* small = GraphicsExt::createSpriteSafely("wof/star1.png", false);
    small->setPosition(43.0f, 0);
    small->setScale(0.25f);
    holder->addChild(small);
    small->runAction(vanish(kSmallStarSeconds)); // gone just before the big one takes the holder
}
