// The protocol's shared operations: bars, background, work area, experience, notifications.
#include "scenes/framework/GameEventsProtocol.h"

#include <algorithm>

#include "engine/sdl/FileUtils.h"
#include "engine/sdl/Sprite.h"
#include "app/startup/Dim.h"
#include "core/ConsoleReports.h"
#include "scenes/framework/BottomBarNode.h"
#include "scenes/framework/DummyScene.h"
#include "scenes/framework/SceneHooks.h"
#include "state/PlayerManager.h"

// Gives a scene its bars and background and keeps pointers to the bars for the layout, refresh and
// level-up steps that follow. Makers are looked up in SceneHooks at the moment of the call; when
// one is not installed, a warning is logged and the bar pointer stays as it was, null in a new
// scene, so later steps test it first. Create the bars before calling getInnerWorkArea(), which
// subtracts the heights of the bars present at that time.
void GameEventsProtocol::createTopBar(GameEventsProtocol* protocol, DummyScene* scene, int zOrder) {
    auto const& factory = SceneHooks::topBarFactory();
    if (!factory) {
        WARNING("GameEventsProtocol::createTopBar()", "No top bar maker is installed; the scene has no top bar.");
        return;
    }
    SceneHooks::TopBarMade const made = factory();
    topBar = made.bar;
    // Both pointers name the same object: topBar serves objTopBar(), while the code here works on
    // the bar through its DummyBarNode side.
    topBarNode_ = made.node;
    scene->addChild(topBarNode_, zOrder);
    topBarNode_->initialize(protocol);
    topBarNode_->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    eng::Size const area = Dim::getWorkareaSize();
    topBarNode_->setPosition(area.width * 0.5f, area.height);
}

void GameEventsProtocol::createBottomBar(kBottomBarType type, GameEventsProtocol* protocol, DummyScene* scene,
                                         int zOrder) {
    auto const& factory = SceneHooks::bottomBarFactory(type);
    if (!factory) {
        WARNING("GameEventsProtocol::createBottomBar()",
                "No maker of bottom bar type " + std::to_string(static_cast<int>(type)) + " is installed.");
        return;
    }
    bottomBar = factory();
    scene->addChild(bottomBar, zOrder);
    bottomBar->initialize(protocol, type);
    bottomBar->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    bottomBar->setPosition(Dim::getWorkareaSize().width * 0.5f, 0);
}

eng::Sprite* GameEventsProtocol::createBackground(DummyScene* scene, int zOrder, std::string const& imageFile,
                                                  eng::Size extra) {
    std::string file = imageFile;
    if (!eng::FileUtils::instance().isFileExist(file)) {
        file = "back-default.jpg";
    }
    if (!eng::FileUtils::instance().isFileExist(file)) {
        return nullptr;
    }
    eng::Sprite* background = eng::Sprite::create(file);
    scene->addChild(background, zOrder);
    eng::Size const area = Dim::getWorkareaSize();
    eng::Size const size = background->contentSize();
    if (size.width > 0 && size.height > 0) {
        // The larger ratio wins, so the image covers the area in both directions and may overhang
        // in one. A 500 x 400 image on a 1000 x 600 area gives ratios 2 and 1.5; scale 2 makes it
        // 1000 x 800.
        background->setScale(std::max((area.width + extra.width) / size.width,
                                      (area.height + extra.height) / size.height));
    }
    background->setPosition(Dim::getSpriteCenter(scene));
    return background;
}

// The origin is at the bottom left, so the top bar just shortens the rectangle while the bottom
// bar also raises it. With an area 768 high and bars of 60 and 100, the result is y 100, height
// 608, or y 0, height 708 without the bottom strip.
eng::Rect GameEventsProtocol::getInnerWorkArea(bool withBottomBar) const {
    eng::Size const area = Dim::getWorkareaSize();
    eng::Rect rect(0, 0, area.width, area.height);
    if (topBarNode_ != nullptr) {
        rect.size.height -= topBarNode_->contentSize().height;
    }
    if (withBottomBar && bottomBar != nullptr) {
        float const barHeight = bottomBar->contentSize().height;
        rect.size.height -= barHeight;
        rect.origin.y = barHeight;
    }
    return rect;
}

void GameEventsProtocol::updateVisualStatesOfBars() {
    if (topBarNode_ != nullptr) {
        topBarNode_->updateVisualStates();
    }
    if (bottomBar != nullptr) {
        bottomBar->updateVisualStates();
    }
}

void GameEventsProtocol::incPlayerExperience(int experience) {
    bool const levelRose = PlayerManager::manager()->setExperienceGain(experience);
    // The refresh comes before the level test, so a gain that does not raise the level still shows
    // in the bars.
    updateVisualStatesOfBars();
    if (!levelRose) {
        return;
    }
    disableAutoSpinIfRequired();
    if (auto const& runLevelUp = SceneHooks::levelUpRunner()) {
        runLevelUp(objModel());
    } else {
        WARNING("GameEventsProtocol::incPlayerExperience()", "No level-up scene is installed.");
    }
}

void GameEventsProtocol::presentRewardNotification(RewardParamsStruct const& params) {
    if (auto const& present = SceneHooks::notificationPresenter()) {
        present(this, params, 7000);
    } else {
        WARNING("GameEventsProtocol::presentRewardNotification()", "No reward notification is installed.");
    }
}
