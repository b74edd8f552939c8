// Reward notification: build, appearance timeline, coin credit, buttons and close.
#include "widgets/notification/RewardNotificationNode.h"

#include <algorithm>
#include <cmath>

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/ConsoleReports.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/DummyScene.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/buttons/GameButtonNode.h"

namespace {

// Out of 255, so the scene stays faintly visible. It is both the resting value and the end of the
// fade.
constexpr uint8_t kBackdropOpacity = 200;
constexpr float kBackdropFadeSeconds = 0.25f;
constexpr float kTitleStep = 0.2f;
constexpr float kSunRayStep = 0.03f;
constexpr float kButtonsExtraDelay = 0.25f;
constexpr float kButtonsSlideSeconds = 1.0f;
constexpr float kButtonsSlidePeriod = 0.85f;
constexpr float kEntrancePeriod = 0.33f;
// The rays share the backdrop's layer, so this orders them within it; title, amount and buttons
// lie in higher layers whatever its value.
constexpr int kSunRayZ = 5;
constexpr unsigned kEndlessTurns = 999999999u; // a steady spin that outlives the screen

// The size of `rotation` is the number of seconds per 10 degrees and its sign is the direction:
// 1.0 makes a full turn in 36 s, -1.5 turns the other way in 54 s. A smaller number therefore
// spins faster, and 0 means no spin.
struct SunRay {
    char const* frame;
    float scale;
    uint8_t opacity;
    float rotation;
};
// initialize() walks this table by the size of sunSprites_, so it needs at least that many rows.
constexpr SunRay kSunRays[] = {
    {"reward/back-sun.png", 1.16f, 255, 1.0f},
    {"reward/back-sun.png", 0.9f, 255, -1.5f},
    {"reward/back-sun2.png", 2.0f, 64, 1.85f},
    {"reward/back-sun2.png", 1.85f, 22, -0.68f},
};

// The backdrop item's scale: just enough to cover the whole work area from `centre` (a point of the
// work area). A fixed huge scale would cover it too, but a software renderer scales the image into a
// buffer of the drawn size every frame.
float backdropCoverScale(eng::Size image, eng::Vec2 centre) {
    eng::Size const area = Dim::getWorkareaSize();
    // An image without a size would lead to a division by zero below.
    if (image.width <= 0 || image.height <= 0) {
        return 1.0f;
    }
    // The image grows evenly around `centre`, so the farther edge on each axis decides. In an area
    // of 1000 x 600 with the centre at (600, 300) the distances are 600 and 300. A 100 x 100 image
    // then gets 1.02 * 2 * 6 = 12.24 and reaches 612 to each side.
    float const halfWidth = std::max(centre.x, area.width - centre.x);
    float const halfHeight = std::max(centre.y, area.height - centre.y);
    constexpr float kMargin = 1.02f;
    return kMargin * 2.0f * std::max(halfWidth / image.width, halfHeight / image.height);
}

constexpr float kMessageScale = 0.8f;

// Turns a kZOrder constant into an index of layers_: 10 gives 0, 30 gives 2, 60 gives 5. The six
// layers cover 10 to 60; a value such as 0 or 70 would index outside the array.
int layerIndex(int zOrder) {
    return zOrder / 10 - 1;
}

} // namespace

// Without a scene it logs a warning and returns, so no notification exists and none of its coins
// are credited. Otherwise initialize() has to come last: it reads the position, the content size
// and params_, all set just before it.
void RewardNotificationNode::present(GameEventsProtocol* protocol, RewardParamsStruct const& params, int zOrder) {
    if (protocol == nullptr || protocol->objScene() == nullptr) {
        WARNING("RewardNotificationNode::present()", "A reward notification needs a scene to be shown over.");
        return;
    }
    auto* notification = eng::make<RewardNotificationNode>();
    protocol->objScene()->addChild(notification, zOrder);
    protocol->announcementShown(notification);
    eng::Rect const area = protocol->getInnerWorkArea(false);
    notification->setPosition(area.origin);
    notification->setContentSize(area.size);
    // The notification works on its own copy, which it changes later: the credit zeroes
    // autoAddCoins and dismiss() clears the callbacks. The caller's struct is unaffected.
    notification->params_ = params;
    notification->initialize(protocol);
}

// The multiplier matters for free spins alone, where anything but 2 or 3 falls back to the first
// image. For an unknown type the result is empty, and initialize() then leaves out the title and
// its step in the timeline.
std::string RewardNotificationNode::titleFrameForType(int rewardType, int freeSpinsMultiplier) {
    switch (rewardType) {
    case kRewardTypeFreeSpins:
        if (freeSpinsMultiplier == 2) {
            return "reward/txt-freespins2.png";
        }
        if (freeSpinsMultiplier == 3) {
            return "reward/txt-freespins3.png";
        }
        return "reward/txt-freespins1.png";
    case kRewardTypeBonusGame: return "reward/txt-bonusgame.png";
    case kRewardTypeCoins: return "reward/txt-reward.png";
    case kRewardTypeBigWin: return "reward/txt-bigwin.png";
    case kRewardTypeFreeSpinsTotalWin: return "reward/txt-freespins-totalwin.png";
    case kRewardTypeLevelUp: return "reward/txt-levelup.png";
    case kRewardTypeNewMaxBet: return "reward/txt-new-maxbet.png";
    case kRewardTypeNewMaxLines: return "reward/txt-new-maxline.png";
    default: return {};
    }
}

// Known types start with the common reward sound and add their own; a big win adds the coin sound
// as well.
void RewardNotificationNode::playSoundsForType(int rewardType) {
    switch (rewardType) {
    case kRewardTypeFreeSpins:
        SoundsManager::fxPlayDoReward();
        SoundsManager::fxPlayDoRewardFreeSpins();
        break;
    case kRewardTypeBonusGame:
        SoundsManager::fxPlayDoReward();
        SoundsManager::fxPlayDoRewardBonusGame();
        break;
    case kRewardTypeCoins:
    case kRewardTypeFreeSpinsTotalWin:
        SoundsManager::fxPlayDoReward();
        SoundsManager::fxPlayDoRewardCoins();
        break;
    case kRewardTypeBigWin:
        SoundsManager::fxPlayDoReward();
        SoundsManager::fxPlayDoRewardBigWin();
        SoundsManager::fxPlayDoRewardCoins();
        break;
    case kRewardTypeLevelUp:
        SoundsManager::fxPlayDoReward();
        SoundsManager::fxPlayDoRewardLevelUp();
        break;
    case kRewardTypeNewMaxBet:
    case kRewardTypeNewMaxLines:
        SoundsManager::fxPlayDoReward();
        SoundsManager::fxPlayDoRewardUnlock();
        break;
    default: break;
    }
}

// The points are fractions of the height, measured from the centre with y upwards. For a height of
// 600 the title lies 180 above it, the amount 30 below and the buttons 210 below. The layers sit
// at (0, 0), so the points hold inside them unchanged.
void RewardNotificationNode::setupCenterPoints(std::string const&) {
    areaSize_ = contentSize();
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    float const h = areaSize_.height;
    titlePoint_ = centre + eng::Vec2(0, 0.3f * h);
    amountPoint_ = centre + eng::Vec2(0, -0.05f * h);
    buttonsPoint_ = centre + eng::Vec2(0, -0.35f * h);
}

void RewardNotificationNode::animateAppearance(eng::Node* node, float delay, float duration, uint8_t fromOpacity,
                                               float fromScale, uint8_t toOpacity, float toScale,
                                               float elasticPeriod, float rotation) {
    if (node == nullptr) {
        return;
    }
    // A scale of exactly 0 cannot grow elastically; start from practically nothing instead.
    if (fromScale == 0.0f) {
        fromScale = 0.0001f;
    }
    if (toScale == 0.0f) {
        toScale = 0.0001f;
    }
    // The starting look is set at once, outside the action. Otherwise the node would stand there
    // at full size during the delay and then jump.
    node->setOpacity(fromOpacity);
    node->setScale(fromScale);
    // Growing and fading run side by side, but the fade takes a third of the time: in a 1 s
    // entrance the node is fully visible after 0.33 s while its scale is still swinging.
    std::vector<eng::IntervalAction*> together{
        eng::EaseElasticOut::create(eng::ScaleTo::create(duration, toScale), elasticPeriod),
        eng::FadeTo::create(0.33f * duration, toOpacity),
    };
    // The speed lies in the duration, not in the angle: 1.85 turns by 10 degrees every 1.85 s,
    // -0.68 by -10 degrees every 0.68 s. The turning is part of the spawn, so it too starts after
    // the delay.
    if (rotation != 0.0f) {
        float const degrees = rotation > 0 ? 10.0f : -10.0f;
        together.push_back(eng::Repeat::create(eng::RotateBy::create(std::fabs(rotation), degrees), kEndlessTurns));
    }
    node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::Spawn::create(together)));
}

// Builds everything once, for present(). A running time `t` is passed from part to part, so each
// entrance starts relative to those before it.
void RewardNotificationNode::initialize(GameEventsProtocol* protocol) {
    protocol_ = protocol;
    // The inverse of layerIndex(): index 2 gets z-order 30, and layerIndex(30) is 2. Change both
    // together.
    for (size_t i = 0; i < layers_.size(); ++i) {
        layers_[i] = eng::make<eng::Node>();
        layers_[i]->setPosition(0, 0);
        addChild(layers_[i], static_cast<int>(i + 1) * 10);
    }
    // result_ is what the callbacks receive. It starts from the parameters and then follows
    // updateRewardAmountWithAnimation(), while params_ keeps the original values.
    result_.coins = params_.coins;
    result_.times = params_.times;
    result_.number = params_.number;
    showInterstitial_ = params_.showInterstitial;
    forceInterstitial_ = params_.forceInterstitial;

    std::string const titleFrame =
        titleFrameForType(params_.rewardType, PlayerManager::manager()->getFreeSpinsMultiplier());
    playSoundsForType(params_.rewardType);
    setupCenterPoints(titleFrame);

    // The backdrop: a huge menu item that swallows every tap reaching it.
    backdrop_ = eng::Sprite::create("box100black.png");
    backdrop_->setOpacity(kBackdropOpacity);
    backdrop_->setPosition(0, 0);
    // clickOnBackground() does nothing; the item is here so that a tap ends at it.
    auto* backdropItem = eng::MenuItemSprite::create(backdrop_, [this](eng::MenuItem*) { clickOnBackground(); });
    backdropItem->setPointerButton(false);
    // The scale belongs on the item, not on the sprite, because animateAppearance() below sets the
    // sprite's own scale to 1. Adding position() turns the local centre into a point of the work
    // area.
    backdropItem->setScale(backdropCoverScale(backdrop_->contentSize(), position() + Dim::getSpriteCenter(this)));
    backdropItem->setTakesFocus(false); // it only catches the taps
    auto* backdropMenu = eng::Menu::createWithItems(backdropItem);
    backdropMenu->setPosition(Dim::getSpriteCenter(this));
    layers_[layerIndex(kZOrderBackdrop)]->addChild(backdropMenu);

    // With every part present, t goes 0, 0.25, 0.45 and, after four ray steps of 0.03, 0.57 for
    // the amount; the buttons follow at 0.82. A part left out adds nothing, so the later ones move
    // forward.
    float t = 0;
    if (params_.animateBackground) {
        animateAppearance(backdrop_, 0, kBackdropFadeSeconds, 0, 1.0f, kBackdropOpacity, 1.0f, kEntrancePeriod, 0);
        t = kBackdropFadeSeconds;
    }
    if (!titleFrame.empty()) {
        titleSprite_ = GraphicsExt::createSpriteSafely(titleFrame, false);
        titleSprite_->setPosition(titlePoint_);
        layers_[layerIndex(kZOrderTitle)]->addChild(titleSprite_);
        animateAppearance(titleSprite_, t, 1.0f, 0, 0.66f, 255, 1.0f, kEntrancePeriod, 0);
        t += kTitleStep;
    }
    if (params_.showSunRays) {
        for (size_t i = 0; i < sunSprites_.size(); ++i) {
            SunRay const& ray = kSunRays[i];
            sunSprites_[i] = GraphicsExt::createSpriteSafely(ray.frame, false);
            sunSprites_[i]->setPosition(amountPoint_);
            layers_[layerIndex(kZOrderBackdrop)]->addChild(sunSprites_[i], kSunRayZ);
            animateAppearance(sunSprites_[i], t, 1.0f, 0, 0, ray.opacity, ray.scale, kEntrancePeriod, ray.rotation);
            t += kSunRayStep;
        }
    }
    // t does not advance after this, so the message enters together with the amount.
    showRewardAmountSpriteWithAnimation(t, 1.0f);
    if (!params_.message.empty()) {
        eng::Label* message = HelperLabel::create(params_.message, kMessageScale);
        message->setPosition(Dim::getSpriteCenter(this) + eng::Vec2(0, -0.2f * areaSize_.height));
        layers_[layerIndex(kZOrderAmount)]->addChild(message);
        // animateAppearance() overwrites the scale given at creation, so the message's own scale
        // has to be passed as the target.
        animateAppearance(message, t, 1.0f, 0, 0.66f, 255, kMessageScale, kEntrancePeriod, 0);
    }

    std::vector<eng::MenuItem*> items;
    if (params_.hasActionButton) {
        actionButton_ = GameButtonNode::create(params_.actionButtonTitle, 0);
        items.push_back(eng::MenuItemSprite::create(actionButton_, [this](eng::MenuItem*) { clickOnUserAction(); }));
    }
    if (params_.hasCloseButton) {
        closeButton_ = GameButtonNode::create(params_.closeButtonTitle, 0);
        closeItem_ = eng::MenuItemSprite::create(closeButton_, [this](eng::MenuItem*) { clickOnClose(); });
        items.push_back(closeItem_);
    }
    buttonsMenu_ = eng::Menu::create(items);
    buttonsMenu_->alignItemsHorizontallyWithPadding(items.size() <= 2 ? 50.0f : 10.0f);
    // The tallest button decides how far down the row starts. With a height of 80 the row is
    // centred at -40 and its top edge touches 0. With no buttons this stays 0 and the menu is
    // empty.
    float menuHeight = 0;
    for (eng::MenuItem* item : items) {
        menuHeight = std::max(menuHeight, item->contentSize().height * item->scaleY());
    }
    layers_[layerIndex(kZOrderButtons)]->addChild(buttonsMenu_);
    // Just below the bottom edge until they slide up, after the amount (and its credit) has appeared.
    buttonsMenu_->setPosition(buttonsPoint_.x, -menuHeight * 0.5f);
    // The buttons count as live when the slide begins, not when it ends. That is 0.25 s after the
    // credit is due, and until then the Escape and confirm keys close nothing.
    buttonsMenu_->runAction(eng::Sequence::create(
        eng::DelayTime::create(t + kButtonsExtraDelay), eng::Callback::create([this] { buttonsLive_ = true; }),
        eng::EaseElasticOut::create(eng::MoveTo::create(kButtonsSlideSeconds, buttonsPoint_), kButtonsSlidePeriod)));
}

// Builds a new amount node from result_ and drops the old one, so it serves both the first
// appearance and later updates.
void RewardNotificationNode::showRewardAmountSpriteWithAnimation(float delay, float toScale) {
    if (amountNode_ != nullptr) {
        amountNode_->removeFromParent();
    }
    amountNode_ = RewardAmountNode::create(result_.coins, result_.times, result_.number, 0,
                                           RewardAmountNode::kTypeAuto);
    amountNode_->setPosition(amountPoint_);
    layers_[layerIndex(kZOrderAmount)]->addChild(amountNode_);
    animateAppearance(amountNode_, delay, 1.0f, 0, 0, 255, toScale, kEntrancePeriod, 0);
    // Plain coins alone count up; an amount with `times` is shown as it is. The entrance lasts 1 s
    // after the delay, so with a delay of 0.57 both end at 1.57 s.
    if (result_.coins > UserMoney::ZERO && result_.times == 0) {
        // The count ends when the amount has finished growing.
        amountNode_->drawAnimatedCoins(UserMoney::ZERO, result_.coins, delay + 1.0f);
    }
    // The credited sum is autoAddCoins, not the displayed result_.coins, so changing the display
    // does not change the payment. An update before the credit schedules a second one, which then
    // finds autoAddCoins at zero and does nothing.
    if (params_.autoAddCoins > UserMoney::ZERO) {
        runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                        eng::Callback::create([this]() { autoAddToUserCoinsReward(); })));
    }
}

// The comparison needs the old result_, so it comes before the assignments. If any value grew the
// amount settles at 1.15 times its size: 100 to 200 coins does, 200 to 150 stays at 1.
void RewardNotificationNode::updateRewardAmountWithAnimation(UserMoney const& coins, int times, int number) {
    float scale = 1.0f;
    if (times > result_.times || number > result_.number) {
        scale = 1.15f;
    } else if (coins > result_.coins) {
        scale = 1.15f;
    }
    result_.coins = coins;
    result_.times = times;
    result_.number = number;
    showRewardAmountSpriteWithAnimation(0, scale);
}

void RewardNotificationNode::autoAddToUserCoinsReward() {
    if (params_.autoAddCoins == UserMoney::ZERO) {
        return;
    }
    // Owed coins must go through CoinKeeper, where the debt was recorded. The other branch adds to
    // the balance without touching that record.
    if (params_.autoAddFromOwed) {
        CoinKeeper::collect(params_.autoAddCoins);
    } else {
        PlayerManager* player = PlayerManager::manager();
        UserMoney balance = player->getCoinsAmount() + params_.autoAddCoins;
        balance.shortFormatAllowed = true;
        player->setCoinsAmount(balance);
    }
    // Zero marks the credit as done, which is what makes repeated calls harmless.
    params_.autoAddCoins = UserMoney::ZERO;
}

// The callback decides: true closes the notification, false leaves it open. Without a callback the
// button just makes its sound.
void RewardNotificationNode::clickOnUserAction() {
    eng::RefPtr<RewardNotificationNode> const keepAlive(this); // the callback or dismiss may drop the last reference
    // Called through a copy, because a callback that dismisses the notification clears
    // params_.actionCallback, which would destroy the function while it is running.
    RewardCallback const callback = params_.actionCallback;
    if (callback && callback(this, result_)) {
        dismiss();
    }
    SoundsManager::fxPlayButtonClick();
}

// Unlike the action button, this one closes whatever the callback answers. The callback runs
// first, while the notification is still in the scene.
void RewardNotificationNode::clickOnClose() {
    eng::RefPtr<RewardNotificationNode> const keepAlive(this);
    RewardCallback const callback = params_.closeCallback;
    if (callback) {
        callback(this, result_);
    }
    dismiss();
    SoundsManager::fxPlayButtonClick();
}

bool RewardNotificationNode::onBackKey() {
    // Before the buttons are live, or after dismissal, the key is swallowed without effect.
    if (params_.hasCloseButton && buttonsLive_ && !dismissed_) {
        clickOnClose();
    }
    return true; // modal: Escape never reaches what lies below
}

// Null when the notification has no close button.
eng::Node* RewardNotificationNode::preferredFocus() const { return closeItem_; }

// Returns false when it does not act, so unlike Escape the key is then reported as unhandled. That
// includes a notification with an action button alone.
bool RewardNotificationNode::onConfirmKey() {
    // With a second answer beside it (an action button) the key does not choose for the player.
    if (params_.hasCloseButton && actionButton_ == nullptr && buttonsLive_ && !dismissed_) {
        clickOnClose();
        return true;
    }
    return false;
}

void RewardNotificationNode::dismiss() {
    // A callback that closed the notification itself and then answered true must not show a second advertisement.
    if (dismissed_) {
        return;
    }
    // Set before the advertisement is requested, so a nested call returns at once.
    dismissed_ = true;
    if (showInterstitial_) {
        BellwickGateway* ads = BellwickGateway::gateway();
        // A forced interstitial is requested without asking whether one is ready.
        if (forceInterstitial_ || ads->interstitial_isReady(false)) {
            ads->interstitial_showAd(true);
        }
    }
    // Drops whatever the callbacks captured and keeps a later click from running them again.
    params_.closeCallback = nullptr;
    params_.actionCallback = nullptr;
    // Must stay last: it may release the last reference, after which no member may be touched. The
    // click handlers hold their own reference for this reason.
    removeFromParent();
}
