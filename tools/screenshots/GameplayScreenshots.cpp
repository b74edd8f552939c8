// The scripted round: taps on the spin button, forced grids and the notification's close button.
#include "tools/screenshots/GameplayScreenshots.h"

#include <filesystem>
#include <functional>

#include "app/startup/Dim.h"
#include "core/ConsoleReports.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace GameplayScreenshots {
namespace {

// Plays a fixed round on the running game screen and saves a screenshot at each stage.
// renderToDirectory() makes the folder, has Round find the scene and hands over to play(), which
// forces a grid, taps the spin button and waits for the state it wants to show. Time passes only
// through the driver's steps, so each wait also moves the game on. The first stage that fails ends
// the round with a warning and the answer -1.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLongestStep = 30.0f;

class Round {
public:
    Round(eng::HeadlessDriver& driver, std::string folder) : driver_(driver), folder_(std::move(folder)) {}

    // Must succeed before the other methods that use scene_, since they follow it without a null
    // test. The machine and the bottom bar are tested here for the same reason.
    bool findScene() {
        eng::Scene* running = eng::Director::instance().runningScene();
        if (running != nullptr && !running->children().empty()) {
            scene_ = dynamic_cast<GameplayScene*>(running->children().front());
        }
        return scene_ != nullptr && scene_->objSlotMachine() != nullptr && scene_->objBottomBar() != nullptr;
    }
    // The added half rounds to the nearest whole step: 0.6 seconds gives 36 steps even if the
    // division comes out slightly under 36.
    void wait(float seconds) { driver_.step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
    // Steps first and asks afterwards, so the condition is never judged on the state before the
    // call. It gives up after about kLongestStep seconds of game time, which keeps a stuck round
    // from running forever.
    bool waitFor(std::function<bool()> const& done) {
        for (int i = 0; i < static_cast<int>(kLongestStep / kFrame); ++i) {
            driver_.step(1, kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void tapSpinButton() {
        SpinButtonNode* button = static_cast<BottomBarInGameplayNode*>(scene_->objBottomBar())->objSpinButton();
        // The button's centre goes through world coordinates to the scene's own, because the two
        // nodes have different origins.
        eng::Vec2 const world = button->convertToWorldSpace(Dim::getSpriteCenter(button));
        driver_.tap(scene_->convertToNodeSpace(world));
    }
    // Looks only at the scene's direct children and answers the first one of that reward type, or
    // null when none is shown.
    RewardNotificationNode* notification(int rewardType) const {
        for (eng::Node* child : scene_->children()) {
            auto* shown = dynamic_cast<RewardNotificationNode*>(child);
            if (shown != nullptr && shown->params().rewardType == rewardType) {
                return shown;
            }
        }
        return nullptr;
    }
    bool shoot(std::string const& name) {
        // Counts before the file is written. The total still matches the saved files, because it
        // is read only after a round in which every shot succeeded.
        ++saved_;
        return driver_.saveScreenshot((std::filesystem::path(folder_) / (name + ".png")).string());
    }

    SlotMachineNode* machine() const { return scene_->objSlotMachine(); }
    // Leaving the Spinning state is not enough: the win must be credited and the controls open
    // again before the next tap.
    bool machineAtRest() const {
        return machine()->getState() != SlotMachineNode::Spinning && machine()->isWinCredited() &&
               scene_->isAllowUserInteractWithSlotMachineUI();
    }
    int saved() const { return saved_; }

private:
    eng::HeadlessDriver& driver_;
    std::string folder_;
    GameplayScene* scene_ = nullptr;
    int saved_ = 0;
};

// Always answers false, so a stage can report and leave in one statement.
bool fail(std::string const& step) {
    WARNING("GameplayScreenshots::renderToDirectory()", "The round stopped before " + step + ".");
    return false;
}

bool play(Round& round) {
    SpinSequenceManager& spins = SpinSequenceManager::manager();
    round.wait(1.0f); // the opening zoom
    if (!round.shoot("gameplay-1-at-rest")) {
        return fail("the machine at rest");
    }

    // The grid has to be set before the tap, as it is meant for the next spin.
    spins.setNextVerboseSequence(kNoWinGrid);
    round.tapSpinButton();
    round.wait(0.6f);
    // Also catches a tap that started nothing: the machine would not be spinning and no picture is
    // taken.
    if (round.machine()->getState() != SlotMachineNode::Spinning || !round.shoot("gameplay-2-mid-spin")) {
        return fail("the spin");
    }
    if (!round.waitFor([&] { return round.machineAtRest(); })) {
        return fail("the end of the first spin");
    }

    spins.setNextVerboseSequence(kSmallWinGrid);
    round.tapSpinButton();
    if (!round.waitFor([&] { return round.machine()->getState() == SlotMachineNode::ShowWinRule; })) {
        return fail("the winning line");
    }
    round.wait(0.5f);
    if (!round.shoot("gameplay-3-winning-line")) {
        return fail("the winning line");
    }

    spins.setNextVerboseSequence(kThreeScattersGrid);
    round.tapSpinButton();
    if (!round.waitFor([&] { return round.notification(kRewardTypeFreeSpins) != nullptr; })) {
        return fail("the free-spins announcement");
    }
    round.wait(2.0f); // until its button has slid in
    if (!round.shoot("gameplay-4-free-spins-announcement")) {
        return fail("the free-spins announcement");
    }
    round.notification(kRewardTypeFreeSpins)->clickOnClose();
    int const won = PlayerManager::manager()->getFreeSpinsCount();
    // A count below the one just read shows that a free spin has been used: from 15, the wait ends
    // at 14.
    if (!round.waitFor([&] { return PlayerManager::manager()->getFreeSpinsCount() < won; })) {
        return fail("the first free spin");
    }
    round.wait(1.0f);
    return round.shoot("gameplay-5-bar-during-free-spins") || fail("the free spins");
}

} // namespace

int renderToDirectory(eng::HeadlessDriver& driver, std::string const& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Round round(driver, folder);
    // A folder that already exists is no error. If it could not be made, the scene is not looked
    // for.
    if (error || !round.findScene()) {
        WARNING("GameplayScreenshots::renderToDirectory()", "No game screen is running, or " + folder +
                                                                 " cannot be made.");
        return -1;
    }
    return play(round) ? round.saved() : -1;
}

} // namespace GameplayScreenshots
