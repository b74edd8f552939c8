// What the scene bases ask of the layers above them.
//
// The bases sit below the widgets and below SceneManager, yet a scene creates
// its top bar and bottom bar, presents reward notifications and, on a
// level-up, opens the level-up scene. Those layers install the makers here:
// SceneManager installs the top bar, the notification and the level-up scene
// when it is created; each bottom bar is registered by the layer that defines
// it. Nothing installed means the request is logged and nothing is shown.
#pragma once

#include <functional>

#include "scenes/framework/kBottomBarType.h"
#include "widgets/rewards/RewardParamsStruct.h"

class BottomBarNode;
class DummyBarNode;
class GameEventsProtocol;
class ModelLevel;
class TopBarNode;

namespace SceneHooks {

// A new top bar, as its own class and as a bar node (the same object).
struct TopBarMade {
    TopBarNode* bar = nullptr;
    DummyBarNode* node = nullptr;
};
using TopBarFactory = std::function<TopBarMade()>;
using BottomBarFactory = std::function<BottomBarNode*()>;
using NotificationPresenter =
    std::function<void(GameEventsProtocol* protocol, RewardParamsStruct const& params, int zOrder)>;
using LevelUpRunner = std::function<void(ModelLevel* model)>;

void setTopBarFactory(TopBarFactory factory);
void setBottomBarFactory(kBottomBarType type, BottomBarFactory factory);
void setNotificationPresenter(NotificationPresenter presenter);
void setLevelUpRunner(LevelUpRunner runner);

TopBarFactory const& topBarFactory();
BottomBarFactory const& bottomBarFactory(kBottomBarType type);
NotificationPresenter const& notificationPresenter();
LevelUpRunner const& levelUpRunner();

} // namespace SceneHooks
