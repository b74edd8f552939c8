// The double-up screen, pushed over the gameplay scene by its double button.
//
// It borrows the gameplay scene's model: the model's last win is the stake,
// and the model's double-game type picks the variant (51, the card guess).
// A type without a variant closes the screen after a second, staking nothing.
#pragma once

#include "scenes/framework/DummyScene.h"

class DoubleGameDummyNode;
class ModelLevel;

class DoubleGameScene : public DummyScene {
public:
    static constexpr int kTopBarZOrder = 8000;
    static constexpr int kGameZOrder = 1000;
    static constexpr float kAutoCloseSeconds = 1.0f;

    static eng::Scene* createScene(ModelLevel* model);

    void onCreate() override;
    void onEnter() override;
    void autoCloseScene();
    // The keyboard focus starts on taking the reward, never on a guess that stakes it.
    eng::Node* preferredFocus() const override;

    // The game on the table; null for a double-game type without a variant.
    DoubleGameDummyNode* objGameNode() const { return gameNode_; }

private:
    DoubleGameDummyNode* gameNode_ = nullptr;
};
