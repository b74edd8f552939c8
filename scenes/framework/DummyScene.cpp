// Scene base: work-area set-up and the store's active scene.
#include "scenes/framework/DummyScene.h"

#include "app/startup/Dim.h"
#include "engine/base/Scene.h"
#include "state/UserVarsManager.h"

void DummyScene::onCreate() {
    setContentSize(Dim::getWorkareaSize());
    setAnchorPoint(eng::Vec2(0, 0));
    setPosition(0, 0);
    setScale(Dim::getWorkareaScale());
}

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
