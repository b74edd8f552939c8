// The symbol cell: images, win animations and the rewarded-video offer.
#include "slotmachine/SlotMachineIconNode.h"

#include <algorithm>

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/graphics/HelperUI.h"
#include "app/sounds/SoundsManager.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "slotmachine/SlotMachineHooks.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "widgets/amount/RewardAmountNode.h"

namespace {

// Fills one reel cell with its symbol image and layers win animations, a reward badge and a tap
// area over it. A cell holding the level's rewarded-video symbol also runs a cycle: a reward is
// generated, drawn and made tappable, a tap takes the offer down and opens the video, and a
// success books the coins, opens the reward scene and puts up a new offer once a video is ready.
// The reward field carries the amount from the badge to the payout.
constexpr int kWinHolderZ = 5;
constexpr int kRewardHolderZ = 10;
constexpr int kTapMenuZ = 200;
constexpr int kMagicCycle = 150;
constexpr int kMagicDrawnTicks = 100;
constexpr int kMagicAutoSpinLastTick = 25;
constexpr char kRedrawAgainKey[] = "rewardedVideoDrawIconAgainIfAllow";

} // namespace

SlotMachineIconNode* SlotMachineIconNode::create() { return eng::make<SlotMachineIconNode>(); }

void SlotMachineIconNode::initialize(GameEventsProtocol* protocol_, std::string const& symbolId_, int col, int row,
                                     bool blurred, bool allowVideo) {
    protocol = protocol_;
    symbolId = symbolId_;
    setColIndex(col);
    setRowIndex(row);

    // A null protocol, a null model or an unknown symbol leaves spriteName empty, and the cell is
    // still set up. Without a model there is no video offer.
    ModelLevel* model = protocol != nullptr ? protocol->objModel() : nullptr;
    std::string spriteName;
    if (model != nullptr) {
        auto const found = model->logic_symbolsParams.find(symbolId);
        if (found != model->logic_symbolsParams.end()) {
            spriteName = found->second.spriteName;
        }
    }
    if (blurred) {
        image = GraphicsExt::createSpriteSafely("gameplay/sloticoblur-" + spriteName + ".png", true);
    }
    // Also reached when the blurred image could not be made, so such a symbol shows its sharp
    // image while spinning.
    if (image == nullptr) {
        image = GraphicsExt::createSpriteSafely("gameplay/slotico-" + spriteName + ".png", false);
    }
    if (image != nullptr) {
        image->setPosition(0, 0);
        addChild(image, 0);
    }
    // The test for an empty id matters: in a level without a video symbol, an empty symbolId would
    // otherwise match it.
    if (allowVideo && model != nullptr && !model->logic_symbolRewardedVideo.empty() &&
        symbolId == model->logic_symbolRewardedVideo) {
        rewardedVideoDrawIcon();
    }
}

// Starts the chosen animation and returns how many seconds the win is meant to last, 0 when
// nothing can be played. Types 1 and 2 repeat forever whatever the returned time, so
// stopWinAnimation has to end them.
float SlotMachineIconNode::startWinAnimation(SymbolAnimation const& animation, bool) {
    float const d = animation.duration;
    float const n = static_cast<float>(animation.repeatCount);
    switch (animation.animationType) {
    case 0:
    case 999:
        // No movement, just a pause of one duration; the repeat count plays no part.
        return d;
    case 1:
        if (image != nullptr) {
            image->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(d * 0.5f, 0.66f), eng::ScaleTo::create(d * 0.5f, 1.0f))));
        }
        // One shrink and regrow takes d, so 0.5 s repeated 3 times reports 1.5 s.
        return d * n;
    case 2:
        if (image != nullptr) {
            // The swing goes 0, -20, 20, 0 degrees. The middle leg covers 40 degrees and gets half
            // the time, so the speed stays even: with d = 0.8 the legs take 0.2, 0.4 and 0.2 s.
            image->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::RotateTo::create(d * 0.25f, -20.0f), eng::RotateTo::create(d * 0.5f, 20.0f),
                                      eng::RotateTo::create(d * 0.25f, 0.0f))));
        }
        return d * n;
    case 3: {
        // Drops the overlay of an earlier run, which would otherwise stay under the new one.
        if (winAnimationHolder != nullptr) {
            winAnimationHolder->removeFromParent();
        }
        winAnimationHolder = eng::make<eng::Node>();
        winAnimationHolder->setPosition(animation.overlayOffset.x, animation.overlayOffset.y);
        winAnimationHolder->setScale(animation.overlayScale);
        addChild(winAnimationHolder, kWinHolderZ);
        if (!animation.overlayBackgroundFrame.empty()) {
            if (eng::Sprite* back = GraphicsExt::createSpriteSafely(animation.overlayBackgroundFrame, false)) {
                back->setPosition(0, 0);
                winAnimationHolder->addChild(back);
            }
        }
        std::vector<std::string> const names =
            GraphicsExt::createSpriteAnimationFrameNames(animation.framesPattern, animation.framesSpec);
        // Without a single frame of it the animation cannot be made (no placeholder over the symbol).
        bool const anyFrame = std::any_of(names.begin(), names.end(), [](std::string const& name) {
            return eng::SpriteFrameCache::instance().getSpriteFrameByName(name) != nullptr;
        });
        eng::Sprite* frames = anyFrame ? GraphicsExt::createSpriteWithAnimation(names, d, true, 0) : nullptr;
        if (frames == nullptr) {
            // Returned before the image is hidden, so the symbol stays in view when its animation
            // cannot be made.
            return 0;
        }
        winAnimationHolder->addChild(frames, kWinHolderZ);
        if (image != nullptr) {
            image->setVisible(false);
        }
        // Here d is the time of one frame, not of a whole cycle: 12 frames of 0.05 s played 3
        // times last 1.8 s.
        return static_cast<float>(names.size()) * d * n;
    }
    default:
        return 0;
    }
}

void SlotMachineIconNode::stopWinAnimation() {
    if (image != nullptr) {
        // This ends every action on the image, a fadeTo under way included. Actions stop wherever
        // they are, perhaps at scale 0.8 or tilted by 12 degrees, hence the resets below; opacity
        // is left as it is.
        image->stopAllActions();
        image->setScale(1.0f);
        image->setRotation(0);
        image->setVisible(true);
    }
    if (winAnimationHolder != nullptr) {
        winAnimationHolder->removeFromParent();
        winAnimationHolder = nullptr;
    }
}

void SlotMachineIconNode::fadeTo(float duration, uint8_t opacity) {
    // A cell already at the wanted opacity starts no action, so repeated calls cost nothing.
    if (image != nullptr && image->opacity() != opacity) {
        image->runAction(eng::FadeTo::create(duration, opacity));
    }
}

void SlotMachineIconNode::magicStateStart() {
    // Starting from 0 restarts the draw cycle and also brings back the auto-spin check, which
    // looks at one early tick.
    magicTick = 0;
    magicOrigin = eng::Vec2(0, 0);
    eng::Size const size = image != nullptr ? image->contentSize() : eng::Size();
    magicSize = eng::Size(size.width * 0.95f, size.height * 0.95f);
    schedule([this](float dt) { magicStateDraw(dt); }, kMagicInterval, kMagicKey);
}

void SlotMachineIconNode::magicStateStop() { unschedule(kMagicKey); }

void SlotMachineIconNode::magicStateDraw(float) {
    // Ticks 0 to 100 draw and 101 to 149 pause, then tick 150 begins the next round.
    if (magicTick % kMagicCycle <= kMagicDrawnTicks) {
        HelperUI::drawMagicStateByEdge(magicType, this, magicOrigin, magicSize, true, magicTick, 200, 1.0f);
    }
    // Checked on this one tick alone: with auto spin on, the effect ends after ticks 0 to 25,
    // while auto spin switched on later does not stop it.
    if (magicTick == kMagicAutoSpinLastTick && PlayerManager::manager()->isAutoSpinEnabled()) {
        magicStateStop();
    }
    ++magicTick;
}

void SlotMachineIconNode::rewardedVideoDrawIcon() {
    // Must come first, since the badge drawn next shows the reward set here.
    rewardedVideoGenerateReward();
    drawRewardNodes(reward, 0, "");
    rewardedVideoActivateIcon();
}

void SlotMachineIconNode::rewardedVideoGenerateReward() {
    magicType = kMagicType_Coin;
    reward = ModelBuilder::RewardForVideoByClickOnSlotIcon();
}

void SlotMachineIconNode::drawRewardNodes(UserMoney const& coins, int experience, std::string const& text) {
    if (rewardHolder != nullptr) {
        rewardHolder->removeFromParent();
        rewardHolder = nullptr;
        // The label was a child of the removed holder, so its pointer is cleared along with it.
        rewardLabel = nullptr;
    }
    float const imageHeight = image != nullptr ? image->contentSize().height : 0.0f;
    rewardHolder = eng::make<eng::Node>();
    // A quarter of the image height below the centre: 50 down for an image 200 tall.
    rewardHolder->setPosition(0, -imageHeight * 0.25f);
    addChild(rewardHolder, kRewardHolderZ);
    rewardHolder->setScale(0.0001f);
    rewardHolder->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(0.33f, 1.0f), 0.9f));
    if (eng::Sprite* back = GraphicsExt::createSpriteSafely("gameplay/win-reward-back.png", false)) {
        back->setPosition(0, 0);
        rewardHolder->addChild(back);
    }
    // Coins win over experience, and the text appears only when there is neither. With 0 coins and
    // 0 experience the label is made; with 0 coins and 5 experience the text is ignored.
    if (coins > UserMoney::ZERO) {
        RewardAmountNode* amount = RewardAmountNode::createWithCoins(coins);
        amount->setScale(0.16f);
        rewardHolder->addChild(amount);
        amount->drawAnimatedCoins(UserMoney::ZERO, coins, 0.66f);
    } else if (experience < 1) {
        rewardLabel = HelperLabel::create(text);
        rewardLabel->setScale(0.6f);
        rewardHolder->addChild(rewardLabel);
    } else {
        RewardAmountNode* amount = RewardAmountNode::createWithExperience(experience);
        amount->setScale(0.16f);
        rewardHolder->addChild(amount);
    }
}

void SlotMachineIconNode::rewardedVideoActivateIcon() {
    // Removes an earlier menu first, so that two of them never answer the same tap.
    if (videoTapMenu != nullptr) {
        videoTapMenu->removeFromParent();
    }
    eng::Size const size = image != nullptr ? image->contentSize() : eng::Size();
    // An invisible layer the size of the symbol image gives the menu item its tap area.
    eng::LayerColor* area = eng::LayerColor::create(eng::Color4B{0, 0, 0, 0}, size);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(area, [this](eng::MenuItem*) { clickOnPlayVideoAd(); });
    item->setPosition(0, 0);
    videoTapMenu = eng::Menu::createWithItems(item);
    videoTapMenu->setPosition(0, 0);
    addChild(videoTapMenu, kTapMenuZ);
    magicStateStart();
}

// Takes down everything the offer shows but leaves the reward value alone, because
// rewardedVideoDidComplete still pays from it.
void SlotMachineIconNode::rewardedVideoUnactivateIcon() {
    if (videoTapMenu != nullptr) {
        videoTapMenu->removeFromParent();
        videoTapMenu = nullptr;
    }
    if (rewardHolder != nullptr) {
        rewardHolder->removeFromParent();
        rewardHolder = nullptr;
    }
    rewardLabel = nullptr;
    magicStateStop();
}

void SlotMachineIconNode::clickOnPlayVideoAd() {
    // Taken down before the video starts, so a second tap cannot open another one for the same
    // offer.
    rewardedVideoUnactivateIcon();
    if (!BellwickGateway::gateway()->rewardedVideo_isReady()) {
        return;
    }
    // The video scene may outlive this cell (a redraw replaces it): answer only a cell that still exists.
    eng::WeakRef<SlotMachineIconNode> self(this);
    SlotMachineHooks::runSceneRewardedVideoPlayer([self](bool success) {
        if (SlotMachineIconNode* cell = self.get()) {
            cell->rewardedVideoDidComplete(success);
        }
    });
    SoundsManager::fxPlayButtonClick();
}

void SlotMachineIconNode::rewardedVideoDidComplete(bool success) {
    if (!success) {
        return;
    }
    // A copy for the delayed step below, which must present this amount even if the field has
    // changed by then.
    UserMoney const coins = reward;
    // Booked before the half-second delay: the delayed action belongs to this cell and would be
    // lost with it if a redraw removed the cell meanwhile.
    CoinKeeper::owe(CoinLedgerEntry::Kind::VideoReward, coins);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::Callback::create([this, coins]() {
                                        SlotMachineHooks::runSceneReward(RewardParamsStruct::owedCoins(
                                            coins, [](RewardNotificationNode*, RewardResultStruct const&) {
                                                return true;
                                            }));
                                        // Comes after the reward scene has been requested, as a
                                        // new offer overwrites the reward field.
                                        rewardedVideoDrawIconAgainIfAllow();
                                    })));
}

void SlotMachineIconNode::rewardedVideoDrawIconAgainIfAllow() {
    if (BellwickGateway::gateway()->rewardedVideo_isReady()) {
        rewardedVideoGenerateReward();
        drawRewardNodes(reward, 0, "");
        rewardedVideoActivateIcon();
        return;
    }
    // Each try arms the next one 0.25 s later, so the polling ends by itself with the first try
    // that finds a video ready.
    scheduleOnce([this](float) { rewardedVideoDrawIconAgainIfAllow(); }, 0.25f, kRedrawAgainKey);
}
