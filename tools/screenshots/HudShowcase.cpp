// The HUD tour: its steps, the scene that plays them and the screenshot run.
#include "tools/screenshots/HudShowcase.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/graphics/SpriteBatchesManager.h"
#include "engine/base/Actions.h"
#include "engine/base/Director.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Sprite.h"
#include "scenes/SceneManager.h"
#include "scenes/framework/DummyScene.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Shows the top bar and the reward notifications one after another and photographs each. steps()
// holds the fixed list that both the scene and the screenshot run read, so a new entry there
// appears in both. ShowcaseLayer moves on by itself with delayed actions, while
// renderToDirectory() steps the driver and works out from the same delays when each step is ready.
// The two are tied by timing alone, so the constants in the header must fit the shot offset used
// below.
struct Step {
    char const* name;
    RewardParamsStruct params; // rewardType < 0: no notification, just the bar
};

// Fills the fields the tour varies and leaves the others at their defaults. Each notification uses
// only some of them: 15 free spins go in times, level 7 in number, and the rest stay 0.
RewardParamsStruct reward(int type, long long coins, int times, int number, char const* closeTitle) {
    RewardParamsStruct params;
    params.rewardType = type;
    params.coins = UserMoney(coins);
    params.times = times;
    params.number = number;
    params.closeButtonTitle = closeTitle;
    params.showInterstitial = false; // a tour never shows advertisements
    return params;
}

std::vector<Step> const& steps() {
    // Built at the first call and kept for the whole run, so the references and name pointers
    // handed out stay valid.
    static std::vector<Step> const all = [] {
        std::vector<Step> list;
        list.push_back({"topbar", RewardParamsStruct{}});
        list.push_back({"freespins", reward(kRewardTypeFreeSpins, 0, 15, 0, "Free Spins Go!")});
        list.push_back({"bonusgame", reward(kRewardTypeBonusGame, 0, 1, 0, "Play Bonus")});
        list.push_back({"coins", reward(kRewardTypeCoins, 2500, 0, 0, "Collect")});
        list.push_back({"bigwin", reward(kRewardTypeBigWin, 125000, 0, 0, "Collect")});
        list.push_back({"freespins-totalwin", reward(kRewardTypeFreeSpinsTotalWin, 48350, 0, 0, "Continue")});
        list.push_back({"levelup", reward(kRewardTypeLevelUp, 0, 0, 7, "Continue")});
        list.push_back({"new-maxbet", reward(kRewardTypeNewMaxBet, 500, 0, 0, "Continue")});
        list.push_back({"new-maxlines", reward(kRewardTypeNewMaxLines, 0, 0, 15, "Continue")});
        RewardParamsStruct twoButtons = reward(kRewardTypeCoins, 12000, 0, 0, "Collect");
        twoButtons.hasActionButton = true;
        twoButtons.actionButtonTitle = "Double";
        list.push_back({"coins-two-buttons", twoButtons});
        return list;
    }();
    return all;
}

// The tour's layer: a background, a top bar and the notification of the current step.
class ShowcaseLayer : public DummyScene {
public:
    void onCreate() override {
        DummyScene::onCreate();
        createBackground(this, 0, "back-main.jpg", eng::Size());
        createTopBar(this, this, 8000);
        if (objTopBar() != nullptr) {
            objTopBar()->showJackpotBar();
            // The button is shown for its looks; its action is empty, so a tap on it leaves the
            // tour running.
            objTopBar()->closeButton_show([] {});
        }
        runAction(eng::Sequence::create(eng::DelayTime::create(HudShowcase::kFirstStepDelay),
                                        eng::Callback::create([this] { showStep(0); })));
    }

    // Each call plans the next one, so the tour goes on for as long as the layer runs its actions.
    // The index keeps growing and the remainder wraps it: with ten steps, index 10 shows the first
    // again.
    void showStep(size_t index) {
        // The weak reference gives null when the notification has already gone, so one that was
        // closed is not removed twice.
        if (eng::Node* previous = shown_.get()) {
            previous->removeFromParent();
        }
        shown_.reset();
        Step const& step = steps()[index % steps().size()];
        // The jackpot plate belongs to the main menu; the notifications are shown as over the gameplay screen.
        if (objTopBar() != nullptr && objTopBar()->jackpotPlate() != nullptr) {
            objTopBar()->jackpotPlate()->setVisible(step.params.rewardType < 0);
        }
        if (step.params.rewardType >= 0) {
            RewardNotificationNode::present(this, step.params, 7000);
            // Found by searching the children after it has been presented, and remembered so that
            // the next step can take it away.
            shown_ = lastNotification();
        }
        runAction(eng::Sequence::create(eng::DelayTime::create(HudShowcase::kSecondsPerStep),
                                        eng::Callback::create([this, index] { showStep(index + 1); })));
    }

private:
    eng::Node* lastNotification() const {
        eng::Node* found = nullptr;
        for (eng::Node* child : children()) {
            if (dynamic_cast<RewardNotificationNode*>(child) != nullptr) {
                // No early exit: the last match in child order is kept.
                found = child;
            }
        }
        return found;
    }

    eng::WeakRef<eng::Node> shown_; // gone once the player closed it
};

} // namespace

namespace HudShowcase {

void loadArt() {
    for (char const* sheet : {"gameui0", "cards0", "cards1", "gameplay"}) {
        SpriteBatchesManager::manager()->loadSpriteBatch(sheet);
    }
}

eng::Scene* createScene() { return SceneManager::createScreen<ShowcaseLayer>(); }

std::vector<std::string> stepNames() {
    std::vector<std::string> names;
    for (Step const& step : steps()) {
        names.emplace_back(step.name);
    }
    return names;
}

int renderToDirectory(eng::HeadlessDriver& driver, std::string const& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return -1;
    }
    // The scene must be running before the first step is taken, as its own delays start from
    // there.
    SceneManager::manager()->runScene(createScene(), false);
    constexpr float kFrame = 0.1f; // the animations follow the game clock, so coarse frames give the same shots
    // Each step is saved once its notification has fully appeared (amount counted up, buttons in place).
    constexpr float kShotOffset = 2.5f;
    int saved = 0;
    float elapsed = 0;
    std::vector<std::string> const names = stepNames();
    for (size_t index = 0; index < names.size(); ++index) {
        // Step 0 is shot at 0.5 + 0 + 2.5 = 3.0 seconds and step 1 at 6.0, each half a second
        // before the next step replaces it.
        float const shotAt = kFirstStepDelay + static_cast<float>(index) * kSecondsPerStep + kShotOffset;
        // Half a frame of tolerance absorbs the rounding that builds up in elapsed. Without it a
        // sum just under 3.0 would cost one more step. The time runs on from shot to shot and is
        // never set back.
        while (elapsed + kFrame * 0.5f < shotAt) {
            driver.step(1, kFrame);
            elapsed += kFrame;
        }
        char file[96];
        // The two-digit index keeps the files in tour order when sorted by name, as in
        // showcase-05-freespins-totalwin.png.
        std::snprintf(file, sizeof file, "showcase-%02zu-%s.png", index, names[index].c_str());
        if (!driver.saveScreenshot((std::filesystem::path(directory) / file).string())) {
            // One failed file ends the run with -1, though the pictures saved before it stay in
            // the folder.
            return -1;
        }
        ++saved;
    }
    return saved;
}

} // namespace HudShowcase
