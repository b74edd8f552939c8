// Shared pieces of the menu-screen tests: a fake host for the ads gateway and
// the native dialog, a fixed game clock, and lookups of what is on the stage.
#pragma once

#include <string>
#include <vector>

#include "app/bridges/NativeAlert.h"
#include "engine/base/Director.h"
#include "engine/sdl/Menu.h"
#include "widgets/buttons/BigButtonNode.h"
#include "engine/base/JavaBridge.h"
#include "tests/widgets/support/HudTestSupport.h"

class RewardNotificationNode;

// Every host method the menus call, with switchable answers and counters.
class FakeMenusHost {
public:
    FakeMenusHost() = default;
    // Registers the host's methods on the bridge.
    void install();
    ~FakeMenusHost() { eng::JavaBridge::unregisterAll(); }
    FakeMenusHost(FakeMenusHost const&) = delete;
    FakeMenusHost& operator=(FakeMenusHost const&) = delete;

    bool videoReady = false;
    bool interstitialReady = false;
    bool partnerInterstitialShown = false;
    bool exitAdAllowed = false;
    int interstitialShowCalls = 0;
    int partnerInterstitialCalls = 0;
    int exitAdShowCalls = 0;
    std::vector<std::string> views;
    std::vector<std::string> bannerActions;
    // The dialogs shown, each as its five texts; answer them with answerAlert.
    std::vector<std::vector<std::string>> alerts;
    std::vector<std::string> openedUrls;

    // The host's report that the last dialog closed with `code` (-1 the fourth text, -2 the third).
    void answerAlert(int code);
};

class MenusTest : public HudTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T* topLayerAs() const {
        return dynamic_cast<T*>(topLayer());
    }

    FakeMenusHost host;
    static constexpr long long kNow = 1797000000; // a fixed moment in 2026
};
