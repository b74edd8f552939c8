// Main-menu bar: layout, the 0.9 s refresh and the bonus, video and store buttons.
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"

#include "app/bridges/BellwickGateway.h"
#include "app/bridges/TrevokApplication.h"
#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/HelperConvertor.h"
#include "core/ModelBuilder.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/DummyScene.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

constexpr char kRefreshKey[] = "mainmenuBarRefresh";
constexpr char kAfterRewardKey[] = "mainmenuAfterReward";
// The close callback runs while the notification is still a child of the scene. Updating the
// balance right there would find the bar covered and leave the gain undrawn, so the update waits
// this long.
constexpr float kAfterRewardDelay = 0.1f;
constexpr float kBalanceScale = 0.18f;
const eng::Vec2 kButtonLabelOffset(26, 0);
// The y axis grows upwards, so the level text lies 10 below the profile image's centre and the
// balance 26 above it. The two share that image, so moving one can make them overlap.
const eng::Vec2 kLevelLabelOffset(0, -10);
const eng::Vec2 kBalanceOffset(0, 26);


} // namespace

// The labels and items stay null until initialize() has run, and updateTimers() uses them without
// a check.
BottomBarInMainmenuNode* BottomBarInMainmenuNode::create() { return eng::make<BottomBarInMainmenuNode>(); }

// The percentage is cut, not rounded: 50 of 110 gives 45.45 and shows as 45%. A limit of zero or
// less shows 0% instead of dividing by it. Experience above the limit is not capped and would show
// more than 100%.
std::string BottomBarInMainmenuNode::levelText(int level, int levelExperience, int limitExperience) {
    int percent = 0;
    if (limitExperience > 0) {
        percent = static_cast<int>(static_cast<float>(levelExperience) / static_cast<float>(limitExperience) * 100.0f);
    }
    return "Level " + std::to_string(level) + ":  (" + std::to_string(percent) + "%)";
}

// Builds one button of the row. The sprite is handed back through `image` when the caller wants to
// hang a label on it; pass null otherwise.
eng::MenuItemSprite* BottomBarInMainmenuNode::makeItem(std::string const& frame, std::function<void()> action,
                                                       eng::Sprite** image) {
    eng::Sprite* sprite = GraphicsExt::createSpriteSafely(frame);
    if (image != nullptr) {
        *image = sprite;
    }
    eng::MenuItem::Callback callback;
    // An empty action has to stay an empty callback. Wrapped in the lambda it would look callable
    // and throw std::bad_function_call when called.
    if (action) {
        callback = [action = std::move(action)](eng::MenuItem*) { action(); };
    }
    return eng::MenuItemSprite::create(sprite, callback);
}

void BottomBarInMainmenuNode::initialize(GameEventsProtocol* eventsProtocol, kBottomBarType type) {
    BottomBarNode::initialize(eventsProtocol, type);

    eng::Sprite* background = GraphicsExt::createSpriteSafely("basic/bottombar-back.png");
    background->setPosition(Dim::getSpriteCenter(background));
    GraphicsExt::spanBarAcross(background, Dim::getWorkareaSize().width);
    addChild(background);
    eng::Size const backSize = background->contentSize();
    // The upper half of the art stands over the scene above the bar.
    setContentSize(eng::Size(backSize.width, backSize.height * 0.5f));

    GameplayUI const& ui = GameplayUI::I();
    exitItem_ = makeItem("basic/bottombar-btn-exit.png", [this] { clickOnExit(); }, nullptr);

    eng::Sprite* coinsImage = nullptr;
    coinsItem_ = makeItem("basic/bottombar-btn-coins.png", [this] { clickOnReward(); }, &coinsImage);
    timerLabel_ = HelperLabel::create("", ui.labelScale);
    timerLabel_->setScale(0.7f);
    timerLabel_->setPosition(Dim::getSpriteCenter(coinsImage) + kButtonLabelOffset);
    coinsImage->addChild(timerLabel_);

    // This item has no action: it is in the row to carry the level label and the balance, which is
    // why its image is kept in a member.
    eng::MenuItemSprite* profileItem = makeItem("basic/bottombar-btn-profile.png", nullptr, &profileImage_);
    levelLabel_ = HelperLabel::create("", ui.barLabelScale * 0.8f);
    levelLabel_->setPosition(Dim::getSpriteCenter(profileImage_) + kLevelLabelOffset);
    profileImage_->addChild(levelLabel_);

    eng::Sprite* videoImage = nullptr;
    videoItem_ = makeItem("basic/bottombar-btn-rwvideo.png", [this] { clickOnMoreCoins(); }, &videoImage);
    videoLabel_ = HelperLabel::create("", ui.labelScale);
    videoLabel_->setScale(0.6f);
    videoLabel_->setPosition(Dim::getSpriteCenter(videoImage) + kButtonLabelOffset);
    videoImage->addChild(videoLabel_);

    moreGamesItem_ = makeItem("basic/bottombar-btn-moregames.png", [this] { clickOnMoreSlots(); }, nullptr);
    // Without a real developer page (an id and a configured store prefix) the store
    // link is hidden but keeps its place in the row.
    moreGamesItem_->setVisible(
        trevok::Application::shared()->hasMarketDeveloperPage(ModelBuilder::MarketDeveloperId().c_str()));

    // Forced, because a balance equal to the initial shownBalance_ would otherwise count as
    // unchanged and no balance node would be made. It needs profileImage_, set above.
    updateUserCoinsAmount(true);

    eng::Menu* menu = eng::Menu::createWithItems(exitItem_, coinsItem_, profileItem, videoItem_, moreGamesItem_);
    menu->alignItemsHorizontallyWithPadding(0);
    // The centre comes from the bar's own content size, so the halved height must be set before
    // this.
    menu->setPosition(Dim::getSpriteCenter(this));
    addChild(menu);

    schedule([this](float dt) { updateTimers(dt); }, kRefreshInterval, kRefreshKey);
    // Fills the labels now; the schedule alone would leave them empty until its first tick.
    updateTimers(0);
}

void BottomBarInMainmenuNode::onEnter() {
    BottomBarNode::onEnter();
    // Before initialize() there is neither a balance node nor a profile image to draw one on.
    if (balanceNode_ != nullptr) {
        updateUserCoinsAmount(false);
    }
}

// The time left is read afresh from RewardsManager on each tick instead of being counted down
// here, so a late or skipped tick causes no drift.
void BottomBarInMainmenuNode::updateTimers(float) {
    RewardsManager* rewards = RewardsManager::manager();
    PlayerManager* player = PlayerManager::manager();
    int left = rewards->shortTimeReward_getTimeUntilReward(kShortTimeRewardSlot);
    if (left <= 0) {
        timerLabel_->setString("COLLECT");
    } else {
        int const timeout = ModelBuilder::ShortTimeRewardTimeout();
        // A quarter of the base amount: with a base of 1000, a player holding 249 coins counts as
        // low and one holding 250 does not.
        auto const lowCoins = static_cast<int64_t>(static_cast<float>(ModelBuilder::BaseCoinsAmount().amount) * 0.25f);
        // The lower bound keeps the shortcut from lengthening a short wait, and from restarting it
        // on each tick once it has been cut to 30. With a timeout of 7200 s the upper bound is
        // 7195: at 7195 s left nothing happens, at 7194 the wait may be cut.
        if (left > kLowCoinsWaitSeconds && left < timeout - kLowCoinsGraceSeconds &&
            player->getCoinsAmount().amount < lowCoins) {
            rewards->shortTimeReward_setTimeUntilReward(kShortTimeRewardSlot, kLowCoinsWaitSeconds);
            left = kLowCoinsWaitSeconds;
        }
        timerLabel_->setString(HelperConvertor::secondsToTime(left));
    }

    int const level = player->getLevel();
    levelLabel_->setString(levelText(level, player->getLevelExperience(), player->getLimitExperienceForLevel(level)));

    // This is also the retry for a gain that was held back while a notification covered the bar.
    updateUserCoinsAmount(false);

    BellwickGateway* ads = BellwickGateway::gateway();
    // The same two questions, with the same argument, decide what clickOnMoreCoins() does. Keep
    // them in step, or the label will offer what a tap cannot give.
    bool const offer = ads->rewardedVideo_isReady() || ads->interstitial_isReady(true);
    videoLabel_->setString(offer ? "MORE\nCOINS" : "LOADING..");
}

// shownBalance_ is the balance last drawn or being counted towards, and each call compares the
// player's balance with it. A gain is animated; a forced, first or falling balance is drawn
// directly.
void BottomBarInMainmenuNode::updateUserCoinsAmount(bool force) {
    UserMoney const balance = PlayerManager::manager()->getCoinsAmount();
    // Compares the bare amounts, so a change in another field of UserMoney does not cause a
    // redraw.
    if (balance.amount == shownBalance_.amount && !force) {
        return;
    }
    if (!force && balanceNode_ != nullptr && balance > shownBalance_) {
        // The player should see a reward arrive: not under the notification that pays it.
        if (isCoveredByNotification()) {
            // shownBalance_ keeps its old value here, so a later call still sees the gain and
            // counts it up from the right start.
            return;
        }
        // A count still running restarts from where it was going: shownBalance_ is its target.
        UserMoney const from = shownBalance_;
        // `from` had to be copied before this line. If 100 is counting up to 150 and the balance
        // becomes 180, the new count runs from 150 to 180.
        shownBalance_ = balance;
        drawBalanceNode(balance);
        balanceNode_->drawAnimatedCoins(from, balance, kBalanceCountSeconds, RewardAmountNode::Curve::EaseOut);
        return;
    }
    shownBalance_ = balance;
    drawBalanceNode(balance);
}

bool BottomBarInMainmenuNode::isCountingBalanceUp() const {
    return balanceNode_ != nullptr && balanceNode_->isCountingUp();
}

// Replaces the node instead of changing it, which also ends a count still running on the old one.
// A pointer taken earlier from objBalanceNode() no longer names the node on display.
void BottomBarInMainmenuNode::drawBalanceNode(UserMoney const& balance) {
    if (balanceNode_ != nullptr) {
        balanceNode_->removeFromParent();
    }
    balanceNode_ = RewardAmountNode::createWithCoins(balance);
    balanceNode_->setScale(kBalanceScale);
    balanceNode_->setPosition(Dim::getSpriteCenter(profileImage_) + kBalanceOffset);
    profileImage_->addChild(balanceNode_);
}

// Looks at the scene's direct children, which is where RewardNotificationNode::present() puts a
// notification; one nested deeper would be missed. Without a scene nothing counts as covering the
// bar.
bool BottomBarInMainmenuNode::isCoveredByNotification() const {
    eng::Node* scene = protocol != nullptr ? protocol->objScene() : nullptr;
    if (scene == nullptr) {
        return false;
    }
    for (eng::Node* child : scene->children()) {
        if (dynamic_cast<RewardNotificationNode*>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

// Without an exit link the button just makes its sound.
void BottomBarInMainmenuNode::clickOnExit() {
    if (links_.exit) {
        links_.exit();
    }
    SoundsManager::fxPlayButtonClick();
}

// `coins` must be the sum the caller has just passed to CoinKeeper::owe(). Without a protocol
// nothing is shown, and this method leaves the debt untouched.
void BottomBarInMainmenuNode::presentCoinsReward(UserMoney const& coins, bool showInterstitial) {
    if (protocol == nullptr) {
        return;
    }
    RewardParamsStruct params = RewardParamsStruct::owedCoins(coins); // the caller made them owed
    params.showInterstitial = showInterstitial;
    // The jackpot plate hangs over the notification's title: it steps aside until the notification closes.
    std::function<void()> showPlate = TopBarNode::stepJackpotPlateAside(protocol->objTopBar());
    eng::WeakRef<BottomBarInMainmenuNode> self(this);
    // The bar may be gone by the time the player closes the notification, so the callback holds it
    // weakly. The plate is put back either way.
    params.closeCallback = [showPlate, self](RewardNotificationNode*, RewardResultStruct const&) {
        showPlate();
        // The balance counts up as soon as the notification has gone, not at the next refresh.
        if (BottomBarInMainmenuNode* bar = self.get()) {
            bar->scheduleOnce([bar](float) { bar->updateUserCoinsAmount(false); }, kAfterRewardDelay, kAfterRewardKey);
        }
        // RewardNotificationNode::clickOnClose() ignores this answer and dismisses in any case.
        return true;
    };
    protocol->presentRewardNotification(params);
}

// Uses the same test as the COLLECT label, so a tap during the countdown does nothing. The debt is
// recorded before the notification is shown, because the notification collects from it.
void BottomBarInMainmenuNode::clickOnReward() {
    RewardsManager* rewards = RewardsManager::manager();
    if (rewards->shortTimeReward_getTimeUntilReward(kShortTimeRewardSlot) > 0) {
        return;
    }
    // The coins and the collection time are saved together.
    CoinKeeper::owe(CoinLedgerEntry::Kind::TwoHourBonus, ModelBuilder::ShortTimeRewardCoins(),
                    [rewards] { rewards->shortTimeReward_fixUserGainReward(kShortTimeRewardSlot); });
    presentCoinsReward(ModelBuilder::ShortTimeRewardCoins(), true);
    SoundsManager::fxPlayButtonClick();
}

// A rewarded video is preferred to an interstitial. If neither is ready the tap has no effect.
void BottomBarInMainmenuNode::clickOnMoreCoins() {
    BellwickGateway* ads = BellwickGateway::gateway();
    if (ads->rewardedVideo_isReady()) {
        // A ready video without a link ends the tap here: the interstitial is not tried in its
        // place.
        if (links_.playRewardedVideo) {
            eng::WeakRef<BottomBarInMainmenuNode> self(this);
            links_.playRewardedVideo([self](bool success) {
                // The menu may have been replaced while the video played.
                if (BottomBarInMainmenuNode* bar = self.get()) {
                    bar->clickOnMoreCoins_doReward(success);
                }
            });
        }
        return;
    }
    if (ads->interstitial_isReady(true)) {
        ads->interstitial_showAd(true);
        // An interstitial watched earns the reward as well.
        runAction(eng::Sequence::create(eng::DelayTime::create(kInterstitialRewardDelay),
                                        eng::Callback::create([this] { clickOnMoreCoins_doReward(true); })));
    }
}

// An unfinished video pays nothing. The second argument below is false so that closing this
// notification does not bring up another advertisement right after the one just watched.
void BottomBarInMainmenuNode::clickOnMoreCoins_doReward(bool success) {
    if (success) {
        CoinKeeper::owe(CoinLedgerEntry::Kind::VideoReward, ModelBuilder::RewardMoreCoins());
        presentCoinsReward(ModelBuilder::RewardMoreCoins(), false);
    }
}

// Takes the same developer id that initialize() checks before showing the button.
void BottomBarInMainmenuNode::clickOnMoreSlots() {
    trevok::Application::shared()->openMarketDeveloperPage(ModelBuilder::MarketDeveloperId().c_str());
    SoundsManager::fxPlayButtonClick();
}
