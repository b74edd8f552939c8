// Daily bonus: the calendar tiles, today's tap and the single collection.
#include "scenes/daily/RewardDailyBonusScene.h"

#include <string>

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/HelperLabel.h"
#include "app/graphics/HelperUI.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/ModelBuilder.h"
#include "engine/base/EventDispatcher.h"
#include "engine/sdl/Label.h"
#include "scenes/SceneManager.h"
#include "state/CoinKeeper.h"
#include "state/RewardsManager.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Lays out a tile for each day and lets today's prize be collected once. onCreate() asks
// RewardsManager whether a reward is due, and the answer decides the titles, the tile that can be
// tapped and whether the calendar can be closed. rewardTile_ is set only while a prize waits; the
// pulse, the keyboard focus and the click handler all read it. A tap or key press reaches
// clickOnRewardButton(), which records the coins as owed and then presents the notification, whose
// answer comes back to clickOnContinue() and pops the scene.
constexpr char kMagicKey[] = "dailyMagic";
constexpr int kStarsKind = 1;
constexpr float kTitleScale = 0.85f;
constexpr float kTitleDrop = 25.0f; // the middle of the top bar's strip
constexpr float kHintScale = 0.66f;
constexpr float kHintDrop = 80.0f;
constexpr eng::Color3B kTitleColour{255, 214, 96};

} // namespace

eng::Scene* RewardDailyBonusScene::createScene() { return SceneManager::createScreen<RewardDailyBonusScene>(); }

char const* RewardDailyBonusScene::hintText(bool rewardDue) {
    return rewardDue ? "Tap today's prize to collect it!" : "Come back tomorrow for the next prize!";
}

// With today 3 and a prize due, days 2 to 5 read Collected, Today, Tomorrow and Next Day; with
// nothing due, day 3 reads Collected as well.
char const* RewardDailyBonusScene::titleForDay(int day, int today, bool rewardDue) {
    if (day < today) {
        return "Collected";
    }
    if (day == today) {
        return rewardDue ? "Today" : "Collected";
    }
    return day == today + 1 ? "Tomorrow" : "Next Day";
}

void RewardDailyBonusScene::onCreate() {
    DummyScene::onCreate();
    createBackground(this, 0, "back-main.jpg", eng::Size());
    createTopBar(this, this, kZOrderTopBar);

    RewardsManager* rewards = RewardsManager::manager();
    // Asked first: after a missed day this sends the cycle back to goal 1.
    bool const due = rewards->dailyReward_isRewardAllowToday();
    int today = rewards->dailyReward_getGoalCompletedIndex();
    closable_ = !due;
    if (!due) {
        // After a collection the index already names the next goal. An index of 4 makes today 3,
        // so day 3 is titled Collected and day 4 Tomorrow.
        today -= 1; // the goal collected today
        if (objTopBar() != nullptr) {
            objTopBar()->closeButton_show([] {
                SceneManager::manager()->popOneScene();
                SoundsManager::fxPlayButtonClick();
            });
        }
    }

    int const days = ModelBuilder::DailyRewardCount();
    // Days count from 1, as the image names and DailyRewardForDay() do.
    for (int day = 1; day <= days; ++day) {
        BigButtonNode* tile = BigButtonNode::create();
        tile->initialize(this, "basic/daily-reward-day" + std::to_string(day) + ".png",
                         ModelBuilder::DailyRewardForDay(day), RewardAmountNode::kTypeAuto);
        bool const isToday = day == today && due;
        tile->setTitle(titleForDay(day, today, due), isToday);
        if (isToday) {
            tile->drawClickableState(true);
            rewardTile_ = tile;
            listenForTodayTap(tile);
        } else if (day <= today) {
            // Reached by the days before today, and by today itself when nothing is due. Later
            // days stay enabled but get no tap listener here.
            tile->setEnabled(false);
        }
        tiles_.push_back(tile);
    }
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    HelperUI::alignShopButtons(tiles_, this, eng::Vec2(centre.x, centre.y - 40), kZOrderTiles, kTilesPerRow);

    // The title in the top bar's strip (above the bar, which has nothing in its middle here), the hint below it.
    float const top = contentSize().height;
    titleLabel_ = HelperLabel::create("Daily Bonus", kTitleScale);
    HelperLabel::setColor(titleLabel_, kTitleColour);
    titleLabel_->setPosition(centre.x, top - kTitleDrop);
    addChild(titleLabel_, kZOrderTopBar + 1);
    hintLabel_ = HelperLabel::create(hintText(due), kHintScale);
    hintLabel_->setPosition(centre.x, top - kHintDrop);
    addChild(hintLabel_, kZOrderTiles);

    schedule([this](float dt) { showMagicState(dt); }, kMagicInterval, kMagicKey);
    // Called once by hand so that the effect need not wait for the timer.
    showMagicState(kMagicInterval);
}

void RewardDailyBonusScene::listenForTodayTap(BigButtonNode* tile) {
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->swallowTouches = true;
    auto inside = [tile](eng::Touch const& touch) {
        eng::Vec2 const local = tile->convertTouchToNodeSpace(touch);
        eng::Size const size = tile->contentSize();
        // The edges count as inside: on a tile 200 wide, a local x of 0 and one of 200 both hit.
        return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
    };
    listener->onBegan = [tile, inside](eng::Touch const& touch) {
        // A hidden or fully transparent tile refuses the touch. onPointer makes the same test, so
        // the pointer finds a button just where a tap would be taken.
        return tile->isVisible() && tile->opacity() != 0 && inside(touch);
    };
    listener->onEnded = [this, inside](eng::Touch const& touch) {
        // The release is tested again, so sliding off the tile before letting go cancels the tap.
        if (inside(touch)) {
            clickOnRewardButton();
        }
    };
    listener->onPointer = [tile](eng::Vec2 location) -> eng::PointerAnswer {
        eng::Vec2 const local = tile->convertToNodeSpace(location);
        eng::Size const size = tile->contentSize();
        bool const over = local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
        if (!over || !tile->isVisible() || tile->opacity() == 0) {
            return {};
        }
        return {eng::PointerHit::Button, tile};
    };
    tile->addTouchListener(listener);
    // The keyboard takes the same path as a tap, including its guard against a second collection.
    tile->keyPress = [this] { clickOnRewardButton(); };
}

// Null when nothing is due, and again once the prize has been tapped.
eng::Node* RewardDailyBonusScene::preferredFocus() const { return rewardTile_; }

bool RewardDailyBonusScene::onBackKey() {
    // Like the top bar's close button, which is there only when nothing is due.
    if (closable_) {
        SceneManager::manager()->popOneScene();
        SoundsManager::fxPlayButtonClick();
    }
    // True even when the calendar stays open, so the key counts as handled while a prize is
    // waiting.
    return true;
}

void RewardDailyBonusScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("DailyReward");
}

void RewardDailyBonusScene::showMagicState(float dt) {
    // The timer keeps running after the tap; this check is what ends the effect.
    if (rewardTile_ != nullptr) {
        HelperUI::drawMagicState(kStarsKind, rewardTile_, dt, 1.0f, 0);
    }
}

void RewardDailyBonusScene::clickOnRewardButton() {
    if (rewardTile_ == nullptr) {
        return; // a second tap, or nothing due
    }
    // Cleared before the work below, so another tap or key press while the notification is up
    // returns at the check above and the prize is not owed twice.
    rewardTile_ = nullptr;
    RewardsManager* rewards = RewardsManager::manager();
    // Read before the collection is recorded, while the index still names today's goal; afterwards
    // it would give the amount of the next one.
    UserMoney const amount = ModelBuilder::DailyRewardForDay(rewards->dailyReward_getGoalCompletedIndex());

    // The coins and the day's collection are saved together; the notification credits them as they appear.
    CoinKeeper::owe(CoinLedgerEntry::Kind::DailyBonus, amount, [rewards] { rewards->dailyReward_fixUserGainRewardToday(); });

    // Built from the same amount that was just recorded as owed, so the two must stay equal. The
    // callback captures this scene, which has to be alive when the notification is answered.
    RewardParamsStruct params = RewardParamsStruct::owedCoins(
        amount, [this](RewardNotificationNode* notification, RewardResultStruct const& result) {
            return clickOnContinue(notification, result);
        });
    params.showInterstitial = false;
    RewardNotificationNode::present(this, params, kZOrderNotification);
    SoundsManager::fxPlayButtonClick();
}

// Both arguments are ignored: whatever the result, the calendar closes.
bool RewardDailyBonusScene::clickOnContinue(RewardNotificationNode*, RewardResultStruct const&) {
    SceneManager::manager()->popOneScene();
    return true;
}
