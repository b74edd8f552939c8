// Out of coins: the dialog with the offers, its countdown and the arrow at COLLECT.
#include "scenes/mainmenu/OutOfCoinsNotice.h"

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/GraphicsExt.h"
#include "core/HelperConvertor.h"
#include "core/ModelBuilder.h"
#include "engine/base/Action.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"

namespace {

// Names the refresh timer: start schedules under this key and finish must use the same one to stop
// it.
constexpr char kRefreshKey[] = "outOfCoinsRefresh";
constexpr float kPointerBounce = 14.0f;
constexpr float kPointerBounceSeconds = 0.4f;

// Groups digits with an apostrophe, so 2500 reads 2'500, unlike the comma used in the
// completed-round notice.
std::string coinsText(UserMoney const& coins) { return HelperConvertor::friendlyNumber(coins.amount, "'"); }

} // namespace

// Creates the notice as a child of the menu, which then keeps it alive, and returns null when the
// menu or the bar is missing. The balance is recorded here, before a reward can be collected,
// because refresh compares against it to decide when the notice is over.
OutOfCoinsNotice* OutOfCoinsNotice::start(MainMenuScene* menu, BottomBarInMainmenuNode* bar) {
    if (menu == nullptr || bar == nullptr) {
        return nullptr;
    }
    auto* notice = eng::make<OutOfCoinsNotice>();
    notice->menu_ = menu;
    notice->bar_ = bar;
    notice->startBalance_ = PlayerManager::manager()->getCoinsAmount();
    menu->addChild(notice);
    notice->showDialog(notice->currentOffers());
    notice->schedule(
        [notice](float) {
            eng::RefPtr<OutOfCoinsNotice> const keepAlive(notice); // the last refresh removes it
            notice->refresh();
        },
        kRefreshInterval, kRefreshKey);
    // Places the arrow right away instead of after the first half second.
    notice->refresh();
    return notice;
}

// The first line is about the bonus, the second about the video. At 0 seconds with a video ready
// it says the coins are ready and then offers the video; at 0 seconds without one there is no
// second line, as the player already has something to collect.
std::string OutOfCoinsNotice::messageFor(int secondsUntilBonus, bool videoReady, UserMoney const& bonusCoins,
                                         UserMoney const& videoCoins) {
    std::string text;
    if (secondsUntilBonus <= 0) {
        text = "Your free " + coinsText(bonusCoins) + " coins are ready: collect them now!";
    } else {
        text = "Free " + coinsText(bonusCoins) + " coins in " + HelperConvertor::secondsToTime(secondsUntilBonus) + ".";
    }
    if (videoReady) {
        text += "\nOr watch a video for " + coinsText(videoCoins) + " coins.";
    } else if (secondsUntilBonus > 0) {
        text += "\nA video for coins comes along soon too.";
    }
    return text;
}

OutOfCoinsNotice::Offers OutOfCoinsNotice::currentOffers() const {
    Offers offers;
    offers.bonusDue =
        RewardsManager::manager()->shortTimeReward_getTimeUntilReward(BottomBarInMainmenuNode::kShortTimeRewardSlot) <= 0;
    offers.videoReady = BellwickGateway::gateway()->rewardedVideo_isReady();
    return offers;
}

// dialog_ holds a reference, so the object outlives its removal from the screen. Having no parent
// therefore means closed, and the callers get null.
GameDialogNode* OutOfCoinsNotice::dialog() const {
    return dialog_ != nullptr && dialog_->parent() != nullptr ? dialog_.get() : nullptr;
}

// Puts up a dialog for `offers` in place of the one on screen. An old dialog is removed directly,
// without running its button handlers. shownOffers_ records what the buttons now stand for, so
// refresh can tell when they no longer match.
void OutOfCoinsNotice::showDialog(Offers offers) {
    if (GameDialogNode* old = dialog()) {
        old->removeFromParent();
    }
    shownOffers_ = offers;
    eng::WeakRef<OutOfCoinsNotice> self(this);
    // Any button the player presses ends the dialog for good; the arrow stays on duty.
    auto closed = [self] {
        if (OutOfCoinsNotice* notice = self.get()) {
            notice->dialogClosedByPlayer_ = true;
        }
    };
    std::vector<GameDialogNode::Button> buttons;
    eng::WeakRef<BottomBarInMainmenuNode> bar(bar_);
    // There is room for one offer button and the due bonus comes first. When both are available
    // the button says COLLECT, and the video is mentioned only in the text.
    if (offers.bonusDue) {
        buttons = {{"Later", closed}, {"COLLECT", [closed, bar] {
                       closed();
                       if (BottomBarInMainmenuNode* menuBar = bar.get()) {
                           menuBar->clickOnReward();
                       }
                   }}};
    } else if (offers.videoReady) {
        buttons = {{"OK", closed}, {"WATCH", [closed, bar] {
                       closed();
                       if (BottomBarInMainmenuNode* menuBar = bar.get()) {
                           menuBar->clickOnMoreCoins();
                       }
                   }}};
    } else {
        buttons = {{"OK", closed}};
    }
    RewardsManager* rewards = RewardsManager::manager();
    std::string const message =
        messageFor(rewards->shortTimeReward_getTimeUntilReward(BottomBarInMainmenuNode::kShortTimeRewardSlot),
                   offers.videoReady, ModelBuilder::ShortTimeRewardCoins(), ModelBuilder::RewardMoreCoins());
    dialog_ = GameDialogNode::present(menu_, "Out of coins", message, std::move(buttons), 0, kDialogZOrder);
}

void OutOfCoinsNotice::refresh() {
    if (over_) {
        return;
    }
    // Only a balance above the starting one ends the notice. Starting from 40, a balance of 40 or
    // less keeps it going and 540 finishes it. The return is needed because finish has already
    // taken the notice off the menu.
    if (PlayerManager::manager()->getCoinsAmount() > startBalance_) {
        finish();
        return;
    }
    Offers const offers = currentOffers();
    // A dialog the player closed is not opened again, since only one still on screen is updated.
    // It is rebuilt when the offers change, because the buttons depend on them; otherwise only the
    // text is replaced. When the countdown goes from 1 to 0, bonusDue turns true and the COLLECT
    // dialog takes the place of the old one.
    if (GameDialogNode* shown = dialog()) {
        if (!(offers == shownOffers_)) {
            showDialog(offers);
        } else if (shown->messageLabel() != nullptr) {
            int const left =
                RewardsManager::manager()->shortTimeReward_getTimeUntilReward(BottomBarInMainmenuNode::kShortTimeRewardSlot);
            shown->messageLabel()->setString(messageFor(left, offers.videoReady, ModelBuilder::ShortTimeRewardCoins(),
                                                        ModelBuilder::RewardMoreCoins()));
        }
    }
    placePointer(offers.bonusDue && !menu_->isModalPopupShown());
}

// Creates the arrow the first time it is needed and afterwards only shows or hides it. Its
// position is worked out once, from where the bar's button and label are at that moment.
void OutOfCoinsNotice::placePointer(bool shown) {
    if (!shown) {
        if (pointer_ != nullptr) {
            pointer_->setVisible(false);
        }
        return;
    }
    if (pointer_ == nullptr) {
        // Over the button's "COLLECT" label.
        eng::MenuItemSprite* coins = bar_->objCoinsItem();
        eng::Size const size = coins->contentSize();
        // The arrow is a child of the menu, not of the bar, so the button's top centre goes
        // through world coordinates into the menu's. The label, when there is one, corrects only
        // x; the height stays that of the button's top edge.
        eng::Vec2 top = menu_->convertToNodeSpace(coins->convertToWorldSpace({size.width * 0.5f, size.height}));
        if (eng::Label* label = bar_->objTimerLabel()) {
            top.x = menu_->convertToNodeSpace(label->convertToWorldSpace({label->contentSize().width * 0.5f, 0})).x;
        }
        pointer_ = GraphicsExt::createSpriteSafely("basic/pointer-arrow.png", false);
        // Anchored at its bottom centre, the arrow rests 4 above the button and bounces up to 4 +
        // 14 = 18, with 0.8 s for a full up and down.
        pointer_->setAnchorPoint({0.5f, 0.0f});
        pointer_->setPosition(top.x, top.y + 4);
        pointer_->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(kPointerBounceSeconds, {0, kPointerBounce}),
                                  eng::MoveBy::create(kPointerBounceSeconds, {0, -kPointerBounce}))));
        menu_->addChild(pointer_, kPointerZOrder);
    }
    pointer_->setVisible(true);
}

// Setting over_ first turns later refresh calls into no-ops. The arrow and the dialog were put on
// the menu rather than under this node, so each has to be removed by itself. Removing the notice
// comes last, because that may release the menu's reference to it.
void OutOfCoinsNotice::finish() {
    over_ = true;
    if (pointer_ != nullptr) {
        pointer_->removeFromParent();
        pointer_ = nullptr;
    }
    if (GameDialogNode* shown = dialog()) {
        shown->removeFromParent();
    }
    dialog_ = nullptr;
    unschedule(kRefreshKey);
    removeFromParent();
}
