// The scripted round of the menus: taps on the real buttons, a stepped clock and a PNG per screen.
#include "tools/screenshots/MenuScreenshots.h"

#include <cstdio>
#include <filesystem>

#include "app/bridges/BellwickGateway.h"
#include "app/startup/Dim.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Menu.h"
#include "platform/OverlayScreens.h"
#include "scenes/daily/RewardDailyBonusScene.h"
#include "scenes/exit/AppExitScene.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/loader/LoaderNode.h"
#include "scenes/loader/LoaderScene.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/RewardsManager.h"
#include "tools/screenshots/GameplayScreenshots.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/rulesbook/RulesbookBarNode.h"

namespace MenuScreenshots {
namespace {

// Plays the menus through a headless driver and saves a PNG at each stop. renderToDirectory
// creates the folder and starts a Round, whose play() runs the script from top to bottom: wait for
// a screen, step the clock, save a picture, tap onwards. Screens are recognised by casting the
// running scene's first child, and the driver is stepped in frames of kFrame. The Round keeps the
// number of saved pictures and a failed flag; once that flag is set the result is -1, though
// pictures already written stay on disk.
constexpr float kFrame = 1.0f / 60.0f;
// Stepped seconds, not real ones: about 1200 frames before waitFor gives up.
constexpr float kLongestWait = 20.0f;

class Round {
public:
    Round(eng::HeadlessDriver& driver, std::string folder, PlatformButtons buttons)
        : driver_(driver), folder_(std::move(folder)), buttons_(std::move(buttons)) {}

    int saved() const { return saved_; }
    bool failed() const { return failed_; }

    // The added half rounds to the nearest frame: one second divided by kFrame can land just under
    // 60 in float, and plain truncation would then step 59 frames.
    void wait(float seconds) { driver_.step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
    // Tests the condition before each frame, so a condition that already holds costs no step.
    // Answers false at the limit instead of hanging, and the caller decides whether that ends the
    // round.
    template <class Done>
    bool waitFor(Done done) {
        for (int i = 0; i < static_cast<int>(kLongestWait / kFrame); ++i) {
            if (done()) {
                return true;
            }
            driver_.step(1, kFrame);
        }
        // The last step may have brought the screen in, so the condition gets one more look.
        return done();
    }
    template <class T>
    T* top() const {
        eng::Scene* scene = eng::Director::instance().runningScene();
        // Null during a transition makes every wait built on top() last until the switch is over,
        // so the script does not act on a half-changed screen.
        if (scene == nullptr || scene->children().empty() || eng::Director::instance().isInTransition()) {
            return nullptr;
        }
        // The cast gives null for another type of screen, which is how play() tells the daily
        // calendar from the menu.
        return dynamic_cast<T*>(scene->children().front());
    }
    RewardNotificationNode* notificationOn(eng::Node* layer) const {
        RewardNotificationNode* found = nullptr;
        for (eng::Node* child : layer->children()) {
            if (auto* shown = dynamic_cast<RewardNotificationNode*>(child)) {
                // No break here: with several notifications on the layer, the last child wins.
                found = shown;
            }
        }
        return found;
    }
    // Taps the middle of a node (the engine scene's points are world points).
    void tap(eng::Node* node) {
        // A node of 100 x 40 is tapped at its local (50, 20), converted to world points for the
        // driver. The node must not be null.
        eng::Size const size = node->contentSize();
        driver_.tap(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
        driver_.step(1, kFrame);
    }
    void tapWorld(eng::Vec2 point) {
        driver_.tap(point);
        driver_.step(1, kFrame);
    }
    void shot(char const* name) {
        char file[96];
        // The number comes from the pictures saved so far: the first is menus-01-loader.png. A
        // failed save does not advance it, so the next picture takes the same number.
        std::snprintf(file, sizeof file, "menus-%02d-%s.png", saved_ + 1, name);
        if (driver_.saveScreenshot((std::filesystem::path(folder_) / file).string())) {
            ++saved_;
        } else {
            // A failed save does not stop the script; it only turns the final answer into -1.
            failed_ = true;
        }
    }
    void fail(char const* what) {
        eng::log("SHOTS: %s", what);
        failed_ = true;
    }
    // Taps the close button of the notification on `layer` once its buttons are in.
    void closeNotification(eng::Node* layer) {
        wait(2.2f);
        // A missing notification is not an error, so the script simply goes on.
        if (RewardNotificationNode* shown = notificationOn(layer)) {
            tap(shown->closeButton());
        }
    }
    // Closes the platform's ad screen when one is up (its close button shows after a countdown).
    void closeAdScreen() {
        // The function is empty when there is no overlay, and calling an empty std::function
        // throws.
        if (!buttons_.adButton) {
            return;
        }
        // A negative x means that no ad button is there. Ten tries, a second or so apart, leave
        // room for the countdown but keep an ad that stays up from holding the script forever.
        for (int i = 0; i < 10 && buttons_.adButton().x >= 0; ++i) {
            wait(1.0f);
            tapWorld(buttons_.adButton());
        }
    }

    void play();

private:
    eng::HeadlessDriver& driver_;
    std::string folder_;
    PlatformButtons buttons_;
    int saved_ = 0;
    bool failed_ = false;
};

// The loader, menu, rules book, game and goodbye screens are required, and missing one ends the
// round through fail(). The daily bonus, short-time bonus and ads depend on the saved state and
// are passed over when absent, so the numbers of later pictures can differ between runs.
void Round::play() {
    // The loader half-way through its steps.
    if (!waitFor([this] {
            // The loader is looked up again on each poll, because neither its scene nor its node
            // need exist on the first frames.
            auto* loader = top<LoaderScene>();
            return loader != nullptr && loader->objLoaderNode() != nullptr &&
                   loader->objLoaderNode()->getIterationIndex() >= 10;
        })) {
        return fail("the loader did not start its steps");
    }
    shot("loader");

    if (!waitFor([this] { return top<MainMenuScene>() != nullptr; })) {
        return fail("the main menu did not come");
    }
    // Gives the menu 18 frames to bring up the calendar before the check below.
    wait(0.3f);
    // A due daily bonus is offered on top of the menu.
    if (auto* calendar = top<RewardDailyBonusScene>()) {
        wait(1.0f);
        shot("daily-bonus");
        if (BigButtonNode* today = calendar->objRewardTile()) {
            tap(today);
            wait(2.2f);
            shot("daily-bonus-collected");
            closeNotification(calendar);
        }
        // The answer can be dropped because the menu pointer is checked for null just below.
        waitFor([this] { return top<MainMenuScene>() != nullptr; });
        wait(0.5f);
    }
    MainMenuScene* menu = top<MainMenuScene>();
    if (menu == nullptr) {
        return fail("the main menu is not on top");
    }
    closeAdScreen();
    wait(1.0f);
    shot("main-menu");

    tap(menu->objPaytableItem());
    for (int page = 1; page <= 3; ++page) {
        // Fetched anew for each page; null on the first pass means that the tap on the paytable
        // item opened nothing. Pages 1 and 2 end with a tap on next, page 3 with a tap on close.
        RulesbookBarNode* book = menu->objRulesbook();
        if (book == nullptr) {
            return fail("the rules book did not open");
        }
        wait(0.2f);
        char name[32];
        std::snprintf(name, sizeof name, "rulesbook-page%d", page);
        shot(name);
        if (page < 3) {
            tap(book->nextItem());
        } else {
            tap(book->closeItem());
        }
    }

    auto* bar = dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar());
    if (bar != nullptr &&
        RewardsManager::manager()->shortTimeReward_getTimeUntilReward(BottomBarInMainmenuNode::kShortTimeRewardSlot) <= 0) {
        tap(bar->objCoinsItem());
        wait(2.2f);
        shot("short-time-bonus");
        closeNotification(menu);
        closeAdScreen();
        wait(1.0f);
        shot("countdown");
    }

    tap(menu->objPlayItem());
    if (!waitFor([this] { return top<GameplayScene>() != nullptr; })) {
        return fail("the game screen did not come");
    }
    wait(1.0f);
    shot("gameplay");
    auto* game = top<GameplayScene>();
    game->leaveGameplay();
    if (!waitFor([this] { return top<MainMenuScene>() != nullptr; })) {
        return fail("the game did not lead back to the menu");
    }
    wait(0.5f);
    shot("back-in-menu");
    closeAdScreen();
    // The earlier pointer dates from before the game screen took over, so the menu is looked up
    // again.
    menu = top<MainMenuScene>();

    menu->clickOnExit();
    wait(0.3f);
    shot("exit-dialog");
    if (!buttons_.dialogButton || !BellwickGateway::gateway()->interAppExit_isAllowToShowAds()) {
        // Leaving here is a success: the round ends with the exit dialog as its last picture.
        return; // answering "No" would end the process here
    }
    // The dialog's first button is the cancel title, "No".
    tapWorld(buttons_.dialogButton(0));
    if (!waitFor([this] { return top<AppExitScene>() != nullptr; })) {
        return fail("the goodbye screen did not come");
    }
    wait(0.3f);
    shot("goodbye");
}

} // namespace

int renderToDirectory(eng::HeadlessDriver& driver, std::string const& folder, PlatformButtons const& buttons) {
    // With an error_code, create_directories reports failure without throwing, and a folder that
    // already exists is no error.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return -1;
    }
    Round round(driver, folder, buttons);
    round.play();
    return round.failed() ? -1 : round.saved();
}

PlatformButtons platformButtonsOf(platform::OverlayScreens* overlay) {
    PlatformButtons buttons;
    if (overlay != nullptr) {
        // Both lambdas keep the raw pointer, so the overlay must outlive the returned buttons.
        buttons.dialogButton = [overlay](size_t index) { return overlay->alertButtonCentre(index); };
        buttons.adButton = [overlay] { return overlay->adButtonCentre(); };
    }
    return buttons;
}

} // namespace MenuScreenshots
