// The pushed screen while a rewarded video plays.
//
// 0.1 s after it comes up it asks for the video; when none can start the
// caller learns of the failure at once. While it plays, the watched flag is
// polled every 0.25 s and a completion is reported 1.0 s after it is seen.
// From 5 s on a close button lets the player give up (a failure, unless the
// video was already watched to the end: then it pays at once). The caller
// is told exactly once, before the scene pops, so a reward notification it
// presents lands on the scene below.
#pragma once

#include <functional>

#include "scenes/framework/DummyScene.h"

namespace eng {
class Label;
}

class RewardedVideoPlayerScene : public DummyScene {
public:
    using DoneCallback = std::function<void(bool success)>;

    static eng::Scene* createScene(DoneCallback const& done);

    void onCreate() override;
    void onEnter() override;
    void startPlayVideo();
    void checkIsSuccessfullyWatched(float dt);
    void showCloseButton();
    // The close button: a success once the video was watched to the end, else a failure.
    void clickOnClose();
    void execLogicVideoSuccessComplete();
    void execLogicVideoFailed();

    eng::Label* messageLabel() const { return messageLabel_; }
    bool isFinished() const { return finished_; }

    static constexpr float kStartDelay = 0.1f;
    static constexpr float kPollInterval = 0.25f;
    static constexpr float kSuccessDelay = 1.0f;
    static constexpr float kCloseButtonDelay = 5.0f;

private:
    void finish(bool success);

    DoneCallback done_;
    bool finished_ = false;
    bool watched_ = false; // the video was reported watched to the end
    eng::Label* messageLabel_ = nullptr;
};
