// Goodbye screen.
#include "scenes/exit/AppExitScene.h"

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/HelperLabel.h"
#include "app/startup/Dim.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Label.h"
#include "scenes/SceneManager.h"

// Shows a farewell line and, once entered, starts a timed sequence that hands over to the gateway
// to show the advertisement and exit; nothing here pops the scene.
eng::Scene* AppExitScene::createScene() { return SceneManager::createScreen<AppExitScene>(); }

void AppExitScene::onCreate() {
    DummyScene::onCreate();
    createBackground(this, 0, "back-main.jpg", eng::Size());
    message_ = HelperLabel::create("Come back soon for new rewards!");
    message_->setPosition(Dim::getSpriteCenter(this));
    addChild(message_);
}

void AppExitScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("Exit");
    // The 0.66 seconds count from entering the screen, not from creating it. The callback captures
    // nothing, so it does not depend on this scene's members.
    runAction(eng::Sequence::create(eng::DelayTime::create(kExitAdDelay), eng::Callback::create([] {
                                        BellwickGateway::gateway()->interAppExit_showAdsAndExit();
                                    })));
}
