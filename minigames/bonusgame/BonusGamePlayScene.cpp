// The bonus-game screen: rounds of wheels and their win notifications.
#include "minigames/bonusgame/BonusGamePlayScene.h"

#include "app/bridges/BellwickGateway.h"
#include "app/startup/Dim.h"
#include "minigames/MiniGameScenes.h"
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/rewards/RewardParamsStruct.h"

eng::Scene* BonusGamePlayScene::createScene(ModelLevel* model, int rounds) {
    auto* layer = eng::make<BonusGamePlayScene>();
    layer->onCreate(model, rounds);
    return wrapInScene(layer);
}

void BonusGamePlayScene::onCreate(ModelLevel* model, int rounds) {
    // The model and the rounds are stored before startBonusGameRound() below, because that call
    // hands machineModel_ to the wheel; a null model leaves the wheel's hasModel() false.
    machineModel_ = model;
    rounds_ = BonusGameRounds(rounds);
    DummyScene::onCreate();
    background_ = createBackground(this, 0, "back-bonus.jpg", eng::Size());
    createTopBar(this, this, kTopBarZOrder);
    startBonusGameRound();
}

void BonusGamePlayScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("PlayBonusGame");
}

void BonusGamePlayScene::startBonusGameRound() {
    // From the second round on the finished wheel still hangs in the scene, so it is taken out
    // before its successor is added.
    if (wheelNode_ != nullptr) {
        wheelNode_->removeFromParent();
        wheelNode_ = nullptr;
    }
    BonusGameWheelOfFortuneNode* wheel = BonusGameWheelOfFortuneNode::create();
    // initialize() also sets the wheel's content size, so it has to come before the position
    // below, which uses half that height: 540 * 0.5 = 270.
    wheel->initialize(this, machineModel_);
    wheel->setPosition(Dim::getWorkareaSize().width * 0.5f, wheel->contentSize().height * 0.5f);
    addChild(wheel, kWheelZOrder);
    wheelNode_ = wheel;
}

void BonusGamePlayScene::showRewardNotificationAndPopScene(UserMoney const& win) {
    // The wheel's win was owed in the save as it came to rest; the notification credits it as it shows it.
    RewardParamsStruct params = RewardParamsStruct::owedCoins(
        win, [this](RewardNotificationNode* notification, RewardResultStruct const& result) {
            return clickOnContinue(notification, result);
        });
    params.hasActionButton = false;
    params.animateBackground = false;
    params.showSunRays = true;
    // The answer is taken while the notification is being built, before the player's click reaches
    // rounds_.clickOnContinue().
    params.showInterstitial = rounds_.showInterstitial();
    params.forceInterstitial = false;
    RewardNotificationNode::present(this, params, kNotificationZOrder);
}

bool BonusGamePlayScene::clickOnContinue(RewardNotificationNode*, RewardResultStruct const&) {
    // True keeps this scene and gives it a new wheel; false means the rounds are used up.
    if (rounds_.clickOnContinue()) {
        startBonusGameRound();
    } else {
        MiniGameScenes::popOneScene();
    }
    return true;
}
