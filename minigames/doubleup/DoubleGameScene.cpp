// The double-up screen: background, top bar and the game of the model's type.
#include "minigames/doubleup/DoubleGameScene.h"

#include "app/bridges/BellwickGateway.h"
#include "app/startup/Dim.h"
#include "core/ModelLevel.h"
#include "engine/sdl/Menu.h"
#include "minigames/MiniGameScenes.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"

namespace {

// Puts one double-up game on a screen of its own. createScene hands over the model and then runs
// onCreate, which either builds and starts the game or schedules the screen to close. gameNode_
// records which happened, and preferredFocus relies on it.
eng::Size const kGameSize(960, 560);
constexpr float kGameScale = 0.95f;
constexpr float kGameDrop = 30.0f;

} // namespace

eng::Scene* DoubleGameScene::createScene(ModelLevel* model) {
    auto* layer = eng::make<DoubleGameScene>();
    layer->model = model;
    layer->onCreate();
    return wrapInScene(layer);
}

void DoubleGameScene::onCreate() {
    DummyScene::onCreate();
    createBackground(this, 0, "back-gameplay.jpg", eng::Size());
    createTopBar(this, this, kTopBarZOrder);

    // A null model takes the same way out as an unknown type, and the early return leaves
    // gameNode_ null.
    if (model == nullptr || model->logic_doubleGameType != DoubleGameDummyNode::kDoubleGameTypeCardGuess) {
        scheduleOnce([this](float) { autoCloseScene(); }, kAutoCloseSeconds, "autoClose");
        return;
    }
    auto* game = DoubleGameCardGuessNode::create();
    gameNode_ = game;
    addChild(game, kGameZOrder);
    game->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    game->setPosition(Dim::getSpriteCenter(this) - eng::Vec2(0, kGameDrop));
    game->setContentSize(kGameSize);
    game->setScale(kGameScale);
    // initialize takes the stake, so it comes last, once the node is in the scene and laid out.
    game->initialize(this);
}

void DoubleGameScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("PlayRisk");
}

void DoubleGameScene::autoCloseScene() {
    MiniGameScenes::popOneScene();
}

eng::Node* DoubleGameScene::preferredFocus() const {
    // dynamic_cast of a null gameNode_ gives null, so a screen without a game has no preferred
    // focus.
    auto const* cards = dynamic_cast<DoubleGameCardGuessNode const*>(gameNode_);
    return cards != nullptr ? cards->takeRewardItem() : nullptr;
}
