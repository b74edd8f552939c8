// Rewarded-video scene: request, poll, success, failure and close.
#include "scenes/video/RewardedVideoPlayerScene.h"

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/HelperLabel.h"
#include "app/startup/Dim.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Label.h"
#include "scenes/SceneManager.h"
#include "widgets/topbar/TopBarNode.h"

eng::Scene* RewardedVideoPlayerScene::createScene(DoneCallback const& done) {
    return SceneManager::createScreen<RewardedVideoPlayerScene>(
        [&](RewardedVideoPlayerScene* layer) { layer->done_ = done; });
}

void RewardedVideoPlayerScene::onCreate() {
    DummyScene::onCreate();
    createBackground(this, 0, "back-main.jpg", eng::Size());
    createTopBar(this, this, 8000);
    if (objTopBar() != nullptr) {
        objTopBar()->setSoundButtonVisible(false);
    }
    messageLabel_ = HelperLabel::create("Loading...\nPlease wait");
    messageLabel_->setPosition(Dim::getSpriteCenter(this));
    addChild(messageLabel_);
    runAction(eng::Sequence::create(eng::DelayTime::create(kStartDelay),
                                    eng::Callback::create([this]() { startPlayVideo(); })));
    runAction(eng::Sequence::create(eng::DelayTime::create(kCloseButtonDelay),
                                    eng::Callback::create([this]() { showCloseButton(); })));
}

void RewardedVideoPlayerScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("VideoPlayer");
}

void RewardedVideoPlayerScene::startPlayVideo() {
    if (BellwickGateway::gateway()->rewardedVideo_play()) {
        schedule([this](float dt) { checkIsSuccessfullyWatched(dt); }, kPollInterval, "video-poll");
    } else {
        execLogicVideoFailed();
    }
}

void RewardedVideoPlayerScene::checkIsSuccessfullyWatched(float) {
    if (!watched_ && BellwickGateway::gateway()->rewardedVideo_isUserSuccessfullyWatchedVideo()) {
        watched_ = true;
        runAction(eng::Sequence::create(eng::DelayTime::create(kSuccessDelay),
                                        eng::Callback::create([this]() { execLogicVideoSuccessComplete(); })));
    }
}

void RewardedVideoPlayerScene::showCloseButton() {
    if (objTopBar() != nullptr) {
        objTopBar()->closeButton_show([this]() { clickOnClose(); });
    }
}

void RewardedVideoPlayerScene::clickOnClose() {
    // A video watched to the end has earned its reward, even when the player
    // closes before the short pause after it (or before the next poll saw it).
    if (watched_ || BellwickGateway::gateway()->rewardedVideo_isUserSuccessfullyWatchedVideo()) {
        watched_ = true;
        execLogicVideoSuccessComplete();
    } else {
        execLogicVideoFailed();
    }
}

void RewardedVideoPlayerScene::execLogicVideoSuccessComplete() {
    finish(true);
}

void RewardedVideoPlayerScene::execLogicVideoFailed() {
    finish(false);
}

void RewardedVideoPlayerScene::finish(bool success) {
    // Only the first outcome counts: the caller is told once and the scene pops once,
    // never taking the scene below with it.
    if (finished_) {
        return;
    }
    finished_ = true;
    DoneCallback const done = std::move(done_);
    done_ = nullptr;
    if (done) {
        done(success);
    }
    SceneManager::manager()->popOneScene();
}
