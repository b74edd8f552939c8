// A fresh director with one running scene per test, stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "engine/base/Scene.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        scene = eng::Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override { director().reset(); }

    static eng::Director& director() { return eng::Director::instance(); }

    // Steps `frames` frames of `dt` seconds.
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) director().mainLoop(dt);
    }

    // A plain node added to the running scene.
    eng::Node* addNode() {
        auto* node = eng::make<eng::Node>();
        scene->addChild(node);
        return node;
    }

    eng::Scene* scene = nullptr;
};
