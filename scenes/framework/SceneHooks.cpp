// The installed makers.
#include "scenes/framework/SceneHooks.h"

#include <map>

namespace SceneHooks {
namespace {

// Holds the installed makers in one shared record that the setters fill and the getters read. A
// getter returns a reference to a possibly empty function, so callers test it before calling, and
// setting a hook again replaces the earlier one.
struct Installed {
    TopBarFactory topBar;
    std::map<int, BottomBarFactory> bottomBars;
    NotificationPresenter notification;
    LevelUpRunner levelUp;
};

Installed& installed() {
    // Built on first use, so a layer can register its maker during static start-up, whatever the
    // initialization order.
    static Installed hooks;
    return hooks;
}

} // namespace

void setTopBarFactory(TopBarFactory factory) { installed().topBar = std::move(factory); }
void setBottomBarFactory(kBottomBarType type, BottomBarFactory factory) {
    installed().bottomBars[type] = std::move(factory);
}
void setNotificationPresenter(NotificationPresenter presenter) { installed().notification = std::move(presenter); }
void setLevelUpRunner(LevelUpRunner runner) { installed().levelUp = std::move(runner); }

TopBarFactory const& topBarFactory() { return installed().topBar; }
BottomBarFactory const& bottomBarFactory(kBottomBarType type) {
    // The getter returns a reference, so an unknown type needs an empty function that outlives the
    // call.
    static BottomBarFactory const none;
    auto const found = installed().bottomBars.find(type);
    return found == installed().bottomBars.end() ? none : found->second;
}
NotificationPresenter const& notificationPresenter() { return installed().notification; }
LevelUpRunner const& levelUpRunner() { return installed().levelUp; }

} // namespace SceneHooks
