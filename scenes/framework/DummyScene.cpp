// Scene base: work-area set-up, the back key and the store's active scene.
#include "scenes/framework/DummyScene.h"

#include "app/startup/Dim.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scene.h"
#include "scenes/framework/BackKey.h"
#include "state/UserVarsManager.h"

void DummyScene::onCreate() {
    setContentSize(Dim::getWorkareaSize());
    setAnchorPoint(eng::Vec2(0, 0));
    setPosition(0, 0);
    setScale(Dim::getWorkareaScale());

    // Answered on release, like the dialog over the game, and only by the popup (or the screen) they went down on.
    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onPressed = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) {
            backKey_.pressed(this);
        } else if (key == eng::KeyCode::Enter || key == eng::KeyCode::Space) {
            confirmKey_.pressed(this);
        }
    };
    keys->onReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) {
            if (backKey_.releasedOnItsFront(this)) {
                handleBackKey();
            }
        } else if (key == eng::KeyCode::Enter || key == eng::KeyCode::Space) {
            confirmKey_.released(this);
        }
    };
    addKeyListener(keys);
}

void DummyScene::handleBackKey() {
    if (!BackKey::sendToPopups(this)) {
        onBackKey();
    }
}

bool DummyScene::isModalPopupShown() const { return BackKey::isModalPopupShown(this); }

void DummyScene::onEnter() {
    eng::Layer::onEnter();
    UserVarsManager::manager()->bindActiveScene(this);
    updateVisualStatesOfBars();
}

void DummyScene::onExit() {
    eng::Layer::onExit();
    UserVarsManager::manager()->unbindActiveScene(this);
}

eng::Scene* DummyScene::wrapInScene(DummyScene* layer) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}
